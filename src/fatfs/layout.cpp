/*
 * Finds and checks a FAT12 file system's layout on a disk. detectLayout reads the boot sector and
 * uses its BPB only when bpbFits accepts it for the disk's shape. Otherwise it falls back to the
 * preset row matching that shape, provided the first FAT sector starts with that row's media byte
 * and two 0xFF bytes. Layout then turns logical sector numbers into places by the disk's own
 * shape, and encodeBpb writes a BPB back when a disk is formatted.
 */
#include "fatfs/layout.h"

#include <cstdint>
#include <vector>

namespace fatfs {

namespace {

constexpr std::size_t kBpbEnd = 36;
constexpr int kDirectoryEntryLength = 32;
// FAT12 holds at most 4084 clusters; more make it FAT16.
constexpr int kMostClusters = 4084;
constexpr int kMostSectorsPerCluster = 128;
constexpr int kMostFatCopies = 4;
// The FAT of the most clusters FAT12 has takes 6,129 bytes; one four times
// that is no FAT12 FAT.
constexpr std::int64_t kMostFatBytes = 4 * 6144;

// Each row is the cylinder count and a BPB in field order: sector bytes, sectors per cluster,
// reserved sectors, FAT copies, root entries, total sectors, media byte, sectors per FAT, sectors
// per track, heads. For fat12-1232k, 77 cylinders × 2 heads × 8 sectors gives the total of 1,232.
// The root takes 192 × 32 / 1,024 = 6 sectors, so data starts at 1 + 2 × 2 + 6 = 11, leaving 1,221
// clusters.
constexpr Preset kPresets[] = {
    {"fat12-1232k", 77, {1024, 1, 1, 2, 192, 1232, 0xFE, 2, 8, 2}},
    {"fat12-640k", 80, {512, 2, 1, 2, 112, 1280, 0xFB, 2, 8, 2}},
    {"fat12-720k", 80, {512, 2, 1, 2, 112, 1440, 0xF9, 3, 9, 2}},
    {"fat12-1200k", 80, {512, 1, 1, 2, 224, 2400, 0xF9, 7, 15, 2}},
    {"fat12-1440k", 80, {512, 1, 1, 2, 224, 2880, 0xF0, 9, 18, 2}},
};

// Little-endian reads. The span must reach at + 1, or at + 3 for le32.
int le16(std::span<const std::uint8_t> bytes, std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); }

std::int64_t le32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::int64_t>(le16(bytes, at)) | (static_cast<std::int64_t>(le16(bytes, at + 2)) << 16);
}

void store16(std::span<std::uint8_t> bytes, std::size_t at, int value) {
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Zero and negative values are refused, so sectorsPerCluster can safely be used as a divisor once
// this test passes.
bool isPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

std::int64_t diskSectors(const DiskShape& shape) {
    return static_cast<std::int64_t>(shape.cylinders) * shape.heads * shape.sectorsPerTrack;
}

}  // namespace

std::span<const Preset> presets() { return kPresets; }

// Matches sector length, sectors per track, heads and cylinders. No two rows share all four, so at
// most one row matches.
const Preset* presetForShape(const DiskShape& shape) {
    for (const Preset& preset : kPresets) {
        if (preset.cylinders == shape.cylinders && preset.bpb.heads == shape.heads &&
            preset.bpb.sectorsPerTrack == shape.sectorsPerTrack && preset.bpb.bytesPerSector == shape.sectorLength) {
            return &preset;
        }
    }
    return nullptr;
}

Bpb decodeBpb(std::span<const std::uint8_t> boot) {
    Bpb bpb;
    bpb.bytesPerSector = le16(boot, 11);
    bpb.sectorsPerCluster = boot[13];
    bpb.reservedSectors = le16(boot, 14);
    bpb.fatCount = boot[16];
    bpb.rootEntries = le16(boot, 17);
    bpb.totalSectors = le16(boot, 19);
    bpb.media = boot[21];
    bpb.sectorsPerFat = le16(boot, 22);
    bpb.sectorsPerTrack = le16(boot, 24);
    bpb.heads = le16(boot, 26);
    // Only when the 16-bit count is 0 is the 32-bit count at byte 32 read instead.
    if (bpb.totalSectors == 0) {
        // The 32-bit count; a FAT12 disk never needs more than 16 bits, so
        // anything larger is kept out of int range checks by clamping.
        const std::int64_t large = le32(boot, 32);
        bpb.totalSectors = large > 0xFFFFFF ? 0xFFFFFF : static_cast<int>(large);
    }
    return bpb;
}

void encodeBpb(const Bpb& bpb, std::span<std::uint8_t> boot) {
    store16(boot, 11, bpb.bytesPerSector);
    boot[13] = static_cast<std::uint8_t>(bpb.sectorsPerCluster);
    store16(boot, 14, bpb.reservedSectors);
    boot[16] = static_cast<std::uint8_t>(bpb.fatCount);
    store16(boot, 17, bpb.rootEntries);
    store16(boot, 19, bpb.totalSectors);
    boot[21] = static_cast<std::uint8_t>(bpb.media);
    store16(boot, 22, bpb.sectorsPerFat);
    store16(boot, 24, bpb.sectorsPerTrack);
    store16(boot, 26, bpb.heads);
    // Zeroes the hidden sector count and the 32-bit sector count, so they cannot disagree with the
    // 16-bit total written above.
    for (std::size_t at = 28; at < kBpbEnd; ++at) {
        boot[at] = 0;  // hidden sectors and the 32-bit sector count
    }
}

// Every count is checked before the sums below. This keeps the divisors bytesPerSector and
// sectorsPerCluster nonzero.
bool bpbFits(const Bpb& bpb, const DiskShape& shape) {
    if (bpb.bytesPerSector != shape.sectorLength || bpb.bytesPerSector < kDirectoryEntryLength ||
        !isPowerOfTwo(bpb.sectorsPerCluster) || bpb.sectorsPerCluster > kMostSectorsPerCluster ||
        bpb.reservedSectors < 1 || bpb.fatCount < 1 || bpb.fatCount > kMostFatCopies || bpb.rootEntries < 1 ||
        bpb.sectorsPerFat < 1 ||
        static_cast<std::int64_t>(bpb.sectorsPerFat) * bpb.bytesPerSector > kMostFatBytes ||
        bpb.totalSectors < 1 || bpb.totalSectors > diskSectors(shape)) {
        return false;
    }
    // Every count is 16 bits or less, so these sums stay far inside int.
    const std::int64_t rootSectors =
        (static_cast<std::int64_t>(bpb.rootEntries) * kDirectoryEntryLength + bpb.bytesPerSector - 1) /
        bpb.bytesPerSector;
    const std::int64_t dataStart =
        bpb.reservedSectors + static_cast<std::int64_t>(bpb.fatCount) * bpb.sectorsPerFat + rootSectors;
    if (dataStart >= bpb.totalSectors) {
        return false;
    }
    const std::int64_t clusters = (bpb.totalSectors - dataStart) / bpb.sectorsPerCluster;
    // The FAT must hold an entry for every cluster and the two reserved ones.
    const std::int64_t fatEntries = static_cast<std::int64_t>(bpb.sectorsPerFat) * bpb.bytesPerSector * 2 / 3;
    return clusters >= 1 && clusters <= kMostClusters && fatEntries >= clusters + 2;
}

// Logical sectors run through a track, then the next head, then the next cylinder, with records
// numbered from 1. For example, with 9 sectors and 2 heads, sector 20 is cylinder 1, head 0,
// record 3.
SectorPlace Layout::place(int sector) const {
    const int perCylinder = shape.sectorsPerTrack * shape.heads;
    return {sector / perCylinder, (sector / shape.sectorsPerTrack) % shape.heads, sector % shape.sectorsPerTrack + 1};
}

// Tries the boot sector's BPB first, then the row of the disk's shape. The preset is looked up
// either way, so a layout found from the boot sector still carries its shape's row.
std::optional<Layout> detectLayout(DiskSectors& disk) {
    const DiskShape shape = disk.shape();
    if (shape.cylinders < 1 || shape.heads < 1 || shape.sectorsPerTrack < 1 || shape.sectorLength < 128) {
        return std::nullopt;
    }
    Layout layout;
    layout.shape = shape;
    layout.preset = presetForShape(shape);
    std::vector<std::uint8_t> boot(static_cast<std::size_t>(shape.sectorLength));
    // place uses only the shape, so it can find sector 0 before any BPB is known.
    if (disk.read(layout.place(0), boot) == SectorState::Present) {
        layout.bpb = decodeBpb(boot);
        if (bpbFits(layout.bpb, shape)) {
            return layout;
        }
    }
    // A zeroed or damaged BPB: the row of the disk's shape, if the first
    // FAT byte is that row's media byte.
    if (layout.preset == nullptr) {
        return std::nullopt;
    }
    layout.bpb = layout.preset->bpb;
    layout.source = BpbSource::ShapeRow;
    std::vector<std::uint8_t> fat(static_cast<std::size_t>(shape.sectorLength));
    // fatStart comes from the row's BPB here. All three bytes must match, so a zeroed disk of a
    // known shape is not taken for a file system.
    if (disk.read(layout.place(layout.fatStart()), fat) != SectorState::Present || fat[0] != layout.bpb.media ||
        fat[1] != 0xFF || fat[2] != 0xFF) {
        return std::nullopt;
    }
    return layout;
}

// The name comes from the disk's shape, not from the BPB's values. A disk whose BPB fits but whose
// shape has no row gives null.
const char* fat12LayoutName(DiskSectors& disk) {
    const std::optional<Layout> layout = detectLayout(disk);
    return layout && layout->preset != nullptr ? layout->preset->name : nullptr;
}

}  // namespace fatfs
