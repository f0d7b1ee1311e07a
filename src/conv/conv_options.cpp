/*
 * Parses imgconv's arguments into ConvOptions, starting from defaults. Each argument of two or
 * more characters that begins with '-' is looked up in a fixed option table, either exactly or,
 * for options that take a value, as "name=value"; anything else is an operand. A value comes after
 * '=' or from the next argument, and apply stores it, checking --disk and --rpm as numbers. After
 * "--" every argument is an operand, and the first failure stops the parse.
 */
#include "conv/conv_options.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "common/strict_number.h"

namespace {

enum class Option { From, To, Disk, Media, Rpm, KeepExisting };

// The rotations a drive turns at.
constexpr std::int32_t kRotations[] = {300, 360};

struct OptionName {
    const char* name;
    Option option;
    bool takesValue;
};

// Only the value-taking entries accept "=value", so "-n=1" is refused as an unknown option.
constexpr OptionName kOptions[] = {
    {"--from", Option::From, true},   {"--to", Option::To, true},
    {"--disk", Option::Disk, true},   {"--media", Option::Media, true},
    {"--rpm", Option::Rpm, true},
    {"-n", Option::KeepExisting, false},
};

constexpr std::string_view kEndOfOptions = "--";

bool apply(Option option, const char* value, ConvOptions& options, Refusal& refusal) {
    switch (option) {
    case Option::From:
        options.from = value;
        break;
    case Option::To:
        options.to = value;
        break;
    case Option::Disk:
        if (!parseStrictNumber(value, options.disk)) {
            return refuse(refusal, Problem::BadDiskNumber, value);
        }
        // Set only after the number parses, which lets callers tell "--disk 0" from no --disk at
        // all.
        options.diskGiven = true;
        break;
    case Option::Media:
        options.media = value;
        break;
    case Option::Rpm:
        // The value must parse and be listed in kRotations: "--rpm=360" passes, while "--rpm=400"
        // or "--rpm=x" is refused as RpmInvalid.
        if (!parseStrictNumber(value, options.rpm) ||
            std::find(std::begin(kRotations), std::end(kRotations), options.rpm) == std::end(kRotations)) {
            return refuse(refusal, Problem::RpmInvalid, value);
        }
        break;
    case Option::KeepExisting:
        options.keepExisting = true;
        break;
    }
    return true;
}

// The option an argument names, with an attached "=value" split off.
const OptionName* findOption(std::string_view argument, const char*& attachedValue, const char* text) {
    for (const OptionName& entry : kOptions) {
        const std::string_view name = entry.name;
        if (argument == name) {
            attachedValue = nullptr;
            return &entry;
        }
        if (entry.takesValue && argument.size() > name.size() && argument.substr(0, name.size()) == name &&
            argument[name.size()] == '=') {
            // For "--rpm=300" the name is 5 characters, so the value starts at text + 6, giving
            // "300"; "--rpm=" gives an empty value.
            attachedValue = text + name.size() + 1;
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

bool parseConvOptions(int argc, char** argv, ConvOptions& options, Refusal& refusal) {
    // Clears anything a caller left in the options, so only this command line counts.
    options = ConvOptions{};
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* text = argv[i];
        const std::string_view argument = text;
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            options.operands.push_back(text);  // "-" alone is an operand: standard output
            continue;
        }
        if (argument == kEndOfOptions) {
            optionsEnded = true;
            continue;
        }
        const char* value = nullptr;
        const OptionName* entry = findOption(argument, value, text);
        if (entry == nullptr) {
            return refuse(refusal, Problem::UnknownOption, text);
        }
        // Skipping past the consumed argument keeps it from being read again as an operand, even
        // when it begins with '-'.
        if (entry->takesValue && value == nullptr) {
            if (i + 1 >= argc) {
                return refuse(refusal, Problem::OptionNeedsValue, entry->name);
            }
            value = argv[++i];
        }
        if (!apply(entry->option, value, options, refusal)) {
            return false;
        }
    }
    return true;
}
