#include "file/fat_image_sectors.h"

#include <algorithm>

#include "fatfs/layout.h"
#include "image/track_search.h"

namespace {

constexpr int kLargestSizeCode = 7;  // 16 KiB, the largest a sector length field of the FAT can name

int trackIndexOf(int cylinder, int head) { return cylinder * 2 + head; }

bool isIdentityByte(int value) { return value >= 0 && value <= 0xFF; }

std::int64_t lengthOfSizeCode(int sizeCode) { return std::int64_t{128} << sizeCode; }

}  // namespace

FatImageSectors::Located FatImageSectors::locate(const fatfs::SectorPlace& place, std::size_t length) {
    const int trackIndex = trackIndexOf(place.cylinder, place.head);
    if (!isIdentityByte(place.cylinder) || !isIdentityByte(place.head) || !isIdentityByte(place.record) ||
        place.head > 1 || trackIndex > d88::kLastTrackIndex || !image_.hasTrack(trackIndex)) {
        return {};
    }
    // The first record of this C, H and R under the sector searches' stop
    // rules; one of another length is a sector of another size.
    TrackWalk walk = image_.trackWalk(trackIndex);
    RecordHeader record;
    const auto wanted = static_cast<std::int64_t>(length);
    while (walk.next(record) && !endsBefore(record)) {
        if (record.id.cylinder == place.cylinder && record.id.head == place.head &&
            record.id.sectorNumber == place.record) {
            if (record.id.sizeCode > kLargestSizeCode || lengthOfSizeCode(record.id.sizeCode) != wanted ||
                record.dataLength != wanted) {
                return {fatfs::SectorState::OtherSize, 0, 0};
            }
            const DiskDataArea area = image_.dataArea();
            if (!area.holds(record.dataPosition(), wanted) || record.dataPosition() + wanted > image_.currentFileLength()) {
                return {};
            }
            return {fatfs::SectorState::Present, record.dataPosition(), record.id.sizeCode};
        }
        if (endsAfter(record, walk.taken())) {
            break;
        }
    }
    return {};
}

fatfs::SectorState FatImageSectors::read(const fatfs::SectorPlace& place, std::span<std::uint8_t> bytes) {
    const Located located = locate(place, bytes.size());
    if (located.state != fatfs::SectorState::Present) {
        return located.state;
    }
    if (const auto changed = changes_.find(located.position); changed != changes_.end()) {
        std::copy(changed->second.begin(), changed->second.end(), bytes.begin());
        return fatfs::SectorState::Present;
    }
    const SectorAddress address{trackIndexOf(place.cylinder, place.head), place.cylinder, place.head, place.record,
                                located.sizeCode};
    const auto length = static_cast<std::int32_t>(bytes.size());
    return image_.readSector(address, bytes.data(), length) == length ? fatfs::SectorState::Present
                                                                       : fatfs::SectorState::Missing;
}

bool FatImageSectors::write(const fatfs::SectorPlace& place, std::span<const std::uint8_t> bytes) {
    const Located located = locate(place, bytes.size());
    if (located.state != fatfs::SectorState::Present) {
        return false;
    }
    changes_[located.position].assign(bytes.begin(), bytes.end());
    return true;
}

fatfs::DiskShape FatImageSectors::shape() {
    fatfs::DiskShape shape;
    if (!image_.hasTrack(0)) {
        return shape;
    }
    TrackWalk walk = image_.trackWalk(0);
    RecordHeader record;
    if (!walk.next(record) || record.id.sizeCode > kLargestSizeCode) {
        return shape;
    }
    shape.sectorsPerTrack = record.count;
    shape.sectorLength = static_cast<int>(lengthOfSizeCode(record.id.sizeCode));
    shape.heads = image_.hasTrack(1) ? 2 : 1;
    for (int cylinder = 0; trackIndexOf(cylinder, 0) <= d88::kLastTrackIndex; ++cylinder) {
        if (image_.hasTrack(trackIndexOf(cylinder, 0))) {
            shape.cylinders = cylinder + 1;
        }
    }
    return shape;
}

const char* fat12LayoutOfDisk(D88Image& image) {
    FatImageSectors sectors(image);
    return fatfs::fat12LayoutName(sectors);
}
