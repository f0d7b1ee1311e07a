// A D88 disk's sectors as the FAT12 layer reads them (of the disk's own
// sector length), and the FAT12 layout a disk holds.
#pragma once

#include "fatfs/disk_sectors.h"
#include "fsys/d88_sectors.h"

class FatImageSectors : public fatfs::DiskSectors {
public:
    // As D88Sectors: the image stays open with its disk selected.
    FatImageSectors(D88Image& image, const char* path) : sectors_(image, path) {}

    fatfs::SectorState read(const fatfs::SectorPlace& place, std::span<std::uint8_t> bytes) override;
    bool write(const fatfs::SectorPlace& place, std::span<const std::uint8_t> bytes) override;
    fatfs::DiskShape shape() override;

    const FileChanges& changes() const { return sectors_.changes(); }

private:
    D88Sectors sectors_;
};

// The name of the FAT12 layout the image's selected disk holds (fat12-640k,
// fat12-720k, fat12-1200k, fat12-1232k, fat12-1440k), from its boot sector
// and first FAT sector only; null when it holds none. `path` is the image's
// file.
const char* fat12LayoutOfDisk(D88Image& image, const char* path);
