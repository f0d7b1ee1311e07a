// Walks many tracks at once, in one pass through the file.
//
// Every walk applies the stop rules of a sector search: a record whose count
// field is 0 ends it before that record; the record whose count field equals
// its position on the track (counted from 1) ends it after that record; a
// header that the file does not hold whole ends it. Each record a walk
// passes is added to the walk's summary.
//
// Walks are advanced in file order, the one that stands first always going
// next, so the file is read front to back once. When two walks reach the
// same record they go on as one: from there they read the same records,
// and only the count stop, which depends on each walk's own position
// count, can part them again. A record is therefore read once however many
// walks pass it, and a damaged image whose track-table entries all point
// into one endless chain of records costs one pass over the chain instead of
// one pass per entry.
//
// Records whose 16 header bytes repeat the record before them tell a walk
// nothing new but their number and place, so a run of them is counted in one
// quick scan of the bytes and added to the summary at once: a chain of
// millions of alike records, the cheapest endless track to make, costs
// about what reading it costs.
//
// A summary is any copyable type with
//   void add(const RecordHeader& record, const Context& context);
//   void append(const Summary& later);   // this, followed by `later`
//   // `repeats` more records with the header bytes of the one added last,
//   // the last of them being `last`:
//   void addRepeats(const RecordHeader& last, std::int64_t repeats, const Context& context);
// where a default-constructed summary is the summary of no records.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <vector>

#include "image/image_window.h"
#include "image/record_cursor.h"

enum class WalkEnd {
    NoTrack,    // the walk had no start: nothing was read
    CountZero,  // a record's count field was 0; that record is not included
    Counted,    // a record's count field equalled its position on the track
    EndOfFile,  // the file ended before the next whole record header
};

template <class Summary>
struct SweptWalk {
    Summary summary;
    WalkEnd end = WalkEnd::NoTrack;
    std::int64_t records = 0;
};

template <class Summary>
struct SweepResult {
    std::vector<SweptWalk<Summary>> walks;  // one per start, in the order given
    // Headers that lie inside the data of a record read before them (in file
    // order): only there can a sector write change what a walk reads.
    std::vector<std::int64_t> exposedHeaders;
    // The sweep stopped at its budget of records; the walks are unfinished.
    bool exhausted = false;
};

template <class Summary, class Context>
class TrackSweep {
public:
    // starts: file position of each walk's first record, or -1 for none.
    // budget: the most records to read before giving up (exhausted).
    static SweepResult<Summary> run(ImageWindow& window, const std::vector<std::int64_t>& starts,
                                    const Context& context,
                                    std::int64_t budget = std::numeric_limits<std::int64_t>::max()) {
        TrackSweep sweep(window, starts, context);
        sweep.budget_ = budget;
        sweep.advanceAll();
        return std::move(sweep.result_);
    }

private:
    // A walk riding a head: its position count is head.steps + base.
    struct Member {
        std::int64_t base;
        std::size_t walk;
        bool operator<(const Member& other) const { return base < other.base; }
    };

    // Walks that stand on the same record. `segment` summarises the records
    // read since the head was formed; every member's own summary holds what
    // it read before.
    struct Head {
        std::int64_t steps = 0;
        Summary segment;
        std::vector<Member> members;  // sorted by base
    };

    TrackSweep(ImageWindow& window, const std::vector<std::int64_t>& starts, const Context& context)
        : window_(window), context_(context) {
        result_.walks.resize(starts.size());
        for (std::size_t walk = 0; walk < starts.size(); ++walk) {
            if (starts[walk] >= 0) {
                Head alone;
                alone.members.push_back({0, walk});
                arrive(starts[walk], std::move(alone));
            }
        }
    }

    // Places a head at a position, joining the head already there.
    void arrive(std::int64_t position, Head&& head) {
        auto [place, inserted] = heads_.try_emplace(position, std::move(head));
        if (inserted) {
            return;
        }
        Head& resident = place->second;
        closeSegment(resident);
        closeSegment(head);
        std::vector<Member> joined;
        joined.reserve(resident.members.size() + head.members.size());
        std::merge(resident.members.begin(), resident.members.end(), head.members.begin(), head.members.end(),
                   std::back_inserter(joined));
        resident.members = std::move(joined);
    }

    // Folds a head's segment into each member's own summary and starts the
    // head afresh, so that heads with different histories can be joined.
    void closeSegment(Head& head) {
        for (Member& member : head.members) {
            result_.walks[member.walk].summary.append(head.segment);
            member.base += head.steps;
        }
        head.steps = 0;
        head.segment = Summary{};
    }

    void finish(const Head& head, const Member& member, WalkEnd end) {
        SweptWalk<Summary>& walk = result_.walks[member.walk];
        walk.summary.append(head.segment);
        walk.end = end;
        walk.records = head.steps + member.base;
    }

    void finishAll(const Head& head, WalkEnd end) {
        for (const Member& member : head.members) {
            finish(head, member, end);
        }
    }

    // Ends the members with this base: their position count equals the
    // count field of the record just read.
    void endCounted(Head& head, std::int64_t base) {
        const Member probe{base, 0};
        auto [first, last] = std::equal_range(head.members.begin(), head.members.end(), probe);
        for (auto it = first; it != last; ++it) {
            finish(head, *it, WalkEnd::Counted);
        }
        head.members.erase(first, last);
    }

    enum class Ride {
        Joined,     // it reached the position of another head
        Ended,      // every member walk has ended
        Exhausted,  // the budget ran out
    };

    // Moves the first head through records until another head stands at or
    // before its position, until every walk has ended.
    void advanceAll() {
        while (!heads_.empty()) {
            auto first = heads_.begin();
            std::int64_t position = first->first;
            Head head = std::move(first->second);
            heads_.erase(first);
            const std::int64_t nextHead = heads_.empty() ? std::numeric_limits<std::int64_t>::max()
                                                         : heads_.begin()->first;
            switch (ride(head, position, nextHead)) {
                case Ride::Joined:
                    arrive(position, std::move(head));
                    break;
                case Ride::Ended:
                    break;
                case Ride::Exhausted:
                    result_.exhausted = true;
                    return;
            }
        }
    }

    // Moves one head alone through the records from `position` until it
    // stands at `limit` or beyond, its walks end, or the budget runs out.
    // This loop runs once per record of the file, so it keeps its state in
    // locals and reads the headers straight from the bytes the window holds.
    Ride ride(Head& head, std::int64_t& position, std::int64_t limit) {
        constexpr auto kHeaderSize = static_cast<std::int64_t>(d88::SectorRecord::headerSize);
        std::int64_t steps = head.steps;
        std::int64_t furthest = furthestDataEnd_;
        std::int64_t budget = budget_;
        std::int64_t lowestBase = head.members.front().base;
        std::int64_t highestBase = head.members.back().base;
        Ride outcome = Ride::Joined;
        while (outcome == Ride::Joined && position < limit) {
            std::size_t held = 0;
            const std::uint8_t* bytes = window_.viewFrom(position, d88::SectorRecord::headerSize, held);
            if (bytes == nullptr) {
                head.steps = steps;
                finishAll(head, WalkEnd::EndOfFile);
                outcome = Ride::Ended;
                break;
            }
            const std::int64_t heldFrom = position;
            // Headers that start before `stop` are held whole and stand
            // before the next head.
            const std::int64_t stop = std::min(position + static_cast<std::int64_t>(held) - kHeaderSize + 1, limit);
            // The last record read, while its header is held.
            const std::uint8_t* previous = nullptr;
            std::int64_t previousLength = 0;
            std::int32_t previousCount = 0;
            while (position < stop) {
                if (budget == 0) {
                    outcome = Ride::Exhausted;
                    break;
                }
                const std::uint8_t* header = bytes + (position - heldFrom);
                // A run of records that repeat the previous header's bytes,
                // none of them inside another record's data, is taken at once.
                if (previous != nullptr && furthest == position && sameHeaderBytes(previous, header)) {
                    const std::int64_t most = std::min(budget, (stop - position - 1) / previousLength + 1);
                    const std::int64_t repeats =
                        repeatsToTake(previous, previousLength, previousCount, head, steps, most);
                    if (repeats > 0) {
                        const std::int64_t last = position + (repeats - 1) * previousLength;
                        previous = bytes + (last - heldFrom);
                        RecordHeader record;
                        decodeRecordHeader(previous, last, record);
                        head.segment.addRepeats(record, repeats, context_);
                        steps += repeats;
                        budget -= repeats;
                        position = furthest = record.end();
                        continue;
                    }
                }
                --budget;
                RecordHeader record;
                decodeRecordHeader(header, position, record);
                if (position < furthest) {
                    result_.exposedHeaders.push_back(position);
                }
                furthest = std::max(furthest, record.end());
                if (record.count == 0) {
                    head.steps = steps;
                    finishAll(head, WalkEnd::CountZero);
                    outcome = Ride::Ended;
                    break;
                }
                head.segment.add(record, context_);
                ++steps;
                // The members whose position count equals the count field end
                // here; a member's count is steps + base.
                const std::int64_t endingBase = record.count - steps;
                if (endingBase >= lowestBase && endingBase <= highestBase) {
                    head.steps = steps;
                    endCounted(head, endingBase);
                    if (head.members.empty()) {
                        outcome = Ride::Ended;
                        break;
                    }
                    lowestBase = head.members.front().base;
                    highestBase = head.members.back().base;
                }
                previous = header;
                previousLength = record.end() - position;
                previousCount = record.count;
                position = record.end();
            }
        }
        head.steps = steps;
        furthestDataEnd_ = furthest;
        budget_ = budget;
        return outcome;
    }

    // How many of the records that follow a record (its header bytes, its
    // whole length and its count field), at most `most`, repeat its header
    // bytes and end no member with their count field.
    static std::int64_t repeatsToTake(const std::uint8_t* header, std::int64_t length, std::int32_t count,
                                      const Head& head, std::int64_t steps, std::int64_t most) {
        // The j-th repeat ends the members of base count - steps - j: the
        // first to be reached is the largest base below count - steps.
        const std::int64_t below = count - steps;
        const auto reached = std::lower_bound(head.members.begin(), head.members.end(), Member{below, 0});
        if (reached != head.members.begin()) {
            most = std::min(most, below - std::prev(reached)->base - 1);
        }
        return most <= 0 ? 0 : countRepeatedHeaders(header, length, most);
    }

    ImageWindow& window_;
    const Context& context_;
    std::map<std::int64_t, Head> heads_;
    std::int64_t furthestDataEnd_ = 0;
    std::int64_t budget_ = 0;
    SweepResult<Summary> result_;
};
