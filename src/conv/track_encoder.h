// A track's bit cells as an emulator replays them: the sectors of a D88
// track in stored order, each in its own density, with the marks, CRCs and
// gaps a controller expects, laid out as track_gaps.h decided.
#pragma once

#include <cstdint>
#include <span>

#include "conv/disk_model.h"
#include "conv/track_gaps.h"

// Fills `side` (zeroed by the caller) with the track's cells, earliest in
// bit 0 of the first byte. Gap 4b runs to the end of `side`, past the turn
// when `side` is longer, so that padding continues the gap. A track without
// sectors is gap filler of `fillDensity` throughout.
void encodeTrack(const ModelTrack& track, const TrackGaps& layout, ibm::Density fillDensity,
                 std::span<std::uint8_t> side);
