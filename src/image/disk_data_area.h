// The bytes of a disk that hold its tracks: after its 688-byte header, up to
// its end by its size field. imgpoke writes sector data only inside it, and
// imgpeek marks a track whose sector data leave it, by the same test.
#pragma once

#include <cstdint>

struct DiskDataArea {
    std::int64_t start = 0;
    std::int64_t end = 0;

    // Whether `length` bytes at `position` lie wholly inside. Only the data
    // count: a record header may stand in the header, as the first one of a
    // disk written with a 160-entry (672-byte) header does.
    bool holds(std::int64_t position, std::int64_t length) const {
        return position >= start && length >= 0 && position + length <= end;
    }
};
