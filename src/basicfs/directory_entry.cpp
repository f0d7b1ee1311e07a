/*
 * Converts between a directory entry's stored bytes and file names in disk text, and matches names
 * against wildcard patterns. Names are read back by trimming blank padding from the name and
 * extension fields. checkName and storedName split a name at its last dot in the same way, so both
 * agree on which part goes in which field.
 */
#include "basicfs/directory_entry.h"

#include <vector>

namespace basicfs {

namespace {

constexpr std::uint8_t kPadding = 0x20;

std::string_view trimmedField(const std::uint8_t* bytes, std::size_t length) {
    // Only trailing blanks go: "AB    " reads as "AB", and a field of all blanks reads as empty.
    while (length > 0 && bytes[length - 1] == kPadding) {
        --length;
    }
    return {reinterpret_cast<const char*>(bytes), length};
}

bool allowedInName(unsigned char byte) { return byte >= 0x20 && byte != 0x7F && byte != ':'; }

bool fieldFits(std::string_view part, std::size_t length) {
    // A trailing blank would be lost as padding when the name is read back.
    return part.size() <= length && (part.empty() || part.back() != static_cast<char>(kPadding));
}

}  // namespace

FileType fileTypeOf(std::uint8_t attribute) {
    // The BASIC bit wins over the machine bit, so attribute 0x81 is Basic; with neither bit set
    // the file is Ascii.
    if ((attribute & kAttributeBasic) != 0) {
        return FileType::Basic;
    }
    return (attribute & kAttributeMachine) != 0 ? FileType::Machine : FileType::Ascii;
}

std::string DirectoryEntry::name() const {
    std::string text(trimmedField(bytes.data(), kNameLength));
    const std::string_view extension = trimmedField(bytes.data() + kNameLength, kExtensionLength);
    if (!extension.empty()) {
        text += '.';
        text += extension;
    }
    return text;
}

NameProblem checkName(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    const std::string_view base = dot == std::string_view::npos ? name : name.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    // "A.B.C" splits into base "A.B" and extension "C"; an empty base, as in ".BAS", is refused
    // before anything else.
    if (base.empty()) {
        return NameProblem::Empty;
    }
    // The whole name, dot included, is checked here. Bytes from 0x80 up pass, which is why 0xFF is
    // tested again below.
    for (const char c : name) {
        if (!allowedInName(static_cast<unsigned char>(c))) {
            return NameProblem::BadCharacter;
        }
    }
    // A first byte of 0xFF would read as the end of the directory.
    if (static_cast<unsigned char>(base[0]) == kNeverUsed) {
        return NameProblem::BadCharacter;
    }
    if (!fieldFits(base, kNameLength) || !fieldFits(extension, kExtensionLength)) {
        return NameProblem::TooLong;
    }
    return NameProblem::None;
}

std::array<std::uint8_t, kNameLength + kExtensionLength> storedName(std::string_view name) {
    std::array<std::uint8_t, kNameLength + kExtensionLength> stored{};
    // Blanks are the padding that trimmedField removes. Parts longer than their fields are cut to
    // fit, and "AB.C" stores A, B, four blanks, C, two blanks.
    stored.fill(kPadding);
    const std::size_t dot = name.rfind('.');
    const std::string_view base = dot == std::string_view::npos ? name : name.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    for (std::size_t i = 0; i < base.size() && i < kNameLength; ++i) {
        stored[i] = static_cast<std::uint8_t>(base[i]);
    }
    for (std::size_t i = 0; i < extension.size() && i < kExtensionLength; ++i) {
        stored[kNameLength + i] = static_cast<std::uint8_t>(extension[i]);
    }
    return stored;
}

bool matchesPattern(std::string_view pattern, std::string_view name) {
    // The classic two-pointer match with one backtrack point: linear in
    // pattern × name at worst, which names of 10 bytes keep tiny.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starAt = std::string_view::npos;
    std::size_t resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            // On a mismatch after a star, the star takes one more byte of the name and matching
            // resumes just after it. "*S" against "ASS" first pairs S with the middle byte, then
            // backtracks once to pair it with the last.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // Stars left after the name is used up match nothing, so "A*" matches "A". Anything else left
    // fails, so "?" does not match an empty name.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace basicfs
