// Sector searches: a capped walk of a track (record_cursor.h) that finds the
// first record holding a wanted C, H, R and N.
//
// A search's walk ends with no match before a record whose count field is 0,
// after the record whose count field equals its position on the track
// (counted from 1), where the file does not hold a whole header, and after
// the 65,535th record.
//
// A run asks for many sectors of one track, with one C, H and N. One walk of
// the track when the run enters it answers them all, exactly as a fresh
// search would: a run writes only the data of records its walk of that track
// found, and within one walk every record's data lies between its own header
// and the next one, so no write of the run changes a header that walk reads;
// a write into a record the end of the file cuts short grows the file at most
// to where the next header would start, so the walk's end stays where it was.
// What writes on earlier tracks changed is read by the later walk.
#pragma once

#include <array>
#include <cstdint>

#include "image/image_window.h"
#include "image/record_cursor.h"
#include "image/sector_address.h"

// Where one record's data lies in the file; a length of -1 for no record.
struct RecordData {
    std::int64_t position = 0;
    std::int32_t length = -1;

    bool found() const { return length >= 0; }
};

// The search stop rules, shared by the searches and the track listing.
// A record with a count of 0 ends the walk before it.
inline bool endsBefore(const RecordHeader& record) { return record.count == 0; }
// The record at this position (counted from 1) ends the walk after it.
inline bool endsAfter(const RecordHeader& record, std::int64_t position) { return record.count == position; }

// The data of the first record with this C, H, R and N on the walk from
// `start`.
RecordData searchTrack(ImageWindow& window, std::int64_t start, const d88::SectorId& wanted);

// The first record of each sector number with one C, H and N on one track,
// from one walk.
class TrackAnswers {
public:
    // Whether the last walk was of this track for this C, H and N.
    bool hold(std::int32_t trackIndex, const d88::SectorId& wanted) const {
        return walked_ && trackIndex == trackIndex_ && wanted.cylinder == cylinder_ && wanted.head == head_ &&
               wanted.sizeCode == sizeCode_;
    }

    // Walks the track from `start` and keeps its answers for C, H and N.
    void walk(ImageWindow& window, std::int64_t start, std::int32_t trackIndex, const d88::SectorId& wanted);

    RecordData find(std::uint8_t sectorNumber) const { return first_[sectorNumber]; }

    void clear() { walked_ = false; }

private:
    bool walked_ = false;
    std::int32_t trackIndex_ = 0;
    std::uint8_t cylinder_ = 0;
    std::uint8_t head_ = 0;
    std::uint8_t sizeCode_ = 0;
    std::array<RecordData, 256> first_{};
};
