/*
 * Sets up the standard streams and the locale, then runs imgmint's format command.
 */
#include "command/standard_output.h"
#include "common/translation.h"

#include "format/format_command.h"

int main(int argc, char** argv) {
    keepStandardStreamsApart();
    startLocale();
    return runFormatCommand(argc, argv);
}
