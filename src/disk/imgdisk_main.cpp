/*
 * Program entry: prepares the standard streams and locale, then runs the disk command.
 */
#include "command/standard_output.h"
#include "common/translation.h"

#include "disk/disk_command.h"

int main(int argc, char** argv) {
    keepStandardStreamsApart();
    startLocale();
    return runDiskCommand(argc, argv);
}
