#include "peek/peek_command.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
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
constexpr std::string_view kJsonOption = "--json";
constexpr std::string_view kSummaryOption = "--summary";

// The options given before the operands.
struct PeekOptions {
    bool singleSided = false;
    bool json = false;
    bool summary = false;
    bool unknown = false;
};

PeekOptions readOptions(const LeadingOptions& leading) {
    PeekOptions options;
    struct Flag {
        std::string_view option;
        bool PeekOptions::*set;
    };
    constexpr Flag kFlags[] = {
        {kSingleSidedOption, &PeekOptions::singleSided},
        {kJsonOption, &PeekOptions::json},
        {kSummaryOption, &PeekOptions::summary},
    };
    for (const std::string_view option : leading.options) {
        const Flag* flag = std::find_if(std::begin(kFlags), std::end(kFlags),
                                        [&](const Flag& known) { return known.option == option; });
        // An option given twice is refused as an unknown one is.
        if (flag == std::end(kFlags) || options.*flag->set) {
            options.unknown = true;
        } else {
            options.*flag->set = true;
        }
    }
    return options;
}

// The form of a listing: --summary lists one line per disk; --json writes
// any listing form as JSON.
ListingForm listingForm(const PeekOptions& options) {
    if (options.json) {
        return ListingForm::Json;
    }
    return options.summary ? ListingForm::Summary : ListingForm::Columns;
}

// Argument positions after the options (for every form).
enum ReadArgument : int { kImagePath = 1, kDiskNumber = 2, kTrack = 3, kSector = 4, kLength = 5, kOutputPath = 6 };

void printUsage(std::FILE* stream) {
    printMessage<Message::UsageTitle>(stream);
    printMessage<Message::PeekUsageDiskList>(stream);
    printMessage<Message::PeekUsageTrackList>(stream);
    printMessage<Message::PeekUsageRead>(stream);
    printMessage<Message::PeekUsageSummary>(stream);
    printMessage<Message::SingleSidedOptionUsage>(stream);
    printMessage<Message::PeekJsonOptionUsage>(stream);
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

int listDisks(const char* imagePath, ListingForm form) {
    FileLocks locks;
    locks.add(imagePath, LockUse::Read);
    locks.acquire();
    D88Image image;
    if (!openImageOrReport(image, imagePath, ImageAccess::ReadOnly, FileNaming::Named,
                           DirectoryWalk::EndAtSmallSize)) {
        return kExitFailure;
    }
    printDiskList(image, form, imagePath);
    return listingStatus(image, imagePath);
}

// The disk number is one imgpeek defines (the sector read mirrors imgpoke's
// numbers instead), so it is read strictly.
int listTracks(const char* imagePath, const char* diskArgument, ListingForm form) {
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
    printTrackList(image, diskNumber, form, imagePath);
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
// sectors; anything else is refused. "-s" belongs to the third form only,
// "--json" to the listings and "--summary" to the disk list; "--" ends the
// options.
int runPeekCommand(int argc, char** argv) {
    if (const auto answered = answerStandardOption(argc, argv, "imgpeek", printUsage)) {
        return *answered;
    }
    const LeadingOptions leading = takeLeadingOptions(argc, argv, 1);
    const PeekOptions options = readOptions(leading);
    FlaggedArguments arguments;
    arguments.singleSided = options.singleSided;
    arguments.count = argc - leading.firstOperand;
    arguments.values = argv + leading.firstOperand - 1;
    const bool listingOptionsOnly = !options.unknown && !options.singleSided;
    if (listingOptionsOnly && arguments.count == kDiskListArguments) {
        return listDisks(arguments.values[kImagePath], listingForm(options));
    }
    if (listingOptionsOnly && !options.summary && arguments.count == kTrackListArguments) {
        return listTracks(arguments.values[kImagePath], arguments.values[kDiskNumber], listingForm(options));
    }
    if (options.unknown || options.json || options.summary) {
        printUsage(stderr);
        return kExitFailure;
    }
    if (arguments.count >= kSectorReadArguments) {
        return readSectors(arguments);
    }
    printUsage(stderr);
    return kExitFailure;
}
