// The one encoder and decoder of a disk's 688-byte header. Every byte of the
// header belongs to a field below, so decoding and encoding again gives the
// same bytes, the name field's bytes past its NUL and the reserved bytes
// included.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "d88/byte_order.h"
#include "d88/d88_format.h"

namespace d88 {

struct DiskHeaderFields {
    // Up to 16 name bytes, the NUL that ends them and whatever follows it.
    std::array<std::uint8_t, DiskHeader::nameFieldSize> nameField{};
    std::array<std::uint8_t, DiskHeader::reservedLength> reserved{};
    std::uint8_t writeProtect = kWriteUnprotected;  // any value but 0: protected
    std::uint8_t mediaCode = kMedia2D;
    // As stored: a signed 32-bit number, which a damaged header can make
    // negative or smaller than the header itself.
    std::int32_t diskSize = 0;
    // Offsets from the start of the disk, by track index; 0 for no track.
    std::array<std::int32_t, kTrackTableEntries> trackEntries{};

    bool operator==(const DiskHeaderFields&) const = default;

    // The name: the bytes before the first NUL of the first 16.
    std::string_view name() const {
        const auto* first = reinterpret_cast<const char*>(nameField.data());
        const auto* end = std::find(first, first + DiskHeader::nameLength, '\0');
        return {first, static_cast<std::size_t>(end - first)};
    }
};

using DiskHeaderBytes = std::array<std::uint8_t, DiskHeader::size>;

inline DiskHeaderFields decodeDiskHeader(std::span<const std::uint8_t, DiskHeader::size> bytes) {
    DiskHeaderFields fields;
    std::copy_n(bytes.begin() + DiskHeader::nameOffset, fields.nameField.size(), fields.nameField.begin());
    std::copy_n(bytes.begin() + DiskHeader::reservedOffset, fields.reserved.size(), fields.reserved.begin());
    fields.writeProtect = bytes[DiskHeader::writeProtectOffset];
    fields.mediaCode = bytes[DiskHeader::mediaCodeOffset];
    fields.diskSize = readLE32(bytes.data() + DiskHeader::diskSizeOffset);
    for (int index = 0; index < kTrackTableEntries; ++index) {
        fields.trackEntries[static_cast<std::size_t>(index)] =
            readLE32(bytes.data() + DiskHeader::trackEntryOffset(index));
    }
    return fields;
}

// Writes all 688 bytes.
inline void encodeDiskHeader(const DiskHeaderFields& fields, std::span<std::uint8_t, DiskHeader::size> bytes) {
    std::copy(fields.nameField.begin(), fields.nameField.end(), bytes.begin() + DiskHeader::nameOffset);
    std::copy(fields.reserved.begin(), fields.reserved.end(), bytes.begin() + DiskHeader::reservedOffset);
    bytes[DiskHeader::writeProtectOffset] = fields.writeProtect;
    bytes[DiskHeader::mediaCodeOffset] = fields.mediaCode;
    writeLE32(bytes.data() + DiskHeader::diskSizeOffset, static_cast<std::uint32_t>(fields.diskSize));
    for (int index = 0; index < kTrackTableEntries; ++index) {
        writeLE32(bytes.data() + DiskHeader::trackEntryOffset(index),
                  static_cast<std::uint32_t>(fields.trackEntries[static_cast<std::size_t>(index)]));
    }
}

}  // namespace d88
