// Where the FAT12 layer finds its sectors: by the cylinder, head and record
// number of their identity, any length. The store decides where they live
// (a D88 disk, memory in a test) and when writes reach it.
#pragma once

#include <cstdint>
#include <span>

#include "common/sector_place.h"

namespace fatfs {

using ::SectorPlace;
using ::SectorState;

// The disk as its tracks give it: the tracks imaged on each side, and the
// sector count and sector length of the first track.
struct DiskShape {
    int cylinders = 0;
    int heads = 0;
    int sectorsPerTrack = 0;
    int sectorLength = 0;
};

class DiskSectors {
public:
    virtual ~DiskSectors() = default;
    // Fills `bytes` (the length asked for) when the sector is Present.
    virtual SectorState read(const SectorPlace& place, std::span<std::uint8_t> bytes) = 0;
    // Replaces the sector's bytes; false when there is no such sector of
    // that length.
    virtual bool write(const SectorPlace& place, std::span<const std::uint8_t> bytes) = 0;
    virtual DiskShape shape() = 0;
};

}  // namespace fatfs
