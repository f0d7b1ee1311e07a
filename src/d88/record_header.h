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

// Each field read where it lies in a stored header, for readers that need
// only some of them; decodeRecordHeader reads them all.
inline SectorId recordId(const std::uint8_t* header) {
    return {header[SectorRecord::cylinderOffset], header[SectorRecord::headOffset],
            header[SectorRecord::sectorNumberOffset], header[SectorRecord::sizeCodeOffset]};
}
inline std::uint16_t recordSectorCount(const std::uint8_t* header) {
    return readLE16(header + SectorRecord::sectorCountOffset);
}
inline std::uint8_t recordDensity(const std::uint8_t* header) { return header[SectorRecord::densityOffset]; }
inline std::uint8_t recordDeletedMark(const std::uint8_t* header) { return header[SectorRecord::deletedMarkOffset]; }
inline std::uint8_t recordStatus(const std::uint8_t* header) { return header[SectorRecord::statusOffset]; }
inline std::uint16_t recordDataLength(const std::uint8_t* header) {
    return readLE16(header + SectorRecord::dataLengthOffset);
}

inline RecordHeaderFields decodeRecordHeader(std::span<const std::uint8_t, SectorRecord::headerSize> bytes) {
    RecordHeaderFields fields;
    fields.id = recordId(bytes.data());
    fields.sectorCount = recordSectorCount(bytes.data());
    fields.density = recordDensity(bytes.data());
    fields.deletedMark = recordDeletedMark(bytes.data());
    fields.status = recordStatus(bytes.data());
    std::copy_n(bytes.begin() + SectorRecord::reservedOffset, fields.reserved.size(), fields.reserved.begin());
    fields.dataLength = recordDataLength(bytes.data());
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
