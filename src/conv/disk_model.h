// One floppy disk in memory, as every image format can describe it: the
// track table's 164 places, each holding its sector records in stored order
// (an empty place is an absent track), and every sector's identity (C, H, R,
// N), density, deleted mark, status and data. Readers fill it; writers
// consume it.
//
// A D88 input's bytes that no reader gives a meaning (the name field past
// its NUL, the header's and the records' reserved bytes) are held as well,
// so that D88 to D88 carries them unchanged; other inputs leave them 0 and
// other outputs have no place for them.
//
// Sector data are not copied: each sector points into storage the model
// keeps alive, usually the input file mapped into memory. The model is
// therefore moved, never copied.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "conv/input_file.h"
#include "d88/d88_format.h"

struct ModelSector {
    d88::SectorId id;
    std::uint8_t density = d88::kDensityDouble;
    std::uint8_t deletedMark = 0;
    std::uint8_t status = 0;
    std::array<std::uint8_t, d88::SectorRecord::reservedLength> reserved{};  // record bytes 9-13
    const std::uint8_t* data = nullptr;  // dataLength bytes in storage the model keeps
    std::size_t dataLength = 0;
};

using ModelTrack = std::vector<ModelSector>;

class DiskModel {
public:
    DiskModel() = default;
    DiskModel(DiskModel&&) = default;
    DiskModel& operator=(DiskModel&&) = default;
    DiskModel(const DiskModel&) = delete;
    DiskModel& operator=(const DiskModel&) = delete;

    bool hasTrack(int trackIndex) const { return !tracks[static_cast<std::size_t>(trackIndex)].empty(); }

    // Keeps storage that sectors point into for as long as the model lives.
    void keep(InputFile&& file) { files_.push_back(std::move(file)); }
    // Whether a file kept is now shorter than when it was opened: sectors
    // may have read as zeros.
    bool inputShrunk() const {
        return std::any_of(files_.begin(), files_.end(), [](const InputFile& file) { return file.shrunk(); });
    }
    const std::uint8_t* keep(std::vector<std::uint8_t>&& bytes) {
        owned_.push_back(std::move(bytes));
        return owned_.back().data();
    }

    // Header bytes 0x00-0x10: the name, its NUL and whatever follows it.
    std::array<std::uint8_t, d88::DiskHeader::nameFieldSize> nameField{};
    std::array<std::uint8_t, d88::DiskHeader::reservedLength> headerReserved{};  // header bytes 0x11-0x19
    std::uint8_t writeProtect = 0;
    std::uint8_t mediaCode = d88::kMedia2D;
    // By track index (cylinder * 2 + head).
    std::array<ModelTrack, d88::kTrackTableEntries> tracks;

private:
    std::vector<InputFile> files_;
    std::vector<std::vector<std::uint8_t>> owned_;
};
