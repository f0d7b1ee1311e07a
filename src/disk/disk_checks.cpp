/*
 * Each refuse function prints one line on standard error and returns true when it refuses, or
 * false when the caller may go on. openSourceOrReport works the other way round and returns true
 * when the file opens. The disk checks take an optional path and start their line with it only
 * when one is given. refuseOversizedResult tests the disk count before the byte count, so it
 * prints at most one line.
 */
#include "disk/disk_checks.h"

#include <cstdio>
#include <string>

#include "command/file_messages.h"
#include "common/messages.h"
#include "d88/d88_format.h"

namespace {

// A null path means no input is named, so the line starts with the message itself.
void printPathPrefix(const char* path) {
    if (path != nullptr) {
        printInputPathPrefix(path);
    }
}

}  // namespace

void printInputPathPrefix(const char* path) { printMessage<Message::InputPathPrefix>(stderr, path); }

bool openSourceOrReport(SourceImage& source, const char* path) {
    if (source.open(path)) {
        return true;
    }
    printFileMessage(Message::NamedImageCannotOpen, path, {source.openError(), {}});
    return false;
}

bool refuseMissingDisk(const SourceImage& source, std::int32_t number) {
    // Disk numbers count from 0, so a negative number, or one at or past diskCount(), is refused.
    if (number >= 0 && number < source.diskCount()) {
        return false;
    }
    printMessage<Message::NoSuchDisk>(stderr);
    return true;
}

bool refuseUnsoundDisk(const SourceImage& source, std::int32_t number, const char* path) {
    const DiskProblem problem = source.problem(number);
    if (problem == DiskProblem::None) {
        return false;
    }
    printPathPrefix(path);
    return refuseDiskProblem(problem, number);
}

bool refuseAnyUnsoundDisk(const SourceImage& source, const char* path) {
    const std::int32_t unsound = source.firstUnsoundDisk();
    // A negative index from firstUnsoundDisk counts as no unsound disk, and nothing is printed.
    return unsound >= 0 && refuseUnsoundDisk(source, unsound, path);
}

bool refuseNoDisks(const SourceImage& source, const char* path) {
    if (source.diskCount() > 0) {
        return false;
    }
    printPathPrefix(path);
    printMessage<Message::ImageHasNoDisks>(stderr);
    return true;
}

bool refuseOversizedResult(std::int64_t disks, std::int64_t bytes) {
    if (disks > d88::kMaxDisks) {
        printMessage<Message::ResultTooManyDisks>(stderr, static_cast<int>(disks));
        return true;
    }
    if (bytes > d88::kMaxFileOffset) {
        printMessage<Message::ResultTooLarge>(stderr, static_cast<int>(d88::kMaxFileOffset));
        return true;
    }
    return false;
}
