// The sectors of one disk of a D88 file as the FAT12 layer reads them: found
// by their C/H/R identity, of the disk's own sector length. Writes are kept
// in memory and reach the file only through commitChanges().
#pragma once

#include <cstdint>

#include "fatfs/disk_sectors.h"
#include "file/changed_copy.h"
#include "image/d88_image.h"

class FatImageSectors : public fatfs::DiskSectors {
public:
    // The image must stay open, with its disk selected, while this is used.
    explicit FatImageSectors(D88Image& image) : image_(image) {}

    fatfs::SectorState read(const fatfs::SectorPlace& place, std::span<std::uint8_t> bytes) override;
    bool write(const fatfs::SectorPlace& place, std::span<const std::uint8_t> bytes) override;
    fatfs::DiskShape shape() override;

    bool changed() const { return !changes_.empty(); }
    // Rewrites the image with every change (writeCopyWithChanges).
    bool commitChanges(const char* imagePath, FileError& error) const {
        return writeCopyWithChanges(imagePath, changes_, error);
    }

private:
    struct Located {
        fatfs::SectorState state = fatfs::SectorState::Missing;
        std::int64_t position = 0;  // of the data, when Present
        int sizeCode = 0;
    };
    Located locate(const fatfs::SectorPlace& place, std::size_t length);

    D88Image& image_;
    FileChanges changes_;
};

// The name of the FAT12 layout the image's selected disk holds (fat12-640k,
// fat12-720k, fat12-1200k, fat12-1232k, fat12-1440k), from its boot sector
// and first FAT sector only; null when it holds none.
const char* fat12LayoutOfDisk(D88Image& image);
