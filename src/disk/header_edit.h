// Changing a few bytes of one disk's header in place: the file keeps its
// length and every other byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "image/disk_soundness.h"

enum class HeaderEditOutcome {
    Written,
    Unsound,      // the disk's header cannot be a D88 disk header: `problem` says why
    // Each outcome from here on has a message of its own.
    CannotOpen,   // the file cannot be opened for update
    NoSuchDisk,   // the number is not one of the file's disks
    WriteFailed,  // the bytes could not be written and flushed to the disk

    Count  // not an outcome: the number of them
};

// Overwrites the bytes at `fieldOffset` of disk `number`'s header and
// flushes them to the disk, holding the file's lock meanwhile. On CannotOpen
// and WriteFailed, `systemError` gets the system's error number (0: none).
// A disk whose header cannot be a D88 disk header is not touched: its
// "header" may be any file's bytes.
HeaderEditOutcome editDiskHeader(const char* imagePath, std::int32_t number, std::size_t fieldOffset,
                                 std::span<const std::uint8_t> bytes, int& systemError, DiskProblem& problem);
