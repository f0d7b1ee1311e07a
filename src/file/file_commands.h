// The commands of imgfile. Each takes its options and operands, already
// read and counted by the dispatcher, and returns the exit status; each
// refusal prints one line and changes no file.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

struct Invocation {
    std::vector<std::string_view> flags;  // options without a value, as typed
    const char* loadAddress = nullptr;    // put --load
    std::int32_t disk = 0;                // -d
    std::span<char* const> operands;

    bool has(std::string_view flag) const {
        for (const std::string_view given : flags) {
            if (given == flag) {
                return true;
            }
        }
        return false;
    }
};

int runList(const Invocation& invocation);   // [-l] [-a] IMAGE [NAME...]
int runInfo(const Invocation& invocation);   // IMAGE
int runCheck(const Invocation& invocation);  // IMAGE
int runGet(const Invocation& invocation);    // [--raw|--list [--force]] IMAGE NAME [HOSTFILE|-]
int runBasicList(const Invocation& invocation);  // [--force] HOSTFILE|-
int runPut(const Invocation& invocation);    // [type] [--load ADDR] [-f] IMAGE HOSTFILE [NAME]
int runRemove(const Invocation& invocation); // IMAGE NAME...
int runRename(const Invocation& invocation); // IMAGE OLD NEW
int runAttribute(const Invocation& invocation);  // IMAGE [+|-][w|p|v]... [NAME...]
int runMakeFileSystem(const Invocation& invocation);  // [-f] IMAGE

void printFileUsage(std::FILE* stream);
