/*
 * Changes a few bytes of one disk's header in place. It takes a change lock, opens the file for
 * update and finds the disk through the directory walk. It then checks that the header is sound,
 * overwrites the bytes at the field offset and forces them to storage. The result is an outcome,
 * plus the system's error number or the disk's problem where one applies.
 */
#include "disk/header_edit.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "common/file_lock.h"
#include "image/disk_directory.h"
#include "image/file_seek.h"

namespace {

// Each step runs only if the one before it succeeded. fsync after fflush pushes the bytes past the
// kernel's cache to the storage device.
bool writeAndFlush(std::FILE* file, std::int64_t position, std::span<const std::uint8_t> bytes) {
    return seekTo(file, position) && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
           std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
}

}  // namespace

HeaderEditOutcome editDiskHeader(const char* imagePath, std::int32_t number, std::size_t fieldOffset,
                                 std::span<const std::uint8_t> bytes, int& systemError, DiskProblem& problem) {
    FileLocks locks;
    locks.add(imagePath, LockUse::Change);
    locks.acquire();
    systemError = 0;
    std::FILE* file = std::fopen(imagePath, "r+b");
    if (file == nullptr) {
        systemError = errno;
        return HeaderEditOutcome::CannotOpen;
    }
    const DiskDirectory directory = readDiskDirectory(file, DirectoryWalk::EndAtSmallSize);
    // A negative number, or one at or past the walk's count, is NoSuchDisk. The file is closed on
    // every early return.
    if (number < 0 || number >= directory.count) {
        std::fclose(file);
        return HeaderEditOutcome::NoSuchDisk;
    }
    // The directory lists only disks whose header the file holds whole.
    const std::int64_t diskOffset = directory.offsets[static_cast<std::size_t>(number)];
    problem = findDiskProblem(file, diskOffset);
    if (problem != DiskProblem::None) {
        std::fclose(file);
        return HeaderEditOutcome::Unsound;
    }
    const std::int64_t position = diskOffset + static_cast<std::int64_t>(fieldOffset);
    // errno is cleared so that a step which fails without setting it reports 0.
    errno = 0;
    const bool written = writeAndFlush(file, position, bytes);
    systemError = written ? 0 : errno;
    // A failed close after a good write still makes the result WriteFailed, with the close's
    // errno. An error already recorded by the write is kept instead.
    const bool closed = std::fclose(file) == 0;
    systemError = closed || systemError != 0 ? systemError : errno;
    return written && closed ? HeaderEditOutcome::Written : HeaderEditOutcome::WriteFailed;
}
