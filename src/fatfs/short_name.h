// 8.3 names as directory entries store them: eleven bytes, upper case,
// blank-padded, with byte 12's lower-case bits for the base and the
// extension, and a first byte 0xE5 (a Shift_JIS lead byte) stored as 0x05
// because 0xE5 there marks a deleted entry. Names are Shift_JIS bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace fatfs {

inline constexpr std::uint8_t kLowerCaseBase = 0x08;
inline constexpr std::uint8_t kLowerCaseExtension = 0x10;

struct ShortName {
    std::array<std::uint8_t, 11> stored{};  // as in the entry
    std::uint8_t caseBits = 0;              // byte 12's 0x08 and 0x10
};

// The name as shown: base, a dot and the extension when there is one,
// lower case where the case bits say so.
std::string shownShortName(const std::uint8_t* entry);

// Makes the stored form of a name (Shift_JIS bytes). False when it cannot
// be an 8.3 name: empty, "." or "..", a base of more than 8 bytes or an
// extension of more than 3, more than one dot, a character DOS does not
// allow, or a double-byte character cut by the end.
bool makeShortName(std::string_view name, ShortName& shortName);

// Whether the entry's stored name is this one (case bits aside).
bool sameShortName(const std::uint8_t* entry, const ShortName& name);

// The checksum of a stored name that its long-name pieces carry.
std::uint8_t shortNameChecksum(const std::uint8_t* entry);

}  // namespace fatfs
