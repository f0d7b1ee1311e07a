/*
 * Converts between the disks' one-byte text and console text in the locale's character set. Toward
 * the console, toConsole walks the bytes: katakana bytes 0xA1-0xDF are written in the console's
 * form, and every other byte goes to a function from the caller, which copies it or escapes it.
 * Toward the disk, consoleTextToDisk walks the typed text one character at a time. A decoder
 * chosen by the console's character set gives each character's length and disk byte, and the walk
 * stops at the first character that has none.
 */
#include "common/disk_text.h"

#include <cstdint>
#include <cstdio>

#include "common/console_text.h"

namespace {

constexpr unsigned kFirstKatakana = 0xA1;
constexpr unsigned kLastKatakana = 0xDF;
// U+FF61 (halfwidth ideographic full stop) is the first of the half-width
// katakana block, in JIS X 0201 order.
constexpr unsigned kFirstKatakanaCodePoint = 0xFF61;
constexpr unsigned kEucSingleShift2 = 0x8E;

bool isKatakana(unsigned byte) { return byte >= kFirstKatakana && byte <= kLastKatakana; }

// One half-width katakana in the console's character set.
void appendKatakana(std::string& out, unsigned byte, ConsoleCharset charset) {
    switch (charset) {
    case ConsoleCharset::ShiftJis:
        out += static_cast<char>(byte);
        return;
    case ConsoleCharset::EucJp:
        out += static_cast<char>(kEucSingleShift2);
        out += static_cast<char>(byte);
        return;
    case ConsoleCharset::Utf8: {
        // Example: byte 0xB1 gives 0xFF61 + 0x10 = 0xFF71, written as EF BD B1. Every code point
        // from 0xFF61 to 0xFF9F needs exactly three UTF-8 bytes.
        const unsigned codePoint = kFirstKatakanaCodePoint + (byte - kFirstKatakana);
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
        return;
    }
    }
}

template <typename Other>
std::string toConsole(std::string_view disk, Other other) {
    const ConsoleCharset charset = consoleCharset();
    std::string out;
    // The reserve fits ASCII and Shift_JIS output exactly; EUC-JP and UTF-8 katakana take two or
    // three bytes, and the string grows past it.
    out.reserve(disk.size());
    for (const char c : disk) {
        const auto byte = static_cast<unsigned char>(c);
        if (isKatakana(byte)) {
            appendKatakana(out, byte, charset);
        } else {
            other(out, byte);
        }
    }
    return out;
}

// Matches what diskNameToConsole prints as a character: printable ASCII and katakana, never \xNN.
bool isNameCharacter(unsigned byte) { return (byte >= 0x20 && byte <= 0x7E) || isKatakana(byte); }

// The length of the UTF-8 sequence starting at `at` and its code point; 0
// when the bytes there are no whole, shortest-form sequence.
std::size_t decodeUtf8(std::string_view text, std::size_t at, unsigned& codePoint) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // The lead byte promises `length` bytes; fewer left in the text means a cut-off sequence.
    if (text.size() - at < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    constexpr unsigned kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms: C0 80 decodes to 0, below the two-byte minimum of 0x80, so it gives
    // 0. Values past 0x10FFFF are rejected too.
    return codePoint >= kShortest[length] && codePoint <= 0x10FFFF ? length : 0;
}

// The bytes of one character at `at` and its disk byte (-1: none).
struct Character {
    std::size_t length;
    int diskByte;
};

Character utf8Character(std::string_view text, std::size_t at) {
    unsigned codePoint = 0;
    const std::size_t length = decodeUtf8(text, at, codePoint);
    if (length == 0) {
        // An undecodable sequence is refused one byte long, so `refused` holds only its lead byte.
        return {1, -1};
    }
    if (codePoint < 0x80) {
        return {1, static_cast<int>(codePoint)};
    }
    // Only the 63 code points U+FF61-U+FF9F have a disk byte, 0xA1-0xDF in the same order; U+FF71
    // gives 0xB1.
    if (codePoint >= kFirstKatakanaCodePoint && codePoint <= kFirstKatakanaCodePoint + (kLastKatakana - kFirstKatakana)) {
        return {length, static_cast<int>(kFirstKatakana + (codePoint - kFirstKatakanaCodePoint))};
    }
    return {length, -1};
}

Character shiftJisCharacter(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // Shift_JIS single-byte katakana are the disk bytes themselves, so they pass unchanged like
    // ASCII.
    if (lead < 0x80 || isKatakana(lead)) {
        return {1, lead};
    }
    const bool doubleByte = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    // A double-byte lead takes its trail byte along, so the refused character is shown whole. A
    // lead at the end of the text, or any other high byte, is refused alone.
    return {doubleByte && text.size() - at >= 2 ? std::size_t{2} : std::size_t{1}, -1};
}

Character eucJpCharacter(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return {1, lead};
    }
    const std::size_t left = text.size() - at;
    // EUC-JP writes half-width katakana as 0x8E and then the katakana byte; the second byte is the
    // disk byte.
    if (lead == kEucSingleShift2 && left >= 2 && isKatakana(static_cast<unsigned char>(text[at + 1]))) {
        return {2, static_cast<unsigned char>(text[at + 1])};
    }
    // 0x8F starts a three-byte character, the other high bytes two.
    const std::size_t length = lead == 0x8F ? 3 : 2;
    // Near the end of the text the length is cut to what is left, so `refused` never reads past
    // it.
    return {left >= length ? length : left, -1};
}

}  // namespace

std::string diskTextToConsole(std::string_view disk) {
    return toConsole(disk, [](std::string& out, unsigned byte) { out += static_cast<char>(byte); });
}

std::string diskNameToConsole(std::string_view disk) {
    return toConsole(disk, [](std::string& out, unsigned byte) {
        if (byte >= 0x20 && byte <= 0x7E) {
            out += static_cast<char>(byte);
            return;
        }
        char escaped[5];
        // The buffer fits the four characters of \xNN and the terminator; 0x1B, for example,
        // becomes \x1B.
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        out += escaped;
    });
}

bool diskNameHasOnlyCharacters(std::string_view disk) {
    for (const char c : disk) {
        if (!isNameCharacter(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

bool consoleTextToDisk(std::string_view text, std::string& disk, std::string& refused, std::size_t& offset) {
    const ConsoleCharset charset = consoleCharset();
    disk.clear();
    disk.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Character character = charset == ConsoleCharset::ShiftJis ? shiftJisCharacter(text, at)
                                    : charset == ConsoleCharset::EucJp   ? eucJpCharacter(text, at)
                                                                         : utf8Character(text, at);
        if (character.diskByte < 0) {
            // On a refusal, `disk` keeps the bytes converted before the refused character.
            refused.assign(text.substr(at, character.length));
            offset = at;
            return false;
        }
        disk += static_cast<char>(character.diskByte);
        at += character.length;
    }
    return true;
}
