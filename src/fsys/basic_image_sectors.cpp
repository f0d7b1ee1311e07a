/*
 * Passes sector reads and writes straight to D88Sectors. A track's shape comes from its first
 * record's count and size code, or is an empty shape when the track has no record.
 */
#include "fsys/basic_image_sectors.h"

basicfs::SectorState BasicImageSectors::read(const basicfs::SectorPlace& place, basicfs::SectorBytes& bytes) {
    return sectors_.read(place, bytes);
}

bool BasicImageSectors::write(const basicfs::SectorPlace& place, const basicfs::SectorBytes& bytes) {
    return sectors_.write(place, bytes);
}

basicfs::TrackShape BasicImageSectors::trackShape(int cylinder, int head) {
    RecordHeader record;
    if (!sectors_.firstRecord(cylinder, head, record)) {
        return {};
    }
    return {true, record.count, record.id.sizeCode};
}
