// The sectors of one disk of a D88 file as the FAT12 layer reads them: found
// by their C/H/R identity, of the disk's own sector length. Each track is
// walked once a run; sector data is then read by its position. Writes are
// kept in memory and reach the file only through commitChanges().
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "fatfs/disk_sectors.h"
#include "file/changed_copy.h"
#include "image/d88_image.h"

class FatImageSectors : public fatfs::DiskSectors {
public:
    // The image must stay open, with its disk selected, while this is used;
    // `path` is the same file, read by position.
    FatImageSectors(D88Image& image, const char* path);
    ~FatImageSectors() override;
    FatImageSectors(const FatImageSectors&) = delete;
    FatImageSectors& operator=(const FatImageSectors&) = delete;

    fatfs::SectorState read(const fatfs::SectorPlace& place, std::span<std::uint8_t> bytes) override;
    bool write(const fatfs::SectorPlace& place, std::span<const std::uint8_t> bytes) override;
    fatfs::DiskShape shape() override;

    bool changed() const { return !changes_.empty(); }
    // Rewrites the image with every change (writeCopyWithChanges).
    bool commitChanges(const char* imagePath, FileError& error) const {
        return writeCopyWithChanges(imagePath, changes_, error);
    }

private:
    // The first record of each R on a track whose identity has the track's
    // C and H: where its data lies (-1 when the disk does not hold it whole)
    // and how long the record says it is.
    struct Found {
        int record;
        std::int64_t position;
        std::int64_t length;
    };
    const std::vector<Found>& trackRecords(int trackIndex);
    fatfs::SectorState locate(const fatfs::SectorPlace& place, std::size_t length, std::int64_t& position);

    D88Image& image_;
    int descriptor_ = -1;
    std::map<int, std::vector<Found>> tracks_;
    FileChanges changes_;
};

// The name of the FAT12 layout the image's selected disk holds (fat12-640k,
// fat12-720k, fat12-1200k, fat12-1232k, fat12-1440k), from its boot sector
// and first FAT sector only; null when it holds none. `path` is the image's
// file.
const char* fat12LayoutOfDisk(D88Image& image, const char* path);
