#include "disk/disk_checks.h"

#include <cstdio>
#include <string>

#include "command/file_messages.h"
#include "common/enum_messages.h"
#include "common/messages.h"
#include "common/strict_number.h"
#include "d88/d88_format.h"

namespace {

// DiskProblem::None is a sound disk and has no row.
constexpr auto kDiskProblemMessages = enumMessages(DiskProblem::SizeBelowHeader, {
    {DiskProblem::SizeBelowHeader, Message::DiskSizeBelowHeader},
    {DiskProblem::PastEndOfFile, Message::DiskPastEndOfFile},
    {DiskProblem::TrackInsideHeader, Message::DiskTrackInsideHeader},
});
static_assert(kDiskProblemMessages.messagesTake<std::int32_t>());

// False for a sound disk.
bool printProblem(DiskProblem problem, std::int32_t number) {
    const auto* row = kDiskProblemMessages.find(problem);
    if (row == nullptr) {
        return false;
    }
    printChosenMessage(stderr, row->message, number);
    return true;
}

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

bool readDiskNumber(const char* argument, std::int32_t& number) {
    if (parseStrictNumber(argument, number)) {
        return true;
    }
    printMessage<Message::BadDiskNumber>(stderr, argument);
    return false;
}

bool refuseDiskProblem(DiskProblem problem, std::int32_t number) { return printProblem(problem, number); }

bool refuseMissingDisk(const SourceImage& source, std::int32_t number) {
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
    return printProblem(problem, number);
}

bool refuseAnyUnsoundDisk(const SourceImage& source, const char* path) {
    const std::int32_t unsound = source.firstUnsoundDisk();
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
