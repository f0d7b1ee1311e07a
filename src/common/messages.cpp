/*
 * Builds message lines. translatedText picks an entry's translated text, and an entry with a count
 * argument gets the plural form for that count. consoleLine converts the text to the console's
 * character set before format fills its conversions with the arguments in order. format reads only
 * the flags, the width and the final letter of each conversion. The argument's own kind, number or
 * text, decides how it prints.
 */
#include "common/messages.h"

#include <cstdio>
#include <string>

namespace message_table {

namespace {

// Flags and width of one conversion, as the text gives them.
struct ConversionFormat {
    bool leftAligned = false;
    bool zeroPadded = false;
    std::size_t width = 0;
    bool hexadecimal = false;
};

ConversionFormat readConversionFormat(std::string_view text, std::size_t& at) {
    ConversionFormat conversion;
    ++at;  // past '%'
    // '+' and ' ' are skipped but change nothing; only '-' and '0' are recorded.
    for (; at < text.size() && (text[at] == '-' || text[at] == '0' || text[at] == ' ' || text[at] == '+'); ++at) {
        conversion.leftAligned = conversion.leftAligned || text[at] == '-';
        conversion.zeroPadded = conversion.zeroPadded || text[at] == '0';
    }
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Example: "%-10s" gives leftAligned and a width of 10.
        conversion.width = conversion.width * 10 + static_cast<std::size_t>(text[at] - '0');
    }
    return conversion;
}

void appendPadded(std::string& out, std::string_view value, const ConversionFormat& conversion) {
    const std::size_t padding = value.size() < conversion.width ? conversion.width - value.size() : 0;
    if (!conversion.leftAligned) {
        out.append(padding, ' ');
    }
    out += value;
    if (conversion.leftAligned) {
        out.append(padding, ' ');
    }
}

void appendNumber(std::string& out, long long value, const ConversionFormat& conversion) {
    char digits[32];
    // A negative number shown in hexadecimal prints its unsigned long long form: -1 gives
    // FFFFFFFFFFFFFFFF.
    const int length = conversion.hexadecimal ? std::snprintf(digits, sizeof digits, "%llX", static_cast<unsigned long long>(value))
                                        : std::snprintf(digits, sizeof digits, "%lld", value);
    std::string_view shown(digits, length > 0 ? static_cast<std::size_t>(length) : 0);
    // Zeros go after the sign: -5 with "%04d" gives "-", then two zeros, then "5", making "-005".
    // A '-' flag overrides the '0' flag, so the padding is spaces.
    if (conversion.zeroPadded && !conversion.leftAligned && shown.size() < conversion.width) {
        const bool negative = value < 0;
        out += shown.substr(0, negative ? 1 : 0);
        out.append(conversion.width - shown.size(), '0');
        out += shown.substr(negative ? 1 : 0);
        return;
    }
    appendPadded(out, shown, conversion);
}

}  // namespace

std::string format(const char* text, const Argument* arguments, std::size_t count) {
    const std::string_view source(text);
    std::string out;
    std::size_t used = 0;
    for (std::size_t at = 0; at < source.size();) {
        if (source[at] != '%') {
            const std::size_t next = source.find('%', at);
            const std::size_t end = next == std::string_view::npos ? source.size() : next;
            out += source.substr(at, end - at);
            at = end;
            continue;
        }
        // "%%" prints one '%' and uses no argument.
        if (at + 1 < source.size() && source[at + 1] == '%') {
            out += '%';
            at += 2;
            continue;
        }
        ConversionFormat conversion = readConversionFormat(source, at);
        // The character after the flags and width is taken as the letter, whatever it is. When the
        // text ends right there, no letter is read, but an argument is still used.
        if (at < source.size()) {
            // The argument's own kind decides how it prints; X shows a
            // number in upper-case hexadecimal.
            conversion.hexadecimal = source[at] == 'X';
            ++at;
        }
        // A conversion with no argument left prints nothing; arguments beyond the conversions are
        // never printed.
        if (used < count) {
            const Argument& value = arguments[used++];
            if (value.kind == Conversion::Number) {
                appendNumber(out, value.number, conversion);
            } else {
                appendPadded(out, value.text, conversion);
            }
        }
    }
    return out;
}

const char* translatedText(Message id, const Argument* arguments, std::size_t count) {
    const Entry& entry = kEntries[static_cast<std::size_t>(id)];
    const auto counted = static_cast<std::size_t>(entry.countArgument);
    // The plain text is used when the entry has no count, its index lies past the arguments, or
    // that argument is text.
    if (entry.countArgument == kNoCount || counted >= count || arguments[counted].kind != Conversion::Number) {
        return translated(entry.text);
    }
    // A negative count takes the form of its size.
    const long long number = arguments[counted].number;
    // Example: -3 gives 3. Negating in unsigned arithmetic also covers the smallest long long,
    // whose size no long long can hold.
    const unsigned long long size = number < 0 ? 0ULL - static_cast<unsigned long long>(number)
                                               : static_cast<unsigned long long>(number);
    return translatedCount(entry.text, size);
}

// The conversions survive the conversion to the console's character set
// unchanged: Shift_JIS and EUC-JP hold ASCII as it is, and no byte of their
// double-byte characters is a '%'.
std::string consoleLine(Message id, const Argument* arguments, std::size_t count) {
    const std::string text = consoleText(translatedText(id, arguments, count));
    return format(text.c_str(), arguments, count);
}

// The line is written as bytes with no formatting, so a '%' in it reaches the stream as it is.
void writeLine(std::FILE* stream, const std::string& line) { std::fwrite(line.data(), 1, line.size(), stream); }

}  // namespace message_table
