/*
 * Prepares the standard streams and locale, then returns the peek command's exit status.
 */
#include "command/standard_output.h"
#include "common/translation.h"

#include "peek/peek_command.h"

int main(int argc, char** argv) {
    keepStandardStreamsApart();
    startLocale();
    return runPeekCommand(argc, argv);
}
