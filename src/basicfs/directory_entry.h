// One 16-byte directory entry: name, extension, attribute, first cluster.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace basicfs {

inline constexpr std::size_t kNameLength = 6;
inline constexpr std::size_t kExtensionLength = 3;
inline constexpr std::size_t kAttributeOffset = 9;
inline constexpr std::size_t kFirstClusterOffset = 10;
inline constexpr std::uint8_t kNeverUsed = 0xFF;  // byte 0: this slot and the rest of the directory are empty
inline constexpr std::uint8_t kKilled = 0x00;     // byte 0: a deleted file

// Attribute bits.
inline constexpr std::uint8_t kAttributeMachine = 0x01;
inline constexpr std::uint8_t kAttributeWriteProtected = 0x10;
inline constexpr std::uint8_t kAttributeEncrypted = 0x20;
inline constexpr std::uint8_t kAttributeReadAfterWrite = 0x40;
inline constexpr std::uint8_t kAttributeBasic = 0x80;

enum class FileType { Ascii, Basic, Machine };

FileType fileTypeOf(std::uint8_t attribute);

struct DirectoryEntry {
    int slot = 0;
    std::array<std::uint8_t, 16> bytes{};

    bool killed() const { return bytes[0] == kKilled; }
    std::uint8_t attribute() const { return bytes[kAttributeOffset]; }
    int firstCluster() const { return bytes[kFirstClusterOffset]; }
    FileType type() const { return fileTypeOf(attribute()); }
    // The name as stored, in disk text: the name and extension without their
    // padding, joined by a dot when there is an extension.
    std::string name() const;
};

// A file name in disk text, split at its last dot into name and extension,
// as an entry stores it. Each part must fit its field, must not end in a
// blank (it would be taken for padding) and must hold none of the bytes the
// file system does not allow in names (0x00-0x1F, 0x7F, ':').
enum class NameProblem { None, Empty, TooLong, BadCharacter };

NameProblem checkName(std::string_view name);
// The 9 stored bytes (name, extension, space-padded) of a name that passed
// checkName.
std::array<std::uint8_t, kNameLength + kExtensionLength> storedName(std::string_view name);

// `*` any run of bytes, `?` any one byte; everything else itself.
bool matchesPattern(std::string_view pattern, std::string_view name);

}  // namespace basicfs
