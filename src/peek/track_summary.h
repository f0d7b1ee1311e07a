// What the listing tells about one track, gathered from one capped walk of
// its record headers under the sector searches' stop rules.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "d88/d88_format.h"
#include "image/d88_image.h"

// The smallest distinct values seen, up to a bound, and whether there were
// more.
struct SmallestValues {
    static constexpr std::size_t kKept = 9;
    std::array<std::int32_t, kKept> values{};
    std::size_t size = 0;
    std::int32_t lastAdded = 0;

    void add(std::int32_t value) {
        // Most tracks repeat one value; it is then the one kept last.
        if (size == 0 || value != lastAdded) {
            insert(value);
        }
    }

private:
    void insert(std::int32_t value);
};

// The records of a track's walk, summarised.
struct RecordsSummary {
    static constexpr int kStoredOrderShown = 64;

    std::int64_t records = 0;
    int lowestSectorNumber = 0;
    int highestSectorNumber = 0;
    int firstSectorNumber = 0;
    int lastSectorNumber = 0;
    bool rising = true;  // sector numbers strictly rising in stored order
    std::array<std::uint8_t, kStoredOrderShown> storedOrder{};
    std::bitset<256> sizeCodes;
    SmallestValues dataLengths;
    std::int32_t firstCount = 0;
    bool countsEqual = true;
    bool lengthDisagrees = false;  // a data length other than 128 << N
    int lowestCylinder = 0;
    int highestCylinder = 0;
    int lowestHead = 0;
    int highestHead = 0;
    std::int64_t singleDensityRecords = 0;
    std::int64_t deletedRecords = 0;  // records with a deleted data address mark
    std::int64_t statusRecords = 0;   // records with a controller status other than 0
    // A walk's records lie one after another, so its first record's data
    // begins lowest and its last record's ends highest.
    std::int64_t firstDataPosition = 0;
    std::int64_t lastEnd = 0;

    struct Bounds {
        DiskDataArea area;  // where imgpoke may write sector data
        std::int64_t fileLength;
    };
    // Called for every record of every track walked, so it is inline and
    // keeps to a few fields when the record repeats an earlier one.
    void add(const RecordHeader& record);
    // Whether a record's data leaves its disk's data area.
    bool outsideDisk(const Bounds& bounds) const {
        return records > 0 && !bounds.area.holds(firstDataPosition, lastEnd - firstDataPosition);
    }
    // Whether the file ends inside a record.
    bool cutByEndOfFile(const Bounds& bounds) const { return records > 0 && lastEnd > bounds.fileLength; }

private:
    // The last identity, count and length summarised for each sector number.
    // A record whose own are there changes only what depends on its place
    // and its marks: no extremes, size codes or lengths, and the order is
    // not rising, since its sector number came before. Long runs of alike
    // records, and records that cycle through a few sector numbers, take
    // this path.
    std::array<std::uint64_t, 256> keyBySectorNumber_{};
    std::bitset<256> keyKept_;

    void addNew(const RecordHeader& record, std::uint64_t key);
    static bool nominalLength(const RecordHeader& record);
    static std::uint64_t headerKey(const RecordHeader& record);
};

inline bool RecordsSummary::nominalLength(const RecordHeader& record) {
    return record.id.sizeCode <= d88::kLargestFittingSizeCode &&
           record.dataLength == d88::sectorLength(record.id.sizeCode);
}

// C, H, R, N, the count and the data length in one number.
inline std::uint64_t RecordsSummary::headerKey(const RecordHeader& record) {
    return static_cast<std::uint64_t>(record.id.cylinder) << 56 | static_cast<std::uint64_t>(record.id.head) << 48 |
           static_cast<std::uint64_t>(record.id.sectorNumber) << 40 |
           static_cast<std::uint64_t>(record.id.sizeCode) << 32 | static_cast<std::uint64_t>(record.count) << 16 |
           static_cast<std::uint64_t>(record.dataLength);
}

inline void RecordsSummary::add(const RecordHeader& record) {
    const std::uint64_t key = headerKey(record);
    const std::uint8_t sectorNumber = record.id.sectorNumber;
    if (keyKept_[sectorNumber] && keyBySectorNumber_[sectorNumber] == key) {
        rising = false;
    } else {
        addNew(record, key);
    }
    if (records < kStoredOrderShown) {
        storedOrder[static_cast<std::size_t>(records)] = record.id.sectorNumber;
    }
    singleDensityRecords += record.density == d88::kDensitySingle ? 1 : 0;
    deletedRecords += record.deletedMark != 0 ? 1 : 0;
    statusRecords += record.status != 0 ? 1 : 0;
    lastEnd = record.end();
    ++records;
}

struct TrackSummary {
    RecordsSummary walked;
    bool outOfOrder = false;       // sector numbers not strictly rising in stored order
    bool countDisagrees = false;   // a count field other than the records walked, or a count of 0
    bool lengthDisagrees = false;  // a data length other than 128 << N
    bool cylinderDiffers = false;  // a C other than the track's cylinder
    bool headDiffers = false;      // an H other than the track's head
    bool outsideDisk = false;      // a record's data not wholly inside its disk's data area
    bool cutByEndOfFile = false;   // the file ends inside the track
    bool capped = false;           // the walk ended at its cap, with records still following
};

// How a listing's walk of a track ended: the sector searches' stop rules
// under the cap every walk shares.
enum class TrackWalkEnd { CountZero, Counted, EndOfFile, Cap };

// Walks a track as the sector searches walk it, handing each record listed
// to `visit`.
template <typename Visit>
TrackWalkEnd walkListedRecords(D88Image& image, std::int32_t trackIndex, Visit&& visit) {
    TrackWalk walk = image.trackWalk(trackIndex);
    RecordHeader record;
    for (;;) {
        if (!walk.next(record)) {
            return walk.stop() == WalkStop::Cap ? TrackWalkEnd::Cap : TrackWalkEnd::EndOfFile;
        }
        if (endsBefore(record)) {
            return TrackWalkEnd::CountZero;
        }
        visit(record);
        if (endsAfter(record, walk.taken())) {
            return TrackWalkEnd::Counted;
        }
    }
}

// The bounds every record of the selected disk is judged against.
RecordsSummary::Bounds summaryBounds(const D88Image& image);

// The listing's facts of one track of the selected disk; check hasTrack
// first.
TrackSummary summarizeTrack(D88Image& image, std::int32_t trackIndex, const RecordsSummary::Bounds& bounds);

// The summary as it stands after a walk that ended with `end`.
TrackSummary judgeTrack(const RecordsSummary& records, TrackWalkEnd end, std::int32_t trackIndex,
                        const RecordsSummary::Bounds& bounds);
