/*
 * Prepares the standard streams and locale, then runs the conversion command.
 */
#include "command/standard_output.h"
#include "common/translation.h"

#include "conv/conv_command.h"

int main(int argc, char** argv) {
    keepStandardStreamsApart();
    startLocale();
    return runConvCommand(argc, argv);
}
