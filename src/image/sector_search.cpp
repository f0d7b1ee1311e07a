/*
 * Answers every sector search of a run from one TrackSweep over the planned tracks. prepare gives
 * each distinct planned C and H a family number, lets tracks with the same first-record position
 * share a walk, and sweeps with FirstRecords as the summary. Each walk's kept records are then
 * sorted by key so that find can binary-search them. noteWrite marks the answers stale when a
 * write lengthens the file or reaches a header a walk read; stale answers still serve lastTrack_,
 * the track find last looked up. prepare must succeed before answers or find return anything.
 */
#include "image/sector_search.h"

#include <algorithm>
#include <bitset>
#include <cstdint>

#include "d88/d88_format.h"
#include "image/track_sweep.h"

namespace {

constexpr std::uint32_t kSectorNumbers = 256;
// One slot for every possible (C, H) pair, indexed by familySlot.
constexpr std::size_t kFamilySlots = 256 * 256;
// A run reaches at most the 164 track indexes, so families fit a byte.
constexpr std::uint8_t kNoFamily = 0xFF;
static_assert(d88::kTrackTableEntries < kNoFamily, "a family number must fit a byte");

std::size_t familySlot(std::uint8_t cylinder, std::uint8_t head) {
    // C goes in the high byte and H in the low byte; for example, C=2 and H=1 give slot 513.
    return static_cast<std::size_t>(cylinder) << 8 | head;
}

struct SearchContext {
    const std::uint8_t* familyOf;
    std::uint8_t sizeCode;
};

// The first record of each (family, R) a walk passes. A walk meets few
// families (usually one: its own track's C and H), so each family it meets
// gets its own 256-bit set of the sector numbers seen, found through the
// family last used.
struct FirstRecords {
    using Entry = SectorSearch::Found;
    struct FamilySeen {
        std::uint32_t family;
        std::bitset<kSectorNumbers> sectorNumbers;
    };
    std::vector<Entry> entries;
    std::vector<FamilySeen> seen;
    std::uint32_t lastFamily = kNoFamily;  // the family of seen[lastSeen]
    std::size_t lastSeen = 0;
    std::uint32_t lastIdentity = 0;  // C, H, R, N of the last record added

    // Only a change of family costs a linear search of seen. A family met for the first time gets
    // a fresh empty set.
    std::bitset<kSectorNumbers>& seenOf(std::uint32_t family) {
        if (family != lastFamily) {
            lastFamily = family;
            for (lastSeen = 0; lastSeen < seen.size() && seen[lastSeen].family != family; ++lastSeen) {
            }
            if (lastSeen == seen.size()) {
                seen.push_back({family, {}});
            }
        }
        return seen[lastSeen].sectorNumbers;
    }

    // Whether the record was the first of its key, and so kept.
    bool keep(std::uint32_t key, std::int64_t position, std::int32_t length) {
        // The key is split back into family and R; for example, key 258 gives family 1 and R 2.
        std::bitset<kSectorNumbers>& numbers = seenOf(key / kSectorNumbers);
        const std::size_t sectorNumber = key % kSectorNumbers;
        if (numbers[sectorNumber]) {
            return false;
        }
        numbers[sectorNumber] = true;
        entries.push_back({position, length, key});
        return true;
    }

    bool add(const RecordHeader& record, const SearchContext& context) {
        // A record with the previous one's identity cannot be a first.
        const std::uint32_t identity = static_cast<std::uint32_t>(record.id.cylinder) << 24 |
                                       static_cast<std::uint32_t>(record.id.head) << 16 |
                                       static_cast<std::uint32_t>(record.id.sectorNumber) << 8 | record.id.sizeCode;
        // lastIdentity is updated below even for records that are then rejected. Until a record
        // has been kept, this rule rejects nothing, so the initial value of lastIdentity cannot
        // drop a record.
        if (identity == lastIdentity && !entries.empty()) {
            return false;
        }
        lastIdentity = identity;
        if (record.id.sizeCode != context.sizeCode) {
            return false;
        }
        // A record whose C and H belong to no planned track is dropped. A record for another
        // planned track's C and H is kept under that family; find only looks up the track's own
        // family.
        const std::uint8_t family = context.familyOf[familySlot(record.id.cylinder, record.id.head)];
        if (family == kNoFamily) {
            return false;
        }
        // Returns true only when the record is kept, so the sweep watches only the data of kept
        // answers.
        return keep(static_cast<std::uint32_t>(family) * kSectorNumbers + record.id.sectorNumber,
                    record.dataPosition(), record.dataLength);
    }

    // A repeated record holds an identity already seen.
    void addRepeats(const RecordHeader&, std::int64_t, const SearchContext&) {}

    // Re-keeping in order means a key this summary already holds keeps its earlier record, so
    // "first" still holds when segments are joined.
    void append(const FirstRecords& later) {
        for (const Entry& entry : later.entries) {
            keep(entry.key, entry.position, entry.length);
        }
    }
};

}  // namespace

void SectorSearch::clear() {
    prepared_ = false;
    stale_ = false;
    lastTrack_ = -1;
    tracks_.clear();
    walks_.clear();
    touchedAnswers_.clear();
    recordsWalked_ = 0;
}

const SectorSearch::TrackAnswers* SectorSearch::answersFor(std::int32_t trackIndex) const {
    const auto at = std::lower_bound(tracks_.begin(), tracks_.end(), trackIndex,
                                     [](const TrackAnswers& track, std::int32_t index) { return track.trackIndex < index; });
    return at != tracks_.end() && at->trackIndex == trackIndex ? &*at : nullptr;
}

bool SectorSearch::answers(std::int32_t trackIndex, std::uint8_t cylinder, std::uint8_t head,
                           std::uint8_t sizeCode) const {
    // Stale answers still serve the track last found on. Every other track gets false until
    // prepare runs again.
    if (!prepared_ || sizeCode != sizeCode_ || (stale_ && trackIndex != lastTrack_)) {
        return false;
    }
    const TrackAnswers* track = answersFor(trackIndex);
    return track != nullptr && track->cylinder == cylinder && track->head == head;
}

bool SectorSearch::prepare(ImageWindow& window, const std::vector<PlannedTrack>& plan, std::uint8_t sizeCode,
                           std::int64_t budget) {
    clear();
    sizeCode_ = sizeCode;
    // Families are numbered 0, 1, 2 and so on, in the order their C and H first appear in the
    // plan.
    familyOf_.assign(kFamilySlots, kNoFamily);
    std::uint8_t families = 0;
    std::vector<std::int64_t> starts;
    for (const PlannedTrack& planned : plan) {
        std::uint8_t& family = familyOf_[familySlot(planned.cylinder, planned.head)];
        if (family == kNoFamily) {
            family = families++;
        }
        // Tracks that share a first record share a walk.
        const auto known = std::find(starts.begin(), starts.end(), planned.start);
        // The walk index is the start's place in starts. For example, with starts {100, 900}, a
        // third track starting at 100 gets walk 0.
        const auto walk = static_cast<std::size_t>(known - starts.begin());
        if (known == starts.end()) {
            starts.push_back(planned.start);
        }
        tracks_.push_back({planned.trackIndex, static_cast<std::uint32_t>(family), planned.cylinder, planned.head, walk});
    }
    // Sorted so that answersFor can binary-search by track index.
    std::sort(tracks_.begin(), tracks_.end(),
              [](const TrackAnswers& a, const TrackAnswers& b) { return a.trackIndex < b.trackIndex; });

    const SearchContext context{familyOf_.data(), sizeCode};
    SweepResult<FirstRecords> swept = TrackSweep<FirstRecords, SearchContext>::run(window, starts, context, budget);
    // Clearing leaves prepared_ false, so answers returns false for every track.
    if (swept.exhausted) {
        clear();
        return false;
    }
    walks_.resize(swept.walks.size());
    for (std::size_t walk = 0; walk < swept.walks.size(); ++walk) {
        recordsWalked_ += swept.walks[walk].records;
        std::vector<Found>& found = walks_[walk];
        found = std::move(swept.walks[walk].summary.entries);
        // keep admits one entry per key, so the keys in a walk are unique and lower_bound in find
        // lands on at most one match.
        std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.key < b.key; });
    }
    // Sorted by data position for the lower_bound in noteWrite.
    touchedAnswers_ = std::move(swept.touchedAnswers);
    std::sort(touchedAnswers_.begin(), touchedAnswers_.end(),
              [](const TouchedAnswer& a, const TouchedAnswer& b) { return a.dataPosition < b.dataPosition; });
    prepared_ = true;
    return true;
}

const RecordData* SectorSearch::find(std::int32_t trackIndex, std::uint8_t sectorNumber) {
    const TrackAnswers* track = answersFor(trackIndex);
    if (track == nullptr) {
        return nullptr;
    }
    // Set only when the track is planned; this is the track whose answers stay usable once they
    // are stale.
    lastTrack_ = trackIndex;
    const std::vector<Found>& found = walks_[track->walk];
    // For example, family 1 and R 3 give key 259.
    const std::uint32_t key = track->family * kSectorNumbers + sectorNumber;
    const auto at = std::lower_bound(found.begin(), found.end(), key,
                                     [](const Found& entry, std::uint32_t wanted) { return entry.key < wanted; });
    if (at == found.end() || at->key != key) {
        return nullptr;
    }
    result_ = {at->position, at->length};
    return &result_;
}

void SectorSearch::noteWrite(std::int64_t position, std::int64_t length, bool grewFile) {
    // Every write goes to the start of an answer's data; it reaches a header
    // a walk read when that answer's data holds one before the write's end.
    const auto at = std::lower_bound(touchedAnswers_.begin(), touchedAnswers_.end(), position,
                                     [](const TouchedAnswer& answer, std::int64_t wanted) {
                                         return answer.dataPosition < wanted;
                                     });
    // Only a write that starts exactly at a watched answer's data counts. For example, data at
    // 1000 with a header byte at 1200: a 256-byte write ends at 1256 and touches it, while a
    // 200-byte write does not.
    const bool touchesHeader =
        at != touchedAnswers_.end() && at->dataPosition == position && at->firstHeaderByte < position + length;
    // Staleness is sticky: it stays set until clear or the next prepare.
    stale_ = stale_ || grewFile || touchesHeader;
}
