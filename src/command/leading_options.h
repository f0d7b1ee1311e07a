// The options at the front of a command line, read by the rules imgpeek and
// imgdisk share: an argument that starts with '-' is an option, up to the
// first operand or "--" (which is dropped and ends them); "-" alone is an
// operand (standard output, where a whole output goes). Arguments after the
// first operand are all operands, so numbers such as -1 reach the program's
// own checks.
#pragma once

#include <string_view>
#include <vector>

struct LeadingOptions {
    std::vector<std::string_view> options;  // in order, as typed
    int firstOperand = 0;                   // index into argv of the first operand
    bool ended = false;                     // "--" ended them
};

// The options of argv[from] onwards; argc may be reached with no operand.
LeadingOptions takeLeadingOptions(int argc, char** argv, int from);
