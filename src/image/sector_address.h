// Where a sector is asked for: a track index and the identity (C, H, R, N)
// searched on that track. Values come from command lines and runs, so they
// are plain numbers; one outside 0 to 255 matches no record.
#pragma once

#include <cstdint>

struct SectorAddress {
    std::int32_t trackIndex = 0;
    std::int32_t cylinder = 0;
    std::int32_t head = 0;
    std::int32_t sectorNumber = 0;
    std::int32_t sizeCode = 0;
};
