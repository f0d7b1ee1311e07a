// Where a track's sectors go in one turn: gap 3 after each sector from the
// table of the usual formats (or the µPD765 format table by size code),
// shrunk evenly when the sectors do not fit, then gap 4a shrunk; a track
// that still does not fit has no layout.
#pragma once

#include <cstdint>
#include <vector>

#include "conv/disk_model.h"
#include "conv/ibm_track.h"

struct TrackGaps {
    ibm::Density density = ibm::Density::Mfm;  // of gap 4a, the index mark and gap 1
    int gap4a = 0;
    std::vector<int> gap3;  // one per sector
    std::int64_t usedCells = 0;  // before gap 4b
};

ibm::Density sectorDensity(const ModelSector& sector);

// The cells one sector takes with a gap 3 of `gap3` bytes.
std::int64_t sectorCells(const ModelSector& sector, int gap3);

// Gap 3 of the usual format of a track of `sectors` records like this one.
int tableGap3(const ModelSector& sector, std::size_t sectors);

// False when the track does not fit `cellsPerTurn` even with the smallest
// gaps. A track without sectors is all gap and always fits.
bool layOutGaps(const ModelTrack& track, std::int64_t cellsPerTurn, TrackGaps& layout);
