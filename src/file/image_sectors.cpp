#include "file/image_sectors.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "image/track_search.h"

namespace {

constexpr int kSizeCode256 = 1;
constexpr std::size_t kCopyChunk = 64 * 1024;

int trackIndexOf(int cylinder, int head) { return cylinder * 2 + head; }

bool isIdentityByte(int value) { return value >= 0 && value <= 0xFF; }

}  // namespace

ImageSectors::Located ImageSectors::locate(const basicfs::SectorPlace& place) {
    const int trackIndex = trackIndexOf(place.cylinder, place.head);
    if (!isIdentityByte(place.cylinder) || !isIdentityByte(place.head) || !isIdentityByte(place.record) ||
        place.head > 1 || trackIndex > d88::kLastTrackIndex || !image_.hasTrack(trackIndex)) {
        return {};
    }
    // The first record of this C, H and R under the sector searches' stop
    // rules; one of another size code is a sector of another size.
    TrackWalk walk = image_.trackWalk(trackIndex);
    RecordHeader record;
    while (walk.next(record) && !endsBefore(record)) {
        if (record.id.cylinder == place.cylinder && record.id.head == place.head &&
            record.id.sectorNumber == place.record) {
            if (record.id.sizeCode != kSizeCode256 ||
                record.dataLength != static_cast<std::int32_t>(basicfs::kSectorLength)) {
                return {basicfs::SectorState::OtherSize, 0};
            }
            const DiskDataArea area = image_.dataArea();
            const std::int64_t end = record.dataPosition() + static_cast<std::int64_t>(basicfs::kSectorLength);
            if (!area.holds(record.dataPosition(), static_cast<std::int64_t>(basicfs::kSectorLength)) ||
                end > image_.currentFileLength()) {
                return {};
            }
            return {basicfs::SectorState::Present, record.dataPosition()};
        }
        if (endsAfter(record, walk.taken())) {
            break;
        }
    }
    return {};
}

basicfs::SectorState ImageSectors::read(const basicfs::SectorPlace& place, basicfs::SectorBytes& bytes) {
    const Located located = locate(place);
    if (located.state != basicfs::SectorState::Present) {
        return located.state;
    }
    if (const auto changed = changes_.find(located.position); changed != changes_.end()) {
        bytes = changed->second;
        return basicfs::SectorState::Present;
    }
    const SectorAddress address{trackIndexOf(place.cylinder, place.head), place.cylinder, place.head, place.record,
                                kSizeCode256};
    const auto length = static_cast<std::int32_t>(basicfs::kSectorLength);
    return image_.readSector(address, bytes.data(), length) == length ? basicfs::SectorState::Present
                                                                      : basicfs::SectorState::Missing;
}

bool ImageSectors::write(const basicfs::SectorPlace& place, const basicfs::SectorBytes& bytes) {
    const Located located = locate(place);
    if (located.state != basicfs::SectorState::Present) {
        return false;
    }
    changes_[located.position] = bytes;
    return true;
}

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
    auto change = sectors.changes_.begin();
    bool copied = true;
    while (true) {
        const std::size_t length = std::fread(chunk.data(), 1, chunk.size(), source);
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
        while (change != sectors.changes_.end() &&
               change->first + static_cast<std::int64_t>(basicfs::kSectorLength) <= chunkEnd) {
            ++change;
        }
        if (!output.write(chunk.data(), length)) {
            break;
        }
        position = chunkEnd;
    }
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
