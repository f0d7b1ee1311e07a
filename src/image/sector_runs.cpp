#include "image/sector_runs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "image/d88_image.h"

namespace {

// Stepping is done wide, so that no starting value can overflow; a value
// outside the 32-bit range matches nothing, and neither does -1.
struct RunPosition {
    std::int64_t trackIndex;
    std::int64_t cylinder;
    std::int64_t head;
    std::int64_t sectorNumber;
};

std::int32_t narrow(std::int64_t value) {
    const bool fits = value >= std::numeric_limits<std::int32_t>::min() &&
                      value <= std::numeric_limits<std::int32_t>::max();
    return fits ? static_cast<std::int32_t>(value) : -1;
}

// 128 << N, or the bytes still to move if they are fewer. A size code whose
// nominal length does not fit a positive signed 32-bit number (or a negative
// one, which no sector carries) takes all the bytes still to move.
std::int32_t transferSize(std::int32_t sizeCode, std::int32_t remaining) {
    if (sizeCode < 0 || sizeCode > d88::kLargestFittingSizeCode) {
        return remaining;
    }
    return std::min(d88::sectorLength(sizeCode), remaining);
}

// Moves to the next track: the other head, then the next cylinder; or the
// next cylinder alone on single-sided media.
void stepToNextTrack(RunPosition& position, bool doubleSided) {
    if (doubleSided) {
        ++position.trackIndex;
        if (position.head == 0) {
            position.head = 1;
        } else {
            position.head = 0;
            ++position.cylinder;
        }
    } else {
        position.trackIndex += 2;
        ++position.cylinder;
    }
}

// Moves to the next sector position; returns whether the run left the track.
bool stepToNextSector(RunPosition& position, const RunSettings& settings) {
    if (position.sectorNumber != settings.lastSector) {
        ++position.sectorNumber;
        return false;
    }
    stepToNextTrack(position, settings.doubleSided);
    position.sectorNumber = settings.firstSector;
    return true;
}

// A sector number above both the last sector and every storable one never
// leaves its track and never matches again.
bool stuckOnTrack(const RunPosition& position, std::int32_t lastSector) {
    return position.sectorNumber > lastSector && position.sectorNumber > std::numeric_limits<std::uint8_t>::max();
}

}  // namespace

std::int32_t runInDriveOrder(const SectorAddress& start, std::int32_t length, const RunSettings& settings,
                             const SectorMove& move) {
    RunPosition position{start.trackIndex, start.cylinder, start.head, start.sectorNumber};
    // Beyond the track table nothing can be found, so a run stops there too.
    const std::int64_t lastTrack = std::min(settings.lastTrackIndex, d88::kLastTrackIndex);
    std::int32_t total = 0;
    while (total < length) {
        const std::int32_t limit = transferSize(start.sizeCode, length - total);
        const SectorAddress at{narrow(position.trackIndex), narrow(position.cylinder), narrow(position.head),
                               narrow(position.sectorNumber), start.sizeCode};
        const std::int32_t moved = move(at, total, limit);
        if (moved < 0) {
            break;
        }
        total += moved;
        if (total >= length) {
            break;
        }
        const bool leftTrack = stepToNextSector(position, settings);
        if (leftTrack ? position.trackIndex > lastTrack : stuckOnTrack(position, settings.lastSector)) {
            break;
        }
    }
    return total;
}

// A run walks each track once, when it enters it (track_search.h); the
// answers live as long as the run.
D88Image::RunScope::RunScope(D88Image& image) : image_(image) {
    image_.runTrack.clear();
    image_.inRun = true;
}

D88Image::RunScope::~RunScope() {
    image_.inRun = false;
    image_.runTrack.clear();
}

RunSettings D88Image::runSettings(std::int32_t lastTrack) const {
    return {firstSector, lastSector, lastTrack, doubleSided};
}

std::int32_t D88Image::writeSectors(const SectorAddress& start, const std::uint8_t* source, std::int32_t length) {
    const RunScope run(*this);
    return runInDriveOrder(start, length, runSettings(lastTrackIndex),
                           [&](const SectorAddress& at, std::int32_t offset, std::int32_t limit) {
                               return writeShare(pasteShare(at, limit), source + offset);
                           });
}

// Each share is the one writeSector would write (pasteShare).
std::int32_t D88Image::readSectorsAsPasted(const SectorAddress& start, const SectorSink& sink, std::int32_t length) {
    const RunScope run(*this);
    std::array<std::uint8_t, std::numeric_limits<std::uint16_t>::max()> sector;
    return runInDriveOrder(start, length, runSettings(lastTrackIndex),
                           [&](const SectorAddress& at, std::int32_t, std::int32_t limit) {
                               const RecordData share = pasteShare(at, limit);
                               if (share.length <= 0) {
                                   return 0;
                               }
                               const auto size = static_cast<std::size_t>(share.length);
                               if (window.read(share.position, sector.data(), size) != size ||
                                   !sink(sector.data(), share.length)) {
                                   return -1;
                               }
                               return share.length;
                           });
}

std::int32_t D88Image::readSectors(const SectorAddress& start, std::uint8_t* destination, std::int32_t length) {
    std::int32_t total = 0;
    const SectorSink copy = [destination, &total](const std::uint8_t* bytes, std::int32_t count) {
        std::memcpy(destination + total, bytes, static_cast<std::size_t>(count));
        total += count;
        return true;
    };
    return readSectors(start, copy, length);
}

// Every position must give its whole share; the first that does not ends
// the run.
std::int32_t D88Image::readSectors(const SectorAddress& start, const SectorSink& sink, std::int32_t length) {
    const RunScope run(*this);
    // No record holds more data than its 16-bit length field names, so a
    // larger share is never read whole.
    std::array<std::uint8_t, std::numeric_limits<std::uint16_t>::max()> sector;
    return runInDriveOrder(start, length, runSettings(d88::kLastTrackIndex),
                           [&](const SectorAddress& at, std::int32_t, std::int32_t size) {
                               if (size > static_cast<std::int32_t>(sector.size()) ||
                                   readSector(at, sector.data(), size) < size || !sink(sector.data(), size)) {
                                   return -1;
                               }
                               return size;
                           });
}
