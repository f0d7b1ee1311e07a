/*
 * Serves the FAT12 layer's sector reads and writes from one disk of a D88 image. locate turns a
 * cylinder/head/record place into the byte position of that record's data, using trackRecords.
 * trackRecords walks a track the first time it is asked and caches one Found per record number in
 * tracks_. read returns bytes pending in changes_ for that position, and otherwise reads the file
 * with pread through its own read-only descriptor. write only stores bytes in changes_, keyed by
 * position. shape derives geometry from track 0's first record and from which tracks exist.
 */
#include "file/fat_image_sectors.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "fatfs/layout.h"
#include "image/track_search.h"

namespace {

// Size code 7 means 128 << 7 = 16384 bytes. Larger codes are not taken as lengths.
constexpr int kLargestSizeCode = 7;  // 16 KiB

// Heads interleave, so cylinder 3 head 1 is track 7.
int trackIndexOf(int cylinder, int head) { return cylinder * 2 + head; }

std::int64_t lengthOfSizeCode(int sizeCode) { return std::int64_t{128} << sizeCode; }

}  // namespace

FatImageSectors::FatImageSectors(D88Image& image, const char* path)
    : image_(image), descriptor_(::open(path, O_RDONLY | O_CLOEXEC)) {}

FatImageSectors::~FatImageSectors() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

const std::vector<FatImageSectors::Found>& FatImageSectors::trackRecords(int trackIndex) {
    const auto known = tracks_.find(trackIndex);
    if (known != tracks_.end()) {
        return known->second;
    }
    // The list is created before the walk, so a track missing from the image is cached as empty
    // and not looked up again.
    std::vector<Found>& found = tracks_[trackIndex];
    if (!image_.hasTrack(trackIndex)) {
        return found;
    }
    const int cylinder = trackIndex / 2;
    const int head = trackIndex % 2;
    const DiskDataArea area = image_.dataArea();
    // The sector searches' stop rules; a record whose size code or data
    // length is not the sector length asked for is a sector of another size.
    TrackWalk walk = image_.trackWalk(trackIndex);
    RecordHeader record;
    while (walk.next(record) && !endsBefore(record)) {
        const int number = record.id.sectorNumber;
        // Only the first record with each sector number counts; later duplicates on the track are
        // ignored.
        const bool seen =
            std::any_of(found.begin(), found.end(), [number](const Found& f) { return f.record == number; });
        // A record whose ID carries another cylinder or head is not a sector of this place.
        if (record.id.cylinder == cylinder && record.id.head == head && !seen) {
            // The size code and the data length must agree. For example, code 2 means 512, so a
            // 512-byte record is taken, while a 256-byte one gets -1 and locate reports OtherSize.
            const std::int64_t length =
                record.id.sizeCode <= kLargestSizeCode && lengthOfSizeCode(record.id.sizeCode) == record.dataLength
                    ? record.dataLength
                    : -1;
            // The position becomes -1 when the data does not lie wholly in the disk's data area or
            // runs past the file's current end.
            const bool held = length > 0 && area.holds(record.dataPosition(), length) &&
                              record.dataPosition() + length <= image_.currentFileLength();
            found.push_back({number, held ? record.dataPosition() : -1, length});
        }
        if (endsAfter(record, walk.taken())) {
            break;
        }
    }
    return found;
}

fatfs::SectorState FatImageSectors::locate(const fatfs::SectorPlace& place, std::size_t length,
                                           std::int64_t& position) {
    const int trackIndex = trackIndexOf(place.cylinder, place.head);
    // A negative cylinder, a head other than 0 or 1, or a track past the last index has no sector.
    if (place.cylinder < 0 || place.head < 0 || place.head > 1 || trackIndex > d88::kLastTrackIndex) {
        return fatfs::SectorState::Missing;
    }
    for (const Found& found : trackRecords(trackIndex)) {
        if (found.record == place.record) {
            // A size mismatch is reported before presence, so a wrong-sized record is OtherSize
            // even if its data is missing.
            if (found.length != static_cast<std::int64_t>(length)) {
                return fatfs::SectorState::OtherSize;
            }
            position = found.position;
            return found.position < 0 ? fatfs::SectorState::Missing : fatfs::SectorState::Present;
        }
    }
    return fatfs::SectorState::Missing;
}

fatfs::SectorState FatImageSectors::read(const fatfs::SectorPlace& place, std::span<std::uint8_t> bytes) {
    std::int64_t position = 0;
    const fatfs::SectorState state = locate(place, bytes.size(), position);
    if (state != fatfs::SectorState::Present) {
        return state;
    }
    // Bytes written earlier in the run win over the file, so reads after a write see the new data.
    if (const auto changed = changes_.find(position); changed != changes_.end()) {
        std::copy(changed->second.begin(), changed->second.end(), bytes.begin());
        return fatfs::SectorState::Present;
    }
    // Having no descriptor, or a short or failed read, makes the sector Missing.
    const ssize_t length = descriptor_ < 0 ? -1 : ::pread(descriptor_, bytes.data(), bytes.size(), position);
    return length == static_cast<ssize_t>(bytes.size()) ? fatfs::SectorState::Present : fatfs::SectorState::Missing;
}

bool FatImageSectors::write(const fatfs::SectorPlace& place, std::span<const std::uint8_t> bytes) {
    std::int64_t position = 0;
    // Only a sector that is present at the requested length can be written. A repeated write to
    // the same position replaces the earlier bytes.
    if (locate(place, bytes.size(), position) != fatfs::SectorState::Present) {
        return false;
    }
    changes_[position].assign(bytes.begin(), bytes.end());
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
    // The record's count field gives the sectors per track, and its size code gives the sector
    // length.
    shape.sectorsPerTrack = record.count;
    shape.sectorLength = static_cast<int>(lengthOfSizeCode(record.id.sizeCode));
    shape.heads = image_.hasTrack(1) ? 2 : 1;
    // The cylinder count is one past the highest cylinder with a head-0 track, so gaps below it
    // are counted too.
    for (int cylinder = 0; trackIndexOf(cylinder, 0) <= d88::kLastTrackIndex; ++cylinder) {
        if (image_.hasTrack(trackIndexOf(cylinder, 0))) {
            shape.cylinders = cylinder + 1;
        }
    }
    return shape;
}

const char* fat12LayoutOfDisk(D88Image& image, const char* path) {
    FatImageSectors sectors(image, path);
    return fatfs::fat12LayoutName(sectors);
}
