#include "peek/track_summary.h"

#include <algorithm>

namespace {

TrackSummary judgeTrack(const SweptWalk<RecordsSummary>& walk, std::int32_t trackIndex) {
    const int cylinder = trackIndex / 2;
    const int head = trackIndex % 2;
    const RecordsSummary& records = walk.summary;
    TrackSummary summary;
    summary.walked = records;
    const bool any = records.records > 0;
    // In a sound track every record carries the number of records listed.
    summary.countDisagrees = walk.end == WalkEnd::CountZero ||
                             (any && !(records.countsEqual && records.firstCount == records.records));
    summary.outOfOrder = any && !records.rising;
    summary.cylinderDiffers = any && (records.lowestCylinder != cylinder || records.highestCylinder != cylinder);
    summary.headDiffers = any && (records.lowestHead != head || records.highestHead != head);
    summary.lengthDisagrees = records.lengthDisagrees;
    summary.outsideDisk = records.outsideDisk;
    summary.cutByEndOfFile = records.cutByEndOfFile || walk.end == WalkEnd::EndOfFile;
    return summary;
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

void SmallestValues::append(const SmallestValues& later) {
    for (std::size_t i = 0; i < later.size; ++i) {
        add(later.values[i]);
    }
}

void RecordsSummary::append(const RecordsSummary& later) {
    if (later.records == 0) {
        return;
    }
    if (records == 0) {
        *this = later;
        return;
    }
    for (std::int64_t i = 0; i < later.records && records + i < kStoredOrderShown; ++i) {
        storedOrder[static_cast<std::size_t>(records + i)] = later.storedOrder[static_cast<std::size_t>(i)];
    }
    rising = rising && later.rising && lastSectorNumber < later.firstSectorNumber;
    lastSectorNumber = later.lastSectorNumber;
    lowestSectorNumber = std::min(lowestSectorNumber, later.lowestSectorNumber);
    highestSectorNumber = std::max(highestSectorNumber, later.highestSectorNumber);
    sizeCodes |= later.sizeCodes;
    dataLengths.append(later.dataLengths);
    countsEqual = countsEqual && later.countsEqual && firstCount == later.firstCount;
    lengthDisagrees = lengthDisagrees || later.lengthDisagrees;
    lowestCylinder = std::min(lowestCylinder, later.lowestCylinder);
    highestCylinder = std::max(highestCylinder, later.highestCylinder);
    lowestHead = std::min(lowestHead, later.lowestHead);
    highestHead = std::max(highestHead, later.highestHead);
    outsideDisk = outsideDisk || later.outsideDisk;
    cutByEndOfFile = cutByEndOfFile || later.cutByEndOfFile;
    records += later.records;
    lastKey = later.lastKey;
}

std::vector<TrackSummary> summarizeTracks(D88Image& image) {
    const RecordsSummary::Bounds bounds{image.dataArea(), image.currentFileLength()};
    const SweepResult<RecordsSummary> swept = image.sweepTracks<RecordsSummary>(bounds);
    std::vector<TrackSummary> tracks;
    tracks.reserve(swept.walks.size());
    for (std::size_t index = 0; index < swept.walks.size(); ++index) {
        tracks.push_back(judgeTrack(swept.walks[index], static_cast<std::int32_t>(index)));
    }
    return tracks;
}
