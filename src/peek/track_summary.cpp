#include "peek/track_summary.h"

#include <algorithm>

namespace {

// How a walk under the search stop rules ended.
enum class WalkEnd { CountZero, Counted, EndOfFile, Cap };

TrackSummary judgeTrack(const RecordsSummary& records, WalkEnd end, std::int32_t trackIndex) {
    const int cylinder = trackIndex / 2;
    const int head = trackIndex % 2;
    TrackSummary summary;
    summary.walked = records;
    const bool any = records.records > 0;
    // In a sound track every record carries the number of records listed.
    summary.countDisagrees = end == WalkEnd::CountZero ||
                             (any && !(records.countsEqual && records.firstCount == records.records));
    summary.outOfOrder = any && !records.rising;
    summary.cylinderDiffers = any && (records.lowestCylinder != cylinder || records.highestCylinder != cylinder);
    summary.headDiffers = any && (records.lowestHead != head || records.highestHead != head);
    summary.lengthDisagrees = records.lengthDisagrees;
    summary.outsideDisk = records.outsideDisk;
    summary.cutByEndOfFile = records.cutByEndOfFile || end == WalkEnd::EndOfFile;
    summary.capped = end == WalkEnd::Cap;
    return summary;
}

// One capped walk, ending where a sector search ends.
TrackSummary summarizeTrack(D88Image& image, std::int32_t trackIndex, const RecordsSummary::Bounds& bounds) {
    RecordsSummary records;
    TrackWalk walk = image.trackWalk(trackIndex);
    RecordHeader record;
    WalkEnd end = WalkEnd::EndOfFile;
    for (;;) {
        if (!walk.next(record)) {
            end = walk.stop() == WalkStop::Cap ? WalkEnd::Cap : WalkEnd::EndOfFile;
            break;
        }
        if (endsBefore(record)) {
            end = WalkEnd::CountZero;
            break;
        }
        records.add(record, bounds);
        if (endsAfter(record, walk.taken())) {
            end = WalkEnd::Counted;
            break;
        }
    }
    return judgeTrack(records, end, trackIndex);
}

}  // namespace

void SmallestValues::insert(std::int32_t value) {
    lastAdded = value;
    auto* end = values.begin() + size;
    auto* at = std::lower_bound(values.begin(), end, value);
    if (at != end && *at == value) {
        return;
    }
    if (size < kKept) {
        ++size;
    } else if (at == end) {
        return;
    }
    std::copy_backward(at, values.begin() + size - 1, values.begin() + size);
    *at = value;
}

std::vector<TrackSummary> summarizeTracks(D88Image& image) {
    const RecordsSummary::Bounds bounds{image.dataArea(), image.currentFileLength()};
    std::vector<TrackSummary> tracks(d88::kTrackTableEntries);
    for (std::int32_t index = 0; index < d88::kTrackTableEntries; ++index) {
        if (image.hasTrack(index)) {
            tracks[static_cast<std::size_t>(index)] = summarizeTrack(image, index, bounds);
        }
    }
    return tracks;
}
