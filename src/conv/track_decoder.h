// Reads a track's bit cells back into sector records as a controller of the
// µPD765 family would find them: MFM marks after three A1 syncs, FM marks
// by their clock (FM cells stored at twice the rate), ID fields and the data
// field after each, CRCs checked.
//
// A data field's length is its ID's 128 << N when the CRC agrees there;
// otherwise the first length whose CRC agrees before the next mark with gap
// bytes after it, so that data stored longer or shorter than N says comes
// back as stored; a field
// whose CRC agrees nowhere is read at 128 << N (or to the next mark) with a
// data CRC error. An ID field with a bad CRC keeps the data after it, with
// an ID CRC error; an ID with no data field before the next ID is a record
// without data and a missing data mark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "d88/d88_format.h"

struct DecodedSector {
    d88::SectorId id;
    std::uint8_t density = d88::kDensityDouble;
    std::uint8_t deletedMark = 0;
    std::uint8_t status = d88::kStatusNormal;
    std::size_t dataOffset = 0;  // into DecodedTrack::data
    std::size_t dataLength = 0;
};

struct DecodedTrack {
    std::vector<DecodedSector> sectors;  // in the order they pass the head
    std::vector<std::uint8_t> data;
};

enum class TrackKind {
    Ibm,     // marks found
    Blank,   // no mark, and nothing but one gap filler (or no flux at all): an absent track
    NotIbm,  // cells that hold no IBM mark
};

// `side`: the cells of one turn, earliest in bit 0 of the first byte. Work
// is linear in its length.
TrackKind decodeTrack(std::span<const std::uint8_t> side, DecodedTrack& track);
