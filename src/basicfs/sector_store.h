// Where a file system finds its sectors: by the cylinder, head and record
// number of their identity, 256 bytes each. The store decides where they
// live (a D88 disk, memory in a test) and when writes reach it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/sector_place.h"

namespace basicfs {

inline constexpr std::size_t kSectorLength = 256;
using SectorBytes = std::array<std::uint8_t, kSectorLength>;

using ::SectorPlace;
using ::SectorState;  // OtherSize: found, but not 256 bytes long

// The shape of one track as its first record gives it.
struct TrackShape {
    bool present = false;
    int sectorCount = 0;  // the first record's sector-count field
    int sizeCode = -1;    // the first record's N
};

class SectorStore {
public:
    virtual ~SectorStore() = default;
    // Reads the sector; `bytes` is only filled when it is Present.
    virtual SectorState read(const SectorPlace& place, SectorBytes& bytes) = 0;
    // Replaces the sector's bytes; false when there is no such 256-byte
    // sector. Whether the change is kept at once or later is the store's.
    virtual bool write(const SectorPlace& place, const SectorBytes& bytes) = 0;
    virtual TrackShape trackShape(int cylinder, int head) = 0;
};

}  // namespace basicfs
