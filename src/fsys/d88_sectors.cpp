/*
 * Finds a D88 image's sectors by cylinder, head and record number, and reads them with pread on a
 * descriptor of its own. Writes never touch the file: they are kept in changes_, keyed by file
 * position, and read returns them before the file's bytes. Each track's usable records are found
 * once by walking the track and are cached in tracks_. Every read and write first goes through
 * locate.
 */
#include "fsys/d88_sectors.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "image/track_search.h"

namespace {

// The track index of C/H; -1 outside the track table.
int trackIndexOf(int cylinder, int head) {
    // The index is cylinder × 2 + head; for example, C3 H1 gives 7.
    if (cylinder < 0 || head < 0 || head > 1 || cylinder > d88::kLastTrackIndex / 2) {
        return -1;
    }
    const int index = cylinder * 2 + head;
    return index <= d88::kLastTrackIndex ? index : -1;
}

std::int64_t nominalLength(const RecordHeader& record) {
    if (record.id.sizeCode > D88Sectors::kLargestSizeCode) {
        return -1;
    }
    // The length is 128 << N, so N = 1 gives 256. A record whose stored data length differs from
    // this gets -1.
    const std::int64_t length = std::int64_t{128} << record.id.sizeCode;
    return length == record.dataLength ? length : -1;
}

}  // namespace

D88Sectors::D88Sectors(D88Image& image, const char* path)
    : image_(image), descriptor_(::open(path, O_RDONLY | O_CLOEXEC)) {}

D88Sectors::~D88Sectors() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

bool D88Sectors::hasTrack(int cylinder, int head) const {
    const int index = trackIndexOf(cylinder, head);
    return index >= 0 && image_.hasTrack(index);
}

bool D88Sectors::firstRecord(int cylinder, int head, RecordHeader& record) {
    if (!hasTrack(cylinder, head)) {
        return false;
    }
    TrackWalk walk = image_.trackWalk(trackIndexOf(cylinder, head));
    return walk.next(record);
}

const std::vector<D88Sectors::Found>& D88Sectors::trackRecords(int trackIndex) {
    const auto known = tracks_.find(trackIndex);
    if (known != tracks_.end()) {
        return known->second;
    }
    // The entry is created before the walk, so a track that is absent is also cached, as an empty
    // list.
    std::vector<Found>& found = tracks_[trackIndex];
    if (!image_.hasTrack(trackIndex)) {
        return found;
    }
    const int cylinder = trackIndex / 2;
    const int head = trackIndex % 2;
    const DiskDataArea area = image_.dataArea();
    TrackWalk walk = image_.trackWalk(trackIndex);
    RecordHeader record;
    while (walk.next(record) && !endsBefore(record)) {
        const int number = record.id.sectorNumber;
        const bool seen =
            std::any_of(found.begin(), found.end(), [number](const Found& f) { return f.record == number; });
        // Records claiming another cylinder or head are skipped. Only the first record with a
        // given number is kept.
        if (record.id.cylinder == cylinder && record.id.head == head && !seen) {
            const std::int64_t length = nominalLength(record);
            // The data is usable only if its nominal length is known, it lies inside the data area
            // and it ends within the current file; otherwise the position is stored as -1.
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

SectorState D88Sectors::locate(const SectorPlace& place, std::size_t length, std::int64_t& position) {
    const int trackIndex = trackIndexOf(place.cylinder, place.head);
    if (trackIndex < 0) {
        return SectorState::Missing;
    }
    for (const Found& found : trackRecords(trackIndex)) {
        if (found.record == place.record) {
            // A size mismatch is reported as OtherSize even when the data position is unusable.
            if (found.length != static_cast<std::int64_t>(length)) {
                return SectorState::OtherSize;
            }
            position = found.position;
            return found.position < 0 ? SectorState::Missing : SectorState::Present;
        }
    }
    return SectorState::Missing;
}

SectorState D88Sectors::read(const SectorPlace& place, std::span<std::uint8_t> bytes) {
    std::int64_t position = 0;
    const SectorState state = locate(place, bytes.size(), position);
    if (state != SectorState::Present) {
        return state;
    }
    // A change written earlier replaces the file's bytes for this sector.
    if (const auto changed = changes_.find(position); changed != changes_.end()) {
        std::copy(changed->second.begin(), changed->second.end(), bytes.begin());
        return SectorState::Present;
    }
    // When there is no descriptor or the read is short, the sector reads as Missing.
    const ssize_t length = descriptor_ < 0 ? -1 : ::pread(descriptor_, bytes.data(), bytes.size(), position);
    return length == static_cast<ssize_t>(bytes.size()) ? SectorState::Present : SectorState::Missing;
}

bool D88Sectors::write(const SectorPlace& place, std::span<const std::uint8_t> bytes) {
    std::int64_t position = 0;
    if (locate(place, bytes.size(), position) != SectorState::Present) {
        return false;
    }
    // Only a Present sector of the matching size takes a write. Writing it again replaces the
    // earlier change at the same position.
    changes_[position].assign(bytes.begin(), bytes.end());
    return true;
}
