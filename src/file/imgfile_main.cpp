/*
 * Sets up the standard streams and locale, then runs imgfile's command.
 */
#include "command/standard_output.h"
#include "common/translation.h"
#include "file/file_command.h"

int main(int argc, char** argv) {
    keepStandardStreamsApart();
    startLocale();
    return runFileCommand(argc, argv);
}
