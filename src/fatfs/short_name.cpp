/*
 * Converts between names as given (Shift_JIS bytes) and the eleven stored bytes plus case bits of
 * an 8.3 entry. makeShortName splits the name at its one dot and lets storePart check and
 * upper-case each part. shownShortName reverses this through shownPart, trimming blanks and
 * lowering letters where the case bits say so. Both walk double-byte characters as pairs, so a
 * trail byte is never tested or changed as a letter.
 */
#include "fatfs/short_name.h"

#include <algorithm>
#include <cstring>

namespace fatfs {

namespace {

constexpr std::uint8_t kDeletedMark = 0xE5;
constexpr std::uint8_t kStoredE5 = 0x05;
constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;

// These are the Shift_JIS lead byte ranges and the trail bytes that may follow them. The ASCII
// letters A-Z and a-z fall inside the trail range.
bool isLeadByte(std::uint8_t byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }
bool isTrailByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

bool isAllowedSingle(std::uint8_t byte) {
    if (byte >= 0xA1 && byte <= 0xDF) {
        return true;  // half-width katakana
    }
    // Control codes, the blank, DEL and the bytes from 0x80 up (other than katakana) are refused.
    // The list then refuses punctuation, the dot included, since makeShortName has already split
    // at it.
    if (byte <= 0x20 || byte >= 0x7F) {
        return false;
    }
    return std::strchr("\"*+,./:;<=>?[\\]|", byte) == nullptr;
}

bool isLowerAscii(std::uint8_t byte) { return byte >= 'a' && byte <= 'z'; }
bool isUpperAscii(std::uint8_t byte) { return byte >= 'A' && byte <= 'Z'; }

// Copies one part into `out` (blank-padded to `length`); false when it does
// not fit or holds a byte DOS does not allow. `lower`/`upper` tell which
// ASCII letter cases it held.
bool storePart(std::string_view part, std::uint8_t* out, std::size_t length, bool& lower, bool& upper) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < part.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(part[i]);
        if (isLeadByte(byte)) {
            // A lead byte needs a valid trail byte and room for both. For example, a 7-byte base
            // followed by a double-byte character would need 9 bytes, so it is refused rather than
            // cut.
            if (i + 1 >= part.size() || !isTrailByte(static_cast<std::uint8_t>(part[i + 1])) || at + 2 > length) {
                return false;
            }
            out[at++] = byte;
            out[at++] = static_cast<std::uint8_t>(part[++i]);
            continue;
        }
        if (!isAllowedSingle(byte) || at + 1 > length) {
            return false;
        }
        // Case is noted only for single-byte letters. The stored letter is upper case whichever
        // case it came in.
        lower = lower || isLowerAscii(byte);
        upper = upper || isUpperAscii(byte);
        out[at++] = isLowerAscii(byte) ? static_cast<std::uint8_t>(byte - 'a' + 'A') : byte;
    }
    std::fill(out + at, out + length, static_cast<std::uint8_t>(' '));
    return true;
}

// A part of a stored name without its padding, lower-cased when asked
// (ASCII letters only; the trail bytes of double-byte characters stay).
std::string shownPart(const std::uint8_t* bytes, std::size_t length, bool lowerCase) {
    // Trailing blanks are padding, so an extension of three blanks gives an empty part.
    while (length > 0 && bytes[length - 1] == ' ') {
        --length;
    }
    std::string part;
    for (std::size_t i = 0; i < length; ++i) {
        std::uint8_t byte = bytes[i];
        // A pair is copied whole, so a trail byte such as 0x41 is never lowered to 'a'.
        if (isLeadByte(byte) && i + 1 < length) {
            part += static_cast<char>(byte);
            part += static_cast<char>(bytes[++i]);
            continue;
        }
        if (lowerCase && isUpperAscii(byte)) {
            byte = static_cast<std::uint8_t>(byte - 'A' + 'a');
        }
        part += static_cast<char>(byte);
    }
    return part;
}

}  // namespace

std::string shownShortName(const std::uint8_t* entry) {
    std::uint8_t base[kBaseLength];
    std::memcpy(base, entry, kBaseLength);
    // A stored 0x05 is shown as the 0xE5 lead byte it stands for. The copy leaves the entry's own
    // bytes unchanged.
    if (base[0] == kStoredE5) {
        base[0] = kDeletedMark;
    }
    std::string name = shownPart(base, kBaseLength, (entry[12] & kLowerCaseBase) != 0);
    const std::string extension = shownPart(entry + kBaseLength, kExtensionLength, (entry[12] & kLowerCaseExtension) != 0);
    if (!extension.empty()) {
        name += '.';
        name += extension;
    }
    return name;
}

bool makeShortName(std::string_view name, ShortName& shortName) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    // The dot that splits the name: the only single-byte '.' (a trail byte
    // is never 0x2E, so a plain search finds it).
    const std::size_t dot = name.find('.');
    // A second dot anywhere refuses the name. Names like 'name.' and '.txt' are refused just below
    // because of their empty part.
    if (dot != std::string_view::npos && name.find('.', dot + 1) != std::string_view::npos) {
        return false;
    }
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (base.empty() || (dot != std::string_view::npos && extension.empty())) {
        return false;
    }
    bool baseLower = false;
    bool baseUpper = false;
    bool extensionLower = false;
    bool extensionUpper = false;
    if (!storePart(base, shortName.stored.data(), kBaseLength, baseLower, baseUpper) ||
        !storePart(extension, shortName.stored.data() + kBaseLength, kExtensionLength, extensionLower,
                   extensionUpper)) {
        return false;
    }
    // This is checked after storing, so the test sees the first stored byte, which may be a
    // double-byte lead.
    if (shortName.stored[0] == kDeletedMark) {
        shortName.stored[0] = kStoredE5;
    }
    shortName.caseBits = 0;
    // A bit is set only when a part's letters are all lower case. For example, 'readme.TXT' gets
    // the base bit, while 'ReadMe.txt' gets only the extension bit and is shown as 'README.txt'.
    if (baseLower && !baseUpper) {
        shortName.caseBits |= kLowerCaseBase;
    }
    if (extensionLower && !extensionUpper) {
        shortName.caseBits |= kLowerCaseExtension;
    }
    return true;
}

// Compares all eleven stored bytes. Case bits and byte 12 are not compared, so 'readme' and
// 'README' match the same entry.
bool sameShortName(const std::uint8_t* entry, const ShortName& name) {
    return std::equal(name.stored.begin(), name.stored.end(), entry);
}

// Rotates the sum right by one bit and then adds the next byte, over the eleven stored bytes. The
// long-name pieces carry this sum at byte 13, which entries compares.
std::uint8_t shortNameChecksum(const std::uint8_t* entry) {
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < kBaseLength + kExtensionLength; ++i) {
        sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + entry[i]);
    }
    return sum;
}

}  // namespace fatfs
