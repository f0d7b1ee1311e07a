#include "image/track_search.h"

namespace {

bool sameIdentity(const d88::SectorId& a, const d88::SectorId& b) {
    return a.cylinder == b.cylinder && a.head == b.head && a.sectorNumber == b.sectorNumber &&
           a.sizeCode == b.sizeCode;
}

// Walks a track under the search stop rules, handing each record on it to
// `take` until `take` returns false.
template <class Take>
void walkTrack(ImageWindow& window, std::int64_t start, Take take) {
    TrackWalk walk(window, start);
    RecordHeader record;
    while (walk.next(record) && !endsBefore(record) && take(record) && !endsAfter(record, walk.taken())) {
    }
}

}  // namespace

RecordData searchTrack(ImageWindow& window, std::int64_t start, const d88::SectorId& wanted) {
    RecordData found;
    walkTrack(window, start, [&](const RecordHeader& record) {
        if (sameIdentity(record.id, wanted)) {
            found = {record.dataPosition(), record.dataLength};
            return false;
        }
        return true;
    });
    return found;
}

void TrackAnswers::walk(ImageWindow& window, std::int64_t start, std::int32_t trackIndex,
                        const d88::SectorId& wanted) {
    walked_ = true;
    trackIndex_ = trackIndex;
    cylinder_ = wanted.cylinder;
    head_ = wanted.head;
    sizeCode_ = wanted.sizeCode;
    first_.fill({});
    std::size_t left = first_.size();
    walkTrack(window, start, [&](const RecordHeader& record) {
        RecordData& first = first_[record.id.sectorNumber];
        if (record.id.cylinder == cylinder_ && record.id.head == head_ && record.id.sizeCode == sizeCode_ &&
            !first.found()) {
            first = {record.dataPosition(), record.dataLength};
            --left;
        }
        // Once every sector number has its first record, the rest of the
        // walk can change no answer.
        return left > 0;
    });
}
