#include "peek/sector_read.h"

#include <cerrno>
#include <cstdio>

#include "command/exit_status.h"
#include "command/image_access.h"
#include "command/standard_output.h"
#include "command/file_messages.h"
#include "common/file_lock.h"
#include "common/messages.h"
#include "common/replacement_file.h"
#include "common/same_file.h"
#include "image/d88_image.h"

namespace {

// Truncating the image to write its own sectors into it would destroy it.
bool namesTheImage(const char* outputPath, const char* imagePath) {
    return sameFile(outputPath, imagePath);
}

// The length must be 0 or more and fit in the selected disk.
bool lengthAccepted(std::int32_t length, const D88Image& image) {
    if (length < 0) {
        printMessage<Message::NegativeLength>(stderr);
        return false;
    }
    if (length > image.diskSizeField()) {
        printMessage<Message::LengthBeyondDisk>(stderr, image.diskSizeField());
        return false;
    }
    return true;
}

}  // namespace

int readSectorsToFile(const SectorReadRequest& request) {
    const bool toStandardOutput = namesStandardOutput(request.outputPath);
    // With the bytes on standard output, the banner goes beside the errors
    // as the result line does.
    std::FILE* const reportStream = resultStreamFor(request.outputPath);

    // Held to the end: a run that changes the image or the output waits.
    FileLocks locks;
    locks.add(request.imagePath, LockUse::Read);
    locks.add(request.outputPath, LockUse::Change);
    locks.acquire();

    D88Image image;
    if (!openImageOrReport(image, request.imagePath, ImageAccess::ReadOnly, FileNaming::Named)) {
        return kExitFailure;
    }
    SectorRunStart start;
    if (!startSectorRun(image, request.run, reportStream, start) || !lengthAccepted(request.length, image)) {
        return kExitFailure;
    }
    if (!toStandardOutput && namesTheImage(request.outputPath, request.imagePath)) {
        printMessage<Message::OutputIsImage>(stderr);
        return kExitFailure;
    }
    ReplacementFile output;
    if (!output.begin(request.outputPath)) {
        printFileMessage(Message::NamedOutputCannotOpen, request.outputPath, output.error());
        return kExitFailure;
    }
    // Each sector goes out as it is read; a write that fails ends the run.
    const D88Image::SectorSink writeOut = [&output](const std::uint8_t* bytes, std::int32_t length) {
        return output.write(bytes, static_cast<std::size_t>(length));
    };
    const SectorAddress first{start.trackIndex, start.cylinder, start.head, request.run.sectorNumber,
                              start.sizeCode};
    const std::int32_t got = image.readSectorsAsPasted(first, writeOut, request.length);
    const bool readClean = !image.readFailed();
    image.close();
    // What was read is kept even when the read ended early: the message
    // below says how much of it there is.
    if (!output.commit()) {
        printFileMessage(Message::NamedOutputWriteFailed, request.outputPath, output.error());
        return kExitFailure;
    }
    if (!readClean) {
        printFileMessage(Message::NamedImageReadFailed, request.imagePath, {});
        return kExitFailure;
    }
    if (got != request.length) {
        printMessage<Message::ImageReadShort>(stderr, got);
        return kExitFailure;
    }
    printMessage<Message::PeekResult>(reportStream, request.run.diskNumber, request.run.track,
                                      request.run.sectorNumber, got);
    return endAfterResultLine(reportStream, kExitFailure);
}
