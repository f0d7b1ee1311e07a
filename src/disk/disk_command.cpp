#include "disk/disk_command.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "command/exit_status.h"
#include "command/leading_options.h"
#include "command/standard_options.h"
#include "command/standard_output.h"
#include "disk/disk_commands.h"
#include "disk/program_info.h"

namespace {

constexpr int kAnyNumber = std::numeric_limits<int>::max();

struct CommandEntry {
    const char* word;
    int fewestArguments;  // after the command word
    int mostArguments;
    int (*run)(CommandArguments);
};

constexpr CommandEntry kCommands[] = {
    {"extract", 3, 3, runExtract}, {"split", 1, 2, runSplit},     {"join", 2, kAnyNumber, runJoin},
    {"remove", 2, 2, runRemove},   {"move", 3, 3, runMove},       {"name", 3, 3, runName},
    {"protect", 3, 3, runProtect}, {"media", 3, 3, runMedia},
};

const CommandEntry* findCommand(const char* word) {
    for (const CommandEntry& entry : kCommands) {
        if (std::strcmp(word, entry.word) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

// A command word it does not know, an option (none is taken but the
// standard ones alone), or a count of arguments the command does not take
// (extra ones too, since every command changes files) gets the usage block
// on standard error. Options may stand before the command word and before
// its first operand; "--" ends them, so a file named like an option can be
// given after it.
int runDiskCommand(int argc, char** argv) {
    if (const auto answered = answerStandardOption(argc, argv, "imgdisk", printDiskUsage)) {
        return *answered;
    }
    const LeadingOptions beforeWord = takeLeadingOptions(argc, argv, 1);
    const int wordAt = beforeWord.firstOperand;
    const CommandEntry* command = wordAt < argc ? findCommand(argv[wordAt]) : nullptr;
    const LeadingOptions afterWord =
        beforeWord.ended ? LeadingOptions{{}, wordAt + 1, true} : takeLeadingOptions(argc, argv, wordAt + 1);
    const int argumentCount = argc - afterWord.firstOperand;
    if (command == nullptr || !beforeWord.options.empty() || !afterWord.options.empty() ||
        argumentCount < command->fewestArguments || argumentCount > command->mostArguments) {
        printDiskUsage(stderr);
        return kExitFailure;
    }
    const int status =
        command->run(CommandArguments(argv + afterWord.firstOperand, static_cast<std::size_t>(argumentCount)));
    // The result line goes to standard output, or to standard error when
    // the output itself does: either way it must have arrived.
    return status == kExitSuccess ? endAfterResultLines(kExitFailure) : status;
}
