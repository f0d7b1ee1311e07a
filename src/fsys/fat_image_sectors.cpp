/*
 * Lets the FAT12 layer use a D88 disk: reads and writes pass straight through to D88Sectors, and
 * shape() takes the geometry from the image's tracks. fat12LayoutOfDisk wraps the image this way
 * for the layout check.
 */
#include "fsys/fat_image_sectors.h"

#include "fatfs/layout.h"

fatfs::SectorState FatImageSectors::read(const fatfs::SectorPlace& place, std::span<std::uint8_t> bytes) {
    return sectors_.read(place, bytes);
}

bool FatImageSectors::write(const fatfs::SectorPlace& place, std::span<const std::uint8_t> bytes) {
    return sectors_.write(place, bytes);
}

// The sectors of track 0, the sides imaged, and the cylinders up to the
// last track of head 0.
fatfs::DiskShape FatImageSectors::shape() {
    fatfs::DiskShape shape;
    RecordHeader record;
    // A size code above 7 leaves the shape default-constructed rather than shifting 128 too far.
    if (!sectors_.firstRecord(0, 0, record) || record.id.sizeCode > D88Sectors::kLargestSizeCode) {
        return shape;
    }
    shape.sectorsPerTrack = record.count;
    shape.sectorLength = 128 << record.id.sizeCode;
    shape.heads = sectors_.hasTrack(0, 1) ? 2 : 1;
    for (int cylinder = 0; cylinder * 2 <= d88::kLastTrackIndex; ++cylinder) {
        if (sectors_.hasTrack(cylinder, 0)) {
            // The highest cylinder with a head-0 track sets the count, gaps included: a last such
            // track at cylinder 39 gives 40.
            shape.cylinders = cylinder + 1;
        }
    }
    return shape;
}

const char* fat12LayoutOfDisk(D88Image& image, const char* path) {
    FatImageSectors sectors(image, path);
    return fatfs::fat12LayoutName(sectors);
}
