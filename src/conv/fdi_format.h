// The FDI container (Anex86 and other PC-98 emulators): a header whose
// first eight little-endian 32-bit fields give the drive type, the header's
// own size and the data's, and the geometry; zero padding to the header
// size; then the sectors in cylinder, head, sector order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "d88/d88_format.h"

namespace fdi {

struct Header {
    static constexpr std::size_t usualSize = 4096;  // what writers emit
    static constexpr std::size_t fieldsSize = 32;   // the eight fields
    static constexpr std::size_t reservedOffset = 0x00;  // 0
    static constexpr std::size_t driveTypeOffset = 0x04;
    static constexpr std::size_t headerSizeOffset = 0x08;
    static constexpr std::size_t dataSizeOffset = 0x0C;
    static constexpr std::size_t sectorLengthOffset = 0x10;
    static constexpr std::size_t sectorsOffset = 0x14;
    static constexpr std::size_t headsOffset = 0x18;
    static constexpr std::size_t cylindersOffset = 0x1C;
};

// Drive types; readers look at the high four bits only.
inline constexpr std::uint32_t kDriveTypeMask = 0xF0;
inline constexpr std::uint32_t kType2HD = 0x90;        // 1.2 MB, 360 rpm
inline constexpr std::uint32_t kType144 = 0x30;        // 1.44 MB, 300 rpm
inline constexpr std::uint32_t kType144Other = 0xB0;
inline constexpr std::uint32_t kType2DD = 0x10;
inline constexpr std::uint32_t kType2DDOther = 0x70;
inline constexpr std::uint32_t kType2DDThird = 0xF0;
inline constexpr std::uint32_t kType2D = 0x50;
inline constexpr std::uint32_t kType2DOther = 0xD0;

// Each drive type and the D88 media code it is read as; a media code is
// written as the first type listed for it.
struct DriveType {
    std::uint32_t type;
    std::uint8_t mediaCode;
};

inline constexpr DriveType kDriveTypes[] = {
    {kType2HD, d88::kMedia2HD},    {kType144, d88::kMedia2HD},      {kType144Other, d88::kMedia2HD},
    {kType2DD, d88::kMedia2DD},    {kType2DDOther, d88::kMedia2DD}, {kType2DDThird, d88::kMedia2DD},
    {kType2D, d88::kMedia2D},      {kType2DOther, d88::kMedia2D},
};

// The media code of a drive type (its high four bits); false for a type
// not listed.
constexpr bool mediaCodeOfDriveType(std::uint32_t driveType, std::uint8_t& mediaCode) {
    for (const DriveType& entry : kDriveTypes) {
        if (entry.type == (driveType & kDriveTypeMask)) {
            mediaCode = entry.mediaCode;
            return true;
        }
    }
    return false;
}

// The drive type a media code is written as. The types name no number of
// sides, so 1D and 1DD are written as 2D and 2DD; false for a code no type
// stands for.
constexpr bool driveTypeOfMediaCode(std::uint8_t mediaCode, std::uint32_t& driveType) {
    const std::uint8_t sided = mediaCode == d88::kMedia1D    ? d88::kMedia2D
                               : mediaCode == d88::kMedia1DD ? d88::kMedia2DD
                                                             : mediaCode;
    for (const DriveType& entry : kDriveTypes) {
        if (entry.mediaCode == sided) {
            driveType = entry.type;
            return true;
        }
    }
    return false;
}

// The 1.44 MB layout: 18 sectors of 512 bytes per track.
inline constexpr std::int32_t k144Sectors = 18;
inline constexpr std::int64_t k144SectorLength = 512;

inline constexpr std::int64_t kMaxHeads = 2;

}  // namespace fdi
