/*
 * Reads imgfile's command line and hands it to one command. The command word is looked up both in
 * kCommands and in the FAT command table. Options are read up to the first operand and checked
 * against the command's blank-framed flag list, and the operands are counted against its bounds.
 * When the word has a FAT form and the disk named by the first operand takes it, the options are
 * read again with the FAT flags and that form runs; unknown words, options or operand counts print
 * the usage block and fail.
 */
#include "file/file_command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

#include "command/disk_number.h"
#include "command/exit_status.h"
#include "command/standard_options.h"
#include "command/standard_output.h"
#include "common/messages.h"
#include "file/fat_commands.h"
#include "file/file_commands.h"

namespace {

// Upper operand bound for the commands that take any number of names.
constexpr int kAnyNumber = std::numeric_limits<int>::max();

struct CommandEntry {
    const char* word;
    const char* flags;  // the options it takes besides -d, blank-separated, each with its blanks around it
    int fewestOperands;
    int mostOperands;
    int (*run)(const Invocation&);
};

constexpr CommandEntry kCommands[] = {
    {"ls", " -l -a ", 1, kAnyNumber, runList},
    {"get", " --raw --list --force ", 2, 3, runGet},
    {"put", " --text --ascii --basic --bin -f ", 2, 3, runPut},
    {"rm", " ", 2, kAnyNumber, runRemove},
    {"mv", " ", 3, 3, runRename},
    {"attr", " ", 2, kAnyNumber, runAttribute},
    {"mkfs", " -f ", 1, 1, runMakeFileSystem},
    {"info", " ", 1, 1, runInfo},
    {"check", " ", 1, 1, runCheck},
    {"list", " --force ", 1, 1, runBasicList},
};

// The flags of one letter, which may be given together.
constexpr std::string_view kLetterFlags[] = {"-l", "-a", "-f"};

// printFileUsage prints these lines in this order, including the mkdir, rmdir and FAT attribute
// lines that kCommands has no entry for.
constexpr Message kUsageLines[] = {
    Message::UsageTitle,   Message::FileUsageLs,   Message::FileUsageGet,  Message::FileUsagePut,
    Message::FileUsageRm,  Message::FileUsageMv,   Message::FileUsageAttr, Message::FileUsageMkfs,
    Message::FileUsageInfo, Message::FileUsageCheck, Message::FileUsageList, Message::FileUsageMkdir,
    Message::FileUsageRmdir, Message::FileUsageFatAttr,
};

const CommandEntry* findCommand(const char* word) {
    for (const CommandEntry& entry : kCommands) {
        if (std::strcmp(word, entry.word) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

// The flag must stand between blanks in the list, so a match inside a longer flag is not taken. In
// " --raw --list --force ", "-l" is found inside "--list", where the byte before it is '-', so it
// is refused. The lists all begin with a blank, so the byte before a match exists.
bool takesFlag(std::string_view flags, std::string_view flag) {
    const std::size_t at = flags.find(flag);
    return at != std::string_view::npos && flags[at - 1] == ' ' && flags[at + flag.size()] == ' ';
}

enum class Parse { Ok, Usage, Refused };

// Options stand between the command word and the first operand; "--" ends
// them, and "-" is an operand.
Parse readOptions(const char* flags, bool takesLoad, int argc, char** argv, int& at, Invocation& invocation) {
    for (; at < argc; ++at) {
        const std::string_view argument = argv[at];
        if (argument == "--") {
            ++at;
            return Parse::Ok;
        }
        if (argument.size() < 2 || argument[0] != '-') {
            return Parse::Ok;
        }
        // -d is always accepted and reads the next argument as the disk number. --load takes the
        // next argument as an address only when takesLoad is set.
        if (argument == "-d" || (argument == "--load" && takesLoad)) {
            if (at + 1 >= argc) {
                printMessage<Message::ConvOptionNeedsValue>(stderr, argv[at]);
                return Parse::Refused;
            }
            ++at;
            if (argument == "--load") {
                invocation.loadAddress = argv[at];
            } else if (!readDiskNumber(argv[at], invocation.disk)) {
                return Parse::Refused;
            }
            continue;
        }
        if (takesFlag(flags, argument)) {
            invocation.flags.push_back(argument);
            continue;
        }
        // Single-letter flags may come together, as in "-la".
        if (argument[1] == '-') {
            return Parse::Usage;
        }
        // Each letter after the dash must be one of kLetterFlags and must be taken by the command.
        // So "-la" for ls adds "-l" and "-a", while "-lx" is a usage error.
        for (std::size_t i = 1; i < argument.size(); ++i) {
            const auto letter = std::find_if(std::begin(kLetterFlags), std::end(kLetterFlags),
                                             [&](std::string_view flag) { return flag[1] == argument[i]; });
            if (letter == std::end(kLetterFlags) || !takesFlag(flags, *letter)) {
                return Parse::Usage;
            }
            invocation.flags.push_back(*letter);
        }
    }
    return Parse::Ok;
}

}  // namespace

void printFileUsage(std::FILE* stream) {
    for (const Message line : kUsageLines) {
        printMessage(stream, line);
    }
}

// A command word it does not know, an option the command does not take, or
// a count of operands it does not take gets the usage block on standard
// error.
int runFileCommand(int argc, char** argv) {
    if (const auto answered = answerStandardOption(argc, argv, "imgfile", printFileUsage)) {
        return *answered;
    }
    // A word may be in either table or in both, so each pointer may be null.
    const CommandEntry* command = argc > 1 ? findCommand(argv[1]) : nullptr;
    const FatCommand* fatCommand = argc > 1 ? findFatCommand(argv[1]) : nullptr;
    if (command == nullptr && fatCommand == nullptr) {
        printFileUsage(stderr);
        return kExitFailure;
    }
    Invocation invocation;
    int at = 2;
    // The first pass uses the classic command's flags when there is one. run == runPut marks the
    // only classic command that takes --load.
    Parse parse = command != nullptr ? readOptions(command->flags, command->run == runPut, argc, argv, at, invocation)
                                     : readOptions(fatCommand->flags, false, argc, argv, at, invocation);
    if (parse == Parse::Refused) {
        return kExitFailure;
    }
    // The disk picks the command's form: the FAT12 one when it holds that
    // file system (for mkfs: when it has the shape of a DOS disk).
    if (fatCommand != nullptr && parse == Parse::Ok && at < argc &&
        (command == nullptr || diskTakesFatCommand(argv[at], invocation.disk, fatCommand->byShape))) {
        // The earlier pass may have read options with the classic command's flags, so the
        // invocation is cleared and the options are read again from argv[2] with the FAT flags.
        invocation = {};
        at = 2;
        parse = readOptions(fatCommand->flags, false, argc, argv, at, invocation);
        const int operandCount = argc - at;
        if (parse == Parse::Usage || operandCount < fatCommand->fewestOperands ||
            operandCount > fatCommand->mostOperands) {
            printFileUsage(stderr);
            return kExitFailure;
        }
        invocation.operands = std::span<char* const>(argv + at, static_cast<std::size_t>(operandCount));
        const int status = fatCommand->run(invocation);
        // On success the final status comes from endAfterResultLines, given kExitFailure. A
        // failing status is passed back unchanged.
        return status == kExitSuccess ? endAfterResultLines(kExitFailure) : status;
    }
    const int operandCount = argc - at;
    // A null command here means the word exists only in FAT form but that form could not be
    // chosen, for instance because no operand follows the options, so the usage block is printed.
    if (command == nullptr || parse == Parse::Usage || operandCount < command->fewestOperands ||
        operandCount > command->mostOperands) {
        printFileUsage(stderr);
        return kExitFailure;
    }
    invocation.operands = std::span<char* const>(argv + at, static_cast<std::size_t>(operandCount));
    const int status = command->run(invocation);
    return status == kExitSuccess ? endAfterResultLines(kExitFailure) : status;
}
