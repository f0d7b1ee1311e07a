// The FAT12 file system's layout on a disk: the BIOS parameter block of the
// boot sector, the rows of the DOS disk shapes, and how a disk's layout is
// found (from its boot sector, or, when that is zeroed or damaged, from the
// row of the disk's shape and media byte).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "fatfs/disk_sectors.h"

namespace fatfs {

struct Bpb {
    int bytesPerSector = 0;
    int sectorsPerCluster = 0;
    int reservedSectors = 0;
    int fatCount = 0;
    int rootEntries = 0;
    int totalSectors = 0;
    int media = 0;
    int sectorsPerFat = 0;
    int sectorsPerTrack = 0;
    int heads = 0;
};

// One DOS disk shape and the BPB a fresh file system on it has.
struct Preset {
    const char* name;  // fat12-640k, ...
    int cylinders;
    Bpb bpb;
};

std::span<const Preset> presets();

// The row whose shape (cylinders, heads, sectors per track, sector length)
// the disk has; null when none.
const Preset* presetForShape(const DiskShape& shape);

// The BPB as stored at byte 11 of a boot sector (at least 36 bytes).
Bpb decodeBpb(std::span<const std::uint8_t> bootSector);
// Writes the BPB at byte 11 of the boot sector.
void encodeBpb(const Bpb& bpb, std::span<std::uint8_t> bootSector);

// Whether the BPB describes a FAT12 file system that fits the disk: its
// sector length is the disk's, every count is possible and the areas lie
// inside the disk.
bool bpbFits(const Bpb& bpb, const DiskShape& shape);

enum class BpbSource {
    BootSector,  // the boot sector's BPB
    ShapeRow,    // the BPB was zeroed or damaged: the row of the disk's shape and media byte
};

struct Layout {
    Bpb bpb;
    BpbSource source = BpbSource::BootSector;
    const Preset* preset = nullptr;  // the row of the disk's shape, when there is one
    DiskShape shape;

    int fatStart() const { return bpb.reservedSectors; }
    int rootStart() const { return bpb.reservedSectors + bpb.fatCount * bpb.sectorsPerFat; }
    int rootSectors() const { return (bpb.rootEntries * 32 + bpb.bytesPerSector - 1) / bpb.bytesPerSector; }
    int dataStart() const { return rootStart() + rootSectors(); }
    int clusterCount() const { return (bpb.totalSectors - dataStart()) / bpb.sectorsPerCluster; }
    int clusterBytes() const { return bpb.sectorsPerCluster * bpb.bytesPerSector; }
    // The first sector of a cluster (2 and above).
    int clusterSector(int cluster) const { return dataStart() + (cluster - 2) * bpb.sectorsPerCluster; }
    // Where logical sector s (from 0) is: by the disk's own shape.
    SectorPlace place(int sector) const;
};

// Finds the FAT12 file system of the disk from the boot sector and the
// first FAT sector only; nullopt when the disk holds none.
std::optional<Layout> detectLayout(DiskSectors& disk);

// The name of the FAT12 layout the disk holds (fat12-640k, fat12-720k,
// fat12-1200k, fat12-1232k, fat12-1440k), or null when it holds none or
// one of no row.
const char* fat12LayoutName(DiskSectors& disk);

}  // namespace fatfs
