#include "peek/peek_command.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "command/exit_status.h"
#include "command/image_access.h"
#include "command/leading_options.h"
#include "command/single_sided_flag.h"
#include "command/standard_options.h"
#include "command/standard_output.h"
#include "common/file_lock.h"
#include "common/messages.h"
#include "common/parse_number.h"
#include "common/strict_number.h"
#include "image/d88_image.h"
#include "peek/disk_list.h"
#include "peek/sector_read.h"
#include "peek/track_list.h"

namespace {

// The three forms by their argument counts (after "-s" for the third).
constexpr int kDiskListArguments = 1;
constexpr int kTrackListArguments = 2;
constexpr int kSectorReadArguments = 6;

constexpr std::string_view kSingleSidedOption = "-s";

// Argument positions after the options (for every form).
enum ReadArgument : int { kImagePath = 1, kDiskNumber = 2, kTrack = 3, kSector = 4, kLength = 5, kOutputPath = 6 };

void printUsage(std::FILE* stream) {
    printMessage<Message::UsageTitle>(stream);
    printMessage<Message::PeekUsageDiskList>(stream);
    printMessage<Message::PeekUsageTrackList>(stream);
    printMessage<Message::PeekUsageRead>(stream);
    printMessage<Message::SingleSidedOptionUsage>(stream);
}

// Standard output must have taken the whole listing, and the image must
// have been read without an error.
int listingStatus(const D88Image& image, const char* imagePath) {
    if (!standardOutputComplete()) {
        printMessage<Message::StandardOutputWriteFailed>(stderr);
        return kExitFailure;
    }
    return imageReadOrReport(image, imagePath) ? kExitSuccess : kExitFailure;
}

int listDisks(const char* imagePath) {
    FileLocks locks;
    locks.add(imagePath, LockUse::Read);
    locks.acquire();
    D88Image image;
    if (!openImageOrReport(image, imagePath, ImageAccess::ReadOnly, FileNaming::Named,
                           DirectoryWalk::EndAtSmallSize)) {
        return kExitFailure;
    }
    printDiskList(image);
    return listingStatus(image, imagePath);
}

// The disk number is one imgpeek defines (the sector read mirrors imgpoke's
// numbers instead), so it is read strictly.
int listTracks(const char* imagePath, const char* diskArgument) {
    std::int32_t diskNumber = 0;
    if (!parseStrictNumber(diskArgument, diskNumber)) {
        printMessage<Message::BadDiskNumber>(stderr, diskArgument);
        return kExitFailure;
    }
    FileLocks locks;
    locks.add(imagePath, LockUse::Read);
    locks.acquire();
    D88Image image;
    if (!openImageOrReport(image, imagePath, ImageAccess::ReadOnly, FileNaming::Named,
                           DirectoryWalk::EndAtSmallSize)) {
        return kExitFailure;
    }
    if (diskNumber < 0 || diskNumber >= image.diskCount()) {
        printMessage<Message::NoSuchDisk>(stderr);
        return kExitFailure;
    }
    printTrackList(image, diskNumber);
    return listingStatus(image, imagePath);
}

int readSectors(const FlaggedArguments& arguments) {
    char** const values = arguments.values;
    SectorReadRequest request;
    request.imagePath = values[kImagePath];
    request.run.singleSided = arguments.singleSided;
    request.run.diskNumber = parseNumber(values[kDiskNumber]);
    request.run.track = parseNumber(values[kTrack]);
    request.run.sectorNumber = parseNumber(values[kSector]);
    request.length = parseNumber(values[kLength]);
    request.outputPath = values[kOutputPath];
    return readSectorsToFile(request);
}

}  // namespace

// One argument lists the disks, two list a disk's tracks, six or more read
// sectors; anything else is refused. "-s" is the one option, and belongs to
// the third form only; "--" ends the options.
int runPeekCommand(int argc, char** argv) {
    if (const auto answered = answerStandardOption(argc, argv, "imgpeek", printUsage)) {
        return *answered;
    }
    const LeadingOptions leading = takeLeadingOptions(argc, argv, 1);
    FlaggedArguments arguments;
    arguments.singleSided = leading.options.size() == 1 && leading.options.front() == kSingleSidedOption;
    arguments.count = argc - leading.firstOperand;
    arguments.values = argv + leading.firstOperand - 1;
    if (!leading.options.empty() && !arguments.singleSided) {
        printUsage(stderr);
        return kExitFailure;
    }
    if (!arguments.singleSided && arguments.count == kDiskListArguments) {
        return listDisks(arguments.values[kImagePath]);
    }
    if (!arguments.singleSided && arguments.count == kTrackListArguments) {
        return listTracks(arguments.values[kImagePath], arguments.values[kDiskNumber]);
    }
    if (arguments.count >= kSectorReadArguments) {
        return readSectors(arguments);
    }
    printUsage(stderr);
    return kExitFailure;
}
