/*
 * Turns one walk of a track's record headers into the listing's judgement of that track.
 * summarizeTrack feeds each record to RecordsSummary::add, which passes records not already kept
 * under their sector number to addNew. judgeTrack then compares the gathered extremes and counts
 * with the track's cylinder and head and with the disk's bounds.
 */
#include "peek/track_summary.h"

#include <algorithm>

TrackSummary judgeTrack(const RecordsSummary& records, TrackWalkEnd end, std::int32_t trackIndex,
                        const RecordsSummary::Bounds& bounds) {
    // For example, track 7 is cylinder 3, head 1, so a record with C 3 and H 0 lowers lowestHead
    // to 0 and sets headDiffers.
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
    summary.outsideDisk = records.outsideDisk(bounds);
    // The end of the file shows either as a walked record running past it or as the walk itself
    // stopping there.
    summary.cutByEndOfFile = records.cutByEndOfFile(bounds) || end == TrackWalkEnd::EndOfFile;
    summary.capped = end == TrackWalkEnd::Cap;
    return summary;
}

// A record whose identity, count and length are not kept for its sector
// number: everything that depends on those.
void RecordsSummary::addNew(const RecordHeader& record, std::uint64_t key) {
    const int sectorNumber = record.id.sectorNumber;
    keyBySectorNumber_[static_cast<std::size_t>(sectorNumber)] = key;
    keyKept_[static_cast<std::size_t>(sectorNumber)] = true;
    const int cylinder = record.id.cylinder;
    const int head = record.id.head;
    // The first record seeds every extreme, since the zero defaults are not seen values.
    if (records == 0) {
        lowestSectorNumber = highestSectorNumber = firstSectorNumber = sectorNumber;
        lowestCylinder = highestCylinder = cylinder;
        lowestHead = highestHead = head;
        firstCount = record.count;
        firstDataPosition = record.dataPosition();
    } else {
        rising &= lastSectorNumber < sectorNumber;
        lowestSectorNumber = std::min(lowestSectorNumber, sectorNumber);
        highestSectorNumber = std::max(highestSectorNumber, sectorNumber);
        lowestCylinder = std::min(lowestCylinder, cylinder);
        highestCylinder = std::max(highestCylinder, cylinder);
        lowestHead = std::min(lowestHead, head);
        highestHead = std::max(highestHead, head);
        countsEqual &= record.count == firstCount;
    }
    lastSectorNumber = sectorNumber;
    sizeCodes[record.id.sizeCode] = true;
    dataLengths.add(record.dataLength);
    lengthDisagrees |= !nominalLength(record);
}

void SmallestValues::insert(std::int32_t value) {
    // lastAdded is set before any early return, so add's repeat check always compares against the
    // latest value.
    lastAdded = value;
    auto* end = values.begin() + size;
    auto* at = std::lower_bound(values.begin(), end, value);
    if (at != end && *at == value) {
        return;
    }
    // When the list is full, a value above every kept one is dropped. A smaller value takes its
    // sorted place and the largest falls off. For example, inserting 200 into 128, 256, 512 gives
    // 128, 200, 256, 512.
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
        walkListedRecords(image, trackIndex, [&](const RecordHeader& record) { records.add(record); });
    return judgeTrack(records, end, trackIndex, bounds);
}
