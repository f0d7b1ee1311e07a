/*
 * Prepares the standard streams and locale, then returns the paste command's exit status.
 */
#include "command/standard_output.h"
#include "common/translation.h"

#include "paste/paste_command.h"

int main(int argc, char** argv) {
    keepStandardStreamsApart();
    startLocale();
    return runPasteCommand(argc, argv);
}
