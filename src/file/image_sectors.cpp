/*
 * Gives the file system layer access by C/H/R to the sectors of the disk selected in a D88Image.
 * Each track is walked once through the image to find where each record's data lies, and that list
 * is kept. Reads fetch data from the file by position with pread, while writes only go into an
 * in-memory map keyed by data position. writeChangedCopy() later streams the whole image into a
 * replacement file with those sectors overlaid, so the image file changes only when that copy
 * commits. The image must stay on the same disk for the object's life.
 */
#include "file/image_sectors.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "image/track_search.h"

namespace {

// Size code 1 is the FDC's 256-byte sector (128 << 1), the only size treated as readable here.
constexpr int kSizeCode256 = 1;
constexpr std::size_t kCopyChunk = 64 * 1024;

// Two heads per cylinder: C 3 H 1 is track index 7.
int trackIndexOf(int cylinder, int head) { return cylinder * 2 + head; }

}  // namespace

ImageSectors::ImageSectors(D88Image& image, const char* path)
    : image_(image), descriptor_(::open(path, O_RDONLY | O_CLOEXEC)) {}

ImageSectors::~ImageSectors() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

const std::vector<ImageSectors::Found>& ImageSectors::trackRecords(int trackIndex) {
    const auto known = tracks_.find(trackIndex);
    if (known != tracks_.end()) {
        return known->second;
    }
    // The entry is made before the walk, so a track absent from the image is also cached, as an
    // empty list.
    std::vector<Found>& found = tracks_[trackIndex];
    if (!image_.hasTrack(trackIndex)) {
        return found;
    }
    const int cylinder = trackIndex / 2;
    const int head = trackIndex % 2;
    const DiskDataArea area = image_.dataArea();
    // The sector searches' stop rules; a record of another size code is a
    // sector of another size.
    TrackWalk walk = image_.trackWalk(trackIndex);
    RecordHeader record;
    while (walk.next(record) && !endsBefore(record)) {
        const int number = record.id.sectorNumber;
        // Only the first record of each R with the track's own C and H is kept; later duplicates
        // and records with other C/H values are skipped.
        const bool seen = std::any_of(found.begin(), found.end(), [number](const Found& f) { return f.record == number; });
        if (record.id.cylinder == cylinder && record.id.head == head && !seen) {
            Located where;
            const auto length = static_cast<std::int64_t>(basicfs::kSectorLength);
            // A record with size code 1 but a data length of 128 is OtherSize. A 256-byte record
            // is Present only if its data lies inside the disk's area and inside the file's
            // current length; otherwise it stays Missing.
            if (record.id.sizeCode != kSizeCode256 || record.dataLength != length) {
                where.state = basicfs::SectorState::OtherSize;
            } else if (area.holds(record.dataPosition(), length) &&
                       record.dataPosition() + length <= image_.currentFileLength()) {
                where = {basicfs::SectorState::Present, record.dataPosition()};
            }
            found.push_back({number, where});
        }
        if (endsAfter(record, walk.taken())) {
            break;
        }
    }
    return found;
}

ImageSectors::Located ImageSectors::locate(const basicfs::SectorPlace& place) {
    const int trackIndex = trackIndexOf(place.cylinder, place.head);
    // The head must be 0 or 1 and the track index within the D88 track table; anything else is
    // Missing without a walk.
    if (place.cylinder < 0 || place.head < 0 || place.head > 1 || trackIndex > d88::kLastTrackIndex) {
        return {};
    }
    for (const Found& found : trackRecords(trackIndex)) {
        if (found.record == place.record) {
            return found.where;
        }
    }
    return {};
}

basicfs::SectorState ImageSectors::read(const basicfs::SectorPlace& place, basicfs::SectorBytes& bytes) {
    const Located located = locate(place);
    if (located.state != basicfs::SectorState::Present) {
        return located.state;
    }
    // A sector written earlier in the run is read from the held changes, so later reads see
    // earlier writes.
    if (const auto changed = changes_.find(located.position); changed != changes_.end()) {
        bytes = changed->second;
        return basicfs::SectorState::Present;
    }
    // No descriptor, or a short pread, is reported as Missing.
    const ssize_t length = descriptor_ < 0 ? -1 : ::pread(descriptor_, bytes.data(), bytes.size(), located.position);
    return length == static_cast<ssize_t>(bytes.size()) ? basicfs::SectorState::Present
                                                        : basicfs::SectorState::Missing;
}

bool ImageSectors::write(const basicfs::SectorPlace& place, const basicfs::SectorBytes& bytes) {
    const Located located = locate(place);
    // Only a Present sector accepts a write. Missing and OtherSize sectors return false, and the
    // file itself is never touched here.
    if (located.state != basicfs::SectorState::Present) {
        return false;
    }
    changes_[located.position] = bytes;
    return true;
}

// The shape comes from the track's first record, taking its sector count and size code. An absent
// or empty track, or a head above 1, gives a default shape.
basicfs::TrackShape ImageSectors::trackShape(int cylinder, int head) {
    const int trackIndex = trackIndexOf(cylinder, head);
    if (head > 1 || trackIndex > d88::kLastTrackIndex || !image_.hasTrack(trackIndex)) {
        return {};
    }
    TrackWalk walk = image_.trackWalk(trackIndex);
    RecordHeader record;
    if (!walk.next(record)) {
        return {};
    }
    return {true, record.count, record.id.sizeCode};
}

bool writeChangedCopy(const char* imagePath, ImageSectors& sectors, FileError& error) {
    std::FILE* source = std::fopen(imagePath, "rb");
    if (source == nullptr) {
        error = {errno, {}};
        return false;
    }
    ReplacementFile output;
    if (!output.begin(imagePath)) {
        error = output.error();
        std::fclose(source);
        return false;
    }
    std::vector<std::uint8_t> chunk(kCopyChunk);
    std::int64_t position = 0;
    // The map is ordered by position, so one iterator moves forward through the changes as the
    // chunks advance.
    auto change = sectors.changes_.begin();
    bool copied = true;
    while (true) {
        const std::size_t length = std::fread(chunk.data(), 1, chunk.size(), source);
        // A zero-length read ends the copy; ferror tells end of file from a read failure.
        if (length == 0) {
            copied = std::ferror(source) == 0;
            break;
        }
        const std::int64_t chunkEnd = position + static_cast<std::int64_t>(length);
        // A sector may straddle two chunks: each chunk takes its part.
        for (auto it = change; it != sectors.changes_.end() && it->first < chunkEnd; ++it) {
            const std::int64_t sectorEnd = it->first + static_cast<std::int64_t>(basicfs::kSectorLength);
            const std::int64_t from = std::max(it->first, position);
            const std::int64_t to = std::min(sectorEnd, chunkEnd);
            if (from < to) {
                std::copy(it->second.begin() + (from - it->first), it->second.begin() + (to - it->first),
                          chunk.begin() + (from - position));
            }
        }
        // Only changes lying wholly before the chunk's end are passed, so a straddling sector is
        // seen again by the next chunk.
        while (change != sectors.changes_.end() &&
               change->first + static_cast<std::int64_t>(basicfs::kSectorLength) <= chunkEnd) {
            ++change;
        }
        if (!output.write(chunk.data(), length)) {
            break;
        }
        position = chunkEnd;
    }
    // The read error is kept before fclose. abandon() then drops the temporary file and leaves the
    // image as it was.
    const int readError = errno;
    std::fclose(source);
    if (!copied) {
        output.abandon();
        error = {readError, {}};
        return false;
    }
    if (!output.commit()) {
        error = output.error();
        return false;
    }
    return true;
}
