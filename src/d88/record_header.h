// The one encoder and decoder of a sector record's 16-byte header. Every
// byte of the header belongs to a field below, so decoding and encoding again
// gives the same bytes, the reserved ones included.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "d88/byte_order.h"
#include "d88/d88_format.h"

namespace d88 {

struct RecordHeaderFields {
    SectorId id;
    std::uint16_t sectorCount = 0;  // the sectors of the track, in each of its records
    std::uint8_t density = kDensityDouble;
    std::uint8_t deletedMark = 0;  // kDeletedDataMark for a deleted data address mark
    std::uint8_t status = 0;
    std::array<std::uint8_t, SectorRecord::reservedLength> reserved{};
    std::uint16_t dataLength = 0;  // bytes of data after the header

    bool operator==(const RecordHeaderFields&) const = default;
};

using RecordHeaderBytes = std::array<std::uint8_t, SectorRecord::headerSize>;

inline RecordHeaderFields decodeRecordHeader(std::span<const std::uint8_t, SectorRecord::headerSize> bytes) {
    RecordHeaderFields fields;
    fields.id = {bytes[SectorRecord::cylinderOffset], bytes[SectorRecord::headOffset],
                 bytes[SectorRecord::sectorNumberOffset], bytes[SectorRecord::sizeCodeOffset]};
    fields.sectorCount = readLE16(bytes.data() + SectorRecord::sectorCountOffset);
    fields.density = bytes[SectorRecord::densityOffset];
    fields.deletedMark = bytes[SectorRecord::deletedMarkOffset];
    fields.status = bytes[SectorRecord::statusOffset];
    std::copy_n(bytes.begin() + SectorRecord::reservedOffset, fields.reserved.size(), fields.reserved.begin());
    fields.dataLength = readLE16(bytes.data() + SectorRecord::dataLengthOffset);
    return fields;
}

// Writes all 16 bytes.
inline void encodeRecordHeader(const RecordHeaderFields& fields, std::span<std::uint8_t, SectorRecord::headerSize> bytes) {
    bytes[SectorRecord::cylinderOffset] = fields.id.cylinder;
    bytes[SectorRecord::headOffset] = fields.id.head;
    bytes[SectorRecord::sectorNumberOffset] = fields.id.sectorNumber;
    bytes[SectorRecord::sizeCodeOffset] = fields.id.sizeCode;
    writeLE16(bytes.data() + SectorRecord::sectorCountOffset, fields.sectorCount);
    bytes[SectorRecord::densityOffset] = fields.density;
    bytes[SectorRecord::deletedMarkOffset] = fields.deletedMark;
    bytes[SectorRecord::statusOffset] = fields.status;
    std::copy(fields.reserved.begin(), fields.reserved.end(), bytes.begin() + SectorRecord::reservedOffset);
    writeLE16(bytes.data() + SectorRecord::dataLengthOffset, fields.dataLength);
}

}  // namespace d88
