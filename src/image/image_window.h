// A write-back window onto the image file: one contiguous stretch of up to
// 128 KiB, read in one go; what was changed in it is written back stretch by
// stretch, and nothing else, so bytes another process wrote between the
// changed ones are never overwritten with what this one read.
//
// Every read and write of record headers and sector data goes through it, so
// what it shows is always the file as this program has changed it. Walking a
// track of a million records costs a hundred reads rather than a million, and
// pasting a whole disk costs a few large writes rather than one per sector.
// Small views that the window does not hold (record headers, wherever the
// walks lead) come from a mapping of the file instead (mapped_file.h), so a
// header costs the same wherever it lies; and writes of bytes the window
// does not hold go straight into the mapping, with nothing read first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

#include "d88/d88_format.h"
#include "image/mapped_file.h"

class ImageWindow {
public:
    // The largest single transfer: a record header plus the longest data a
    // 16-bit length field can give, with room to spare.
    static constexpr std::size_t kCapacity = 128 * 1024;
    static_assert(kCapacity >= d88::SectorRecord::headerSize + std::numeric_limits<std::uint16_t>::max(),
                  "a whole record must fit the window");

    // Works on this stream from now on; with `writable` false, nothing is
    // ever written to it.
    void attach(std::FILE* file, bool writable);

    // Copies up to `length` bytes from the file position; fewer when the file
    // ends first. Returns the bytes copied.
    std::size_t read(std::int64_t position, std::uint8_t* out, std::size_t length);

    // The `length` bytes at the position, read in place: valid until the next
    // call on the window. nullptr when the file does not hold them all. Bytes
    // of a small view that the window does not hold, and that nothing in it
    // overlaps, are read from the mapping: check mappingFaulted() after
    // reading them.
    const std::uint8_t* view(std::int64_t position, std::size_t length) {
        if (holds(position, length)) {
            return bytes_.data() + (position - start_);
        }
        if (length <= kMappedViewLength && !overlaps(position, length)) {
            if (const std::uint8_t* mapped = mapping_.bytes(position, length)) {
                return mapped;
            }
        }
        return viewAfterLoad(position, length);
    }

    // A hint that the bytes at the position will soon be viewed.
    void prefetch(std::int64_t position) const { mapping_.prefetch(position); }

    // Bytes from a position on that view() would read from the mapping, up
    // to `end`: a reader of many small views may read them straight from
    // `base + position` while generation() stays what it was. An empty span
    // (end 0) where the window holds the position or nothing is mapped.
    struct MappedSpan {
        const std::uint8_t* base = nullptr;
        std::int64_t end = 0;
    };
    MappedSpan mappedSpan(std::int64_t position) const;

    // Changes whenever the window loads or takes a write, which can change
    // what view() reads where.
    std::uint64_t generation() const { return generation_; }

    // Whether bytes read from the mapping were gone: the file was cut shorter
    // since it was opened. Such bytes read as 0.
    bool mappingFaulted() const { return mapping_.faulted(); }

    // Overwrites `length` bytes at the position, which must lie inside the
    // file or continue it without a gap (the file then grows); the bytes
    // reach the file at the next flush, or at once when they go straight
    // into the mapping (bytes the window does not hold and the file does).
    // Returns the bytes taken: none on a stream attached read-only. A write
    // that fails shows at the next flush.
    std::size_t write(std::int64_t position, const std::uint8_t* in, std::size_t length);

    // Writes back what was changed. False once any write back has failed.
    bool flush();

    // Writes back and forgets the window, so the next access reads the file.
    void discard();

    // Whether a read of the file failed with an error (not its end), or the
    // file is now shorter than when it was opened (another process cut it).
    bool readFailed() const { return readFailed_ || mapping_.shrunk(); }

private:
    // Views up to this long may come from the mapping: a record header.
    static constexpr std::size_t kMappedViewLength = d88::SectorRecord::headerSize;

    bool overlaps(std::int64_t position, std::size_t length) const {
        return length_ > 0 && position < start_ + static_cast<std::int64_t>(length_) &&
               position + static_cast<std::int64_t>(length) > start_;
    }
    bool holds(std::int64_t position, std::size_t length) const {
        return position >= start_ &&
               position - start_ + static_cast<std::int64_t>(length) <= static_cast<std::int64_t>(length_);
    }
    const std::uint8_t* viewAfterLoad(std::int64_t position, std::size_t length);
    bool load(std::int64_t position);
    bool canExtend(std::int64_t position, std::size_t length) const;
    bool writeAt(std::int64_t position, const std::uint8_t* bytes, std::size_t count);

    std::FILE* file_ = nullptr;
    std::int64_t start_ = 0;
    std::size_t length_ = 0;
    // The changed stretches, as offsets in the window; a write that meets
    // the last stretch joins it. Bounded by the writes since the last load.
    struct Stretch {
        std::size_t begin;
        std::size_t end;
    };
    std::vector<Stretch> changed_;
    bool failed_ = false;
    bool reachesEnd_ = false;  // the window holds the last byte of the file
    bool writable_ = false;
    bool readFailed_ = false;
    bool wroteMapped_ = false;  // bytes went straight into the mapping since the last flush
    std::uint64_t generation_ = 0;
    MappedFile mapping_;
    std::array<std::uint8_t, kCapacity> bytes_;
};
