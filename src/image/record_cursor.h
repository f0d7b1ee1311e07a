// The one reader of record headers: it stands on a record of a track, reads
// its 16-byte header through the image window and steps to the record that
// follows its data. The cursor applies no stop rule of its own; the capped
// walk below adds the one bound every walk shares, and each user (the
// identity listing, the sector searches, the track listing) decides where
// its walk ends below it.
#pragma once

#include <cstdint>

#include "d88/d88_format.h"
#include "d88/record_header.h"
#include "image/image_window.h"

// One record header as stored, and where its record lies.
struct RecordHeader {
    std::int64_t position = 0;  // file position of the header
    d88::SectorId id;
    std::int32_t count = 0;       // the record's own sector-count field
    std::int32_t dataLength = 0;  // the record's data-length field
    std::uint8_t density = 0;
    std::uint8_t deletedMark = 0;
    std::uint8_t status = 0;

    std::int64_t dataPosition() const { return position + static_cast<std::int64_t>(d88::SectorRecord::headerSize); }
    // The position of the next record: right after this record's data.
    std::int64_t end() const { return dataPosition() + dataLength; }
};

class RecordCursor {
public:
    RecordCursor(ImageWindow& window, std::int64_t position) : window_(window), position_(position) {}

    // Reads the header at the cursor and steps past its record. False, and no
    // step, when the file does not hold a whole header there.
    inline bool next(RecordHeader& header);

    // Where the next header would be read.
    std::int64_t position() const { return position_; }

    ImageWindow& window() const { return window_; }

private:
    // The records of a track mostly follow one another at one stride, so
    // the header that many strides ahead is asked for now, and a walk that
    // leaps through a large file finds it loaded when it gets there instead
    // of waiting on each header in turn. A hint only: nothing is read.
    static constexpr std::int64_t kPrefetchAhead = 32;
    static constexpr std::int64_t kNearStride = 256;
    ImageWindow& window_;
    std::int64_t position_;
    ImageWindow::MappedSpan span_;
    std::uint64_t spanGeneration_ = 0;
};

// The 16 header bytes of the record at a file position, as the one decoder
// reads them.
inline void decodeRecordHeader(const std::uint8_t* bytes, std::int64_t position, RecordHeader& header) {
    header.position = position;
    header.id = d88::recordId(bytes);
    header.count = d88::recordSectorCount(bytes);
    header.dataLength = d88::recordDataLength(bytes);
    header.density = d88::recordDensity(bytes);
    header.deletedMark = d88::recordDeletedMark(bytes);
    header.status = d88::recordStatus(bytes);
}

// Reads the header at a file position; false when the file does not hold it
// whole.
inline bool readRecordHeader(ImageWindow& window, std::int64_t position, RecordHeader& header) {
    const std::uint8_t* bytes = window.view(position, d88::SectorRecord::headerSize);
    if (bytes == nullptr) {
        return false;
    }
    decodeRecordHeader(bytes, position, header);
    // A header read from a file that was cut shorter under the mapping is
    // not there.
    return !window.mappingFaulted();
}

// The most records one walk of a track takes. A count field is 16 bits, so
// a walk that has passed its 65,535th record can never again be stopped by a
// record's count, only by the end of the file or a count of 0: such a track
// is damage on any file. Every walk ends there, and a record after the
// 65,535th of a walk is not on the track. Its use: 164 walks read at most
// 164 * 65,535 headers, whatever the file's size and layout.
inline constexpr std::int64_t kWalkRecordCap = 65535;

// Why a walk gave no further record.
enum class WalkStop {
    EndOfFile,  // the file does not hold the next whole header
    Cap,        // the walk has taken kWalkRecordCap records and another follows
};

// A cursor that stops after kWalkRecordCap records. Users apply their own
// stop rules below the cap (sector searches end at a count of 0, the
// identity listing goes past one).
class TrackWalk {
public:
    TrackWalk(ImageWindow& window, std::int64_t start) : cursor_(window, start) {}

    // The walk's next record; false when there is none (see stop()).
    bool next(RecordHeader& header) {
        if (taken_ == kWalkRecordCap) {
            RecordHeader beyond;
            stop_ = readRecordHeader(window(), cursor_.position(), beyond) ? WalkStop::Cap : WalkStop::EndOfFile;
            return false;
        }
        if (!cursor_.next(header)) {
            stop_ = WalkStop::EndOfFile;
            return false;
        }
        ++taken_;
        return true;
    }

    // The records taken so far; the last one taken is at this position on
    // the track, counted from 1.
    std::int64_t taken() const { return taken_; }
    // Valid once next() has returned false.
    WalkStop stop() const { return stop_; }

private:
    ImageWindow& window() { return cursor_.window(); }

    RecordCursor cursor_;
    std::int64_t taken_ = 0;
    WalkStop stop_ = WalkStop::EndOfFile;
};

inline bool RecordCursor::next(RecordHeader& header) {
    constexpr auto kSize = static_cast<std::int64_t>(d88::SectorRecord::headerSize);
    // Most headers lie in the span of the mapping last asked for, and are
    // read there with one comparison rather than through view().
    if (position_ > span_.end - kSize || spanGeneration_ != window_.generation()) {
        span_ = window_.mappedSpan(position_);
        spanGeneration_ = window_.generation();
    }
    if (position_ <= span_.end - kSize) {
        decodeRecordHeader(span_.base + position_, position_, header);
        if (window_.mappingFaulted()) {
            return false;
        }
    } else if (!readRecordHeader(window_, position_, header)) {
        return false;
    }
    position_ = header.end();
    // Records close together are in the cache lines the processor loads
    // ahead on its own.
    const std::int64_t stride = position_ - header.position;
    if (stride > kNearStride) {
        window_.prefetch(position_ + stride * kPrefetchAhead);
    }
    return true;
}
