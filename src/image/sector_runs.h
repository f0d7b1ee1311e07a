// Runs of consecutive sectors, in the order a drive reaches them: sector after
// sector on a track, then the next track, head and cylinder. This unit knows
// only the order; D88Image says what each position does.
#pragma once

#include <cstdint>
#include <functional>

#include "d88/d88_format.h"
#include "image/sector_address.h"

struct RunSettings {
    std::int32_t firstSector = 1;
    std::int32_t lastSector = 16;
    // The run ends when it would step past this track index (it may start
    // above it); never past the track table.
    std::int32_t lastTrackIndex = d88::kLastTrackIndex;
    bool doubleSided = true;
};

// Takes one position's share of a run: `limit` bytes at most, `offset` bytes
// into the run. Returns the bytes it took, or -1 to end the run.
using SectorMove = std::function<std::int32_t(const SectorAddress& at, std::int32_t offset, std::int32_t limit)>;

// Visits the positions of a run of `length` bytes from `start` in drive
// order, offering each a share of 128 << N bytes (or what is left; all that
// is left when N gives no length that fits). A position that takes 0 bytes
// is passed over. Ends when `length` bytes are taken, a move returns -1, the
// run leaves the last track, or its sector number can match nothing more.
// Returns the bytes taken.
std::int32_t runInDriveOrder(const SectorAddress& start, std::int32_t length, const RunSettings& settings,
                             const SectorMove& move);
