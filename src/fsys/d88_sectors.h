// The sectors of the selected disk of a D88 file as the file systems read
// them: found by the C/H/R of their identity, of a given length. Each track
// is walked once a run, under the sector searches' stop rules; a sector's
// data are then read by their position. Writes are kept in memory, by file
// position, until the caller rewrites the file with them.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "common/sector_place.h"
#include "fsys/changed_copy.h"
#include "image/d88_image.h"

class D88Sectors {
public:
    // The largest size code a file system's sector may have (16 KiB).
    static constexpr int kLargestSizeCode = 7;

    // The image must stay open, with its disk selected, while this is used;
    // `path` is the same file, read by position.
    D88Sectors(D88Image& image, const char* path);
    ~D88Sectors();
    D88Sectors(const D88Sectors&) = delete;
    D88Sectors& operator=(const D88Sectors&) = delete;

    // Fills `bytes` (the length asked for) when the sector is Present. A
    // sector whose data the disk does not hold whole is Missing; one whose
    // size code or data length is not the length asked for is OtherSize.
    SectorState read(const SectorPlace& place, std::span<std::uint8_t> bytes);
    // Keeps the bytes as the sector's; false when there is no such sector of
    // that length.
    bool write(const SectorPlace& place, std::span<const std::uint8_t> bytes);

    // The first record of the track at C/H, when it has one.
    bool firstRecord(int cylinder, int head, RecordHeader& record);
    bool hasTrack(int cylinder, int head) const;

    const FileChanges& changes() const { return changes_; }

private:
    // The first record of each R on a track whose identity has the track's
    // C and H: where its data lie (-1 when the disk does not hold them whole)
    // and their length (-1 when it is not 128 << N).
    struct Found {
        int record;
        std::int64_t position;
        std::int64_t length;
    };
    const std::vector<Found>& trackRecords(int trackIndex);
    SectorState locate(const SectorPlace& place, std::size_t length, std::int64_t& position);

    D88Image& image_;
    int descriptor_ = -1;
    std::map<int, std::vector<Found>> tracks_;
    FileChanges changes_;
};
