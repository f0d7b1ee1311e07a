#include "peek/track_summary.h"

#include <algorithm>

TrackSummary judgeTrack(const RecordsSummary& records, TrackWalkEnd end, std::int32_t trackIndex) {
    const int cylinder = trackIndex / 2;
    const int head = trackIndex % 2;
    TrackSummary summary;
    summary.walked = records;
    const bool any = records.records > 0;
    // In a sound track every record carries the number of records listed.
    summary.countDisagrees = end == TrackWalkEnd::CountZero ||
                             (any && !(records.countsEqual && records.firstCount == records.records));
    summary.outOfOrder = any && !records.rising;
    summary.cylinderDiffers = any && (records.lowestCylinder != cylinder || records.highestCylinder != cylinder);
    summary.headDiffers = any && (records.lowestHead != head || records.highestHead != head);
    summary.lengthDisagrees = records.lengthDisagrees;
    summary.outsideDisk = records.outsideDisk;
    summary.cutByEndOfFile = records.cutByEndOfFile || end == TrackWalkEnd::EndOfFile;
    summary.capped = end == TrackWalkEnd::Cap;
    return summary;
}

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

RecordsSummary::Bounds summaryBounds(const D88Image& image) {
    return {image.dataArea(), image.currentFileLength()};
}

TrackSummary summarizeTrack(D88Image& image, std::int32_t trackIndex, const RecordsSummary::Bounds& bounds) {
    RecordsSummary records;
    const TrackWalkEnd end =
        walkListedRecords(image, trackIndex, [&](const RecordHeader& record) { records.add(record, bounds); });
    return judgeTrack(records, end, trackIndex);
}
