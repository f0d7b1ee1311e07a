/*
 * Splits argv into leading options and the index of the first operand.
 */
#include "command/leading_options.h"

namespace {

constexpr std::string_view kEndOfOptions = "--";

// "-" alone has size 1, so it counts as an operand.
bool isOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

}  // namespace

LeadingOptions takeLeadingOptions(int argc, char** argv, int from) {
    LeadingOptions taken;
    int at = from;
    for (; at < argc && isOption(argv[at]); ++at) {
        // Example: for "-a -- -1" from 1, options is {"-a"}, firstOperand is 3 and ended is true.
        if (argv[at] == kEndOfOptions) {
            ++at;
            taken.ended = true;
            break;
        }
        taken.options.emplace_back(argv[at]);
    }
    taken.firstOperand = at;
    return taken;
}
