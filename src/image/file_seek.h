#pragma once

#include <climits>
#include <cstdint>
#include <cstdio>

// Moves the stream to an absolute position; false if the position is out of
// the stream's reach or the seek fails.
inline bool seekTo(std::FILE* file, std::int64_t position) {
    if (position < 0 || position > LONG_MAX) {
        return false;
    }
    return std::fseek(file, static_cast<long>(position), SEEK_SET) == 0;
}

// The stream's length: where a seek to its end lands, or 0 where it cannot
// seek (a pipe, a FIFO, a character device). The stream's position is left
// at the end. This is the one rule for every reader of an image: for a
// regular file it is the size fstat gives, and for a block device, whose
// fstat size is 0, it is the device's size, so an image on a device is
// judged by the bytes the reads will find there.
inline std::int64_t measureFileLength(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return 0;
    }
    const long length = std::ftell(file);
    return length < 0 ? 0 : length;
}
