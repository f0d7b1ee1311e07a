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
// Where a header that a walk reads lies inside the data of a record that a
// summary holds as an answer (a sector a run may write), the sweep notes it:
// a write into that record's data could change what the walk reads. Only
// answers are watched, so what the sweep keeps stays proportional to the
// answers, not to the records, however the walks interleave.
//
// A summary is any copyable type with
//   // true when the record became one of the summary's answers, whose data
//   // a write may change:
//   bool add(const RecordHeader& record, const Context& context);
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

// An answer's data, and the first of its bytes that belongs to a header a
// walk read.
struct TouchedAnswer {
    std::int64_t dataPosition;
    std::int64_t firstHeaderByte;
};

template <class Summary>
struct SweepResult {
    std::vector<SweptWalk<Summary>> walks;  // one per start, in the order given
    // Answers whose data holds a header that a walk read: only a write
    // reaching that header can change what a walk reads.
    std::vector<TouchedAnswer> touchedAnswers;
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

    // A head waiting its turn: the position it stands on, and its slot.
    struct Waiting {
        std::int64_t position;
        std::size_t slot;
    };

    // The data of an answer that no header read so far lies in.
    struct WatchedData {
        std::int64_t begin;
        std::int64_t end;
    };

    TrackSweep(ImageWindow& window, const std::vector<std::int64_t>& starts, const Context& context)
        : window_(window), context_(context) {
        result_.walks.resize(starts.size());
        // Heads are made here only, one per start, so their slots never move.
        heads_.reserve(starts.size());
        for (std::size_t walk = 0; walk < starts.size(); ++walk) {
            if (starts[walk] >= 0) {
                heads_.emplace_back();
                heads_.back().members.push_back({0, walk});
                arrive(starts[walk], heads_.size() - 1);
            }
        }
    }

    // Places the head of a slot at a position, joining the head already
    // there. The waiting heads are sorted by descending position, so the
    // next to go is the last, and a head that moves on is placed back near
    // the end: a few heads that leapfrog one another cost little each step.
    void arrive(std::int64_t position, std::size_t slot) {
        const auto at =
            std::lower_bound(waiting_.begin(), waiting_.end(), position,
                             [](const Waiting& waiting, std::int64_t wanted) { return waiting.position > wanted; });
        if (at != waiting_.end() && at->position == position) {
            join(heads_[at->slot], heads_[slot]);
            return;
        }
        waiting_.insert(at, {position, slot});
    }

    // Makes `head`'s walks ride on with `resident`; `head` is left empty.
    void join(Head& resident, Head& head) {
        closeSegment(resident);
        closeSegment(head);
        std::vector<Member> joined;
        joined.reserve(resident.members.size() + head.members.size());
        std::merge(resident.members.begin(), resident.members.end(), head.members.begin(), head.members.end(),
                   std::back_inserter(joined));
        resident.members = std::move(joined);
        head.members = std::vector<Member>();  // moved in, so its storage goes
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

    // Notes a header read at `position` inside the data of every watched
    // answer it overlaps. Headers are read in file order, so the first one
    // noted in an answer's data is the nearest its start, and the answer is
    // then watched no more; nor is one whose data lies wholly before.
    void noteHeaderRead(std::int64_t position) {
        constexpr auto kHeaderSize = static_cast<std::int64_t>(d88::SectorRecord::headerSize);
        for (std::size_t i = 0; i < watched_.size();) {
            const WatchedData data = watched_[i];
            const bool passed = data.end <= position;
            const bool touched = !passed && data.begin < position + kHeaderSize;
            if (touched) {
                result_.touchedAnswers.push_back({data.begin, std::max(position, data.begin)});
            }
            if (passed || touched) {
                watched_[i] = watched_.back();
                watched_.pop_back();
            } else {
                ++i;
            }
        }
    }

    enum class Ride {
        Paused,     // it stands at or past the position of the next head
        Ended,      // every member walk has ended
        Exhausted,  // the budget ran out
    };

    // Moves the first head through records until another head stands at or
    // before its position, until every walk has ended.
    void advanceAll() {
        while (!waiting_.empty()) {
            const Waiting next = waiting_.back();
            waiting_.pop_back();
            std::int64_t position = next.position;
            const std::int64_t nextHead =
                waiting_.empty() ? std::numeric_limits<std::int64_t>::max() : waiting_.back().position;
            switch (ride(heads_[next.slot], position, nextHead)) {
                case Ride::Paused:
                    arrive(position, next.slot);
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
        Ride outcome = Ride::Paused;
        while (outcome == Ride::Paused && position < limit) {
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
                // Only a header that starts before some record's data ends
                // can lie inside an answer's data.
                if (position < furthest) {
                    noteHeaderRead(position);
                }
                furthest = std::max(furthest, record.end());
                if (record.count == 0) {
                    head.steps = steps;
                    finishAll(head, WalkEnd::CountZero);
                    outcome = Ride::Ended;
                    break;
                }
                if (head.segment.add(record, context_) && record.dataLength > 0) {
                    watched_.push_back({record.dataPosition(), record.end()});
                }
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
    std::vector<Head> heads_;         // one slot per start that has a track
    std::vector<Waiting> waiting_;    // sorted by descending position
    std::vector<WatchedData> watched_;
    std::int64_t furthestDataEnd_ = 0;
    std::int64_t budget_ = 0;
    SweepResult<Summary> result_;
};
