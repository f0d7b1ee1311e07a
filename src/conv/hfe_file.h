// The pieces of an HFE file apart from the tracks' cells: the header block,
// the track list, and the interleaving of a cylinder's two sides into
// 512-byte blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "conv/hfe_format.h"

struct HfeGeometry {
    int cylinders = 1;
    int sides = 2;
    int bitRate = hfe::kRateDoubleDensity;  // kbit/s
    std::uint8_t encoding = hfe::kEncodingIbmMfm;
    bool writeAllowed = true;
    std::size_t sideBytes = 0;  // one side of one track
};

// The blocks one cylinder takes: both sides, the last block padded.
std::size_t hfeCylinderBlocks(std::size_t sideBytes);

// The blocks the track list takes.
std::size_t hfeTrackListBlocks(int cylinders);

void encodeHfeHeader(const HfeGeometry& geometry, std::span<std::uint8_t, hfe::Header::size> header);

// The track list in whole blocks, the cylinders one after another from the
// block after it.
std::vector<std::uint8_t> encodeHfeTrackList(const HfeGeometry& geometry);

// Side 0's bytes into the first half of each block, side 1's into the
// second; both sides hold `blocks.size() / 2` bytes (the padded length).
void interleaveSides(std::span<const std::uint8_t> side0, std::span<const std::uint8_t> side1,
                     std::span<std::uint8_t> blocks);
