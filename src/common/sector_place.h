// A sector as the file systems ask for it, by the cylinder, head and record
// number of its identity, and what asking for it found. The file systems'
// sector stores and the D88 sectors beneath them share these.
#pragma once

struct SectorPlace {
    int cylinder = 0;
    int head = 0;
    int record = 0;
};

enum class SectorState {
    Present,
    Missing,    // no sector with that identity on its track, or no such track
    OtherSize,  // found, but not of the length asked for
};
