#include "format/format_command.h"

#include <cstdio>
#include <cstdint>
#include <string_view>

#include "command/exit_status.h"
#include "command/standard_options.h"
#include "command/standard_output.h"
#include "common/file_lock.h"
#include "common/messages.h"
#include "common/parse_number.h"
#include "common/replacement_file.h"
#include "common/to_lower_ascii.h"
#include "format/image_builder.h"

namespace {

constexpr const char* kOutputName = "NEW.D88";
constexpr std::string_view kOutputOption = "-o";

// Argument positions after the program name.
enum Argument : int { kMediaType = 1, kSectorsOrPattern = 2, kSizeCode = 3, kTracks = 4, kGenericPattern = 5 };

void printUsage(std::FILE* stream) {
    printMessage<Message::FormatUsage>(stream);
    bool first = true;
    for (const MediaPreset& preset : mediaPresets()) {
        if (first) {
            printMessage<Message::FormatUsageFirstKeyword>(stream, preset.keyword);
        } else {
            printMessage<Message::FormatUsageKeyword>(stream, preset.keyword);
        }
        first = false;
    }
}

// The usage block stays as it always was; --help adds the -o option after it.
void printHelp(std::FILE* stream) {
    printUsage(stream);
    printMessage<Message::FormatHelpOutputOption>(stream);
}

std::uint8_t patternByte(const char* argument) {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(parseNumber(argument)) & 0xFF);
}

// argCount counts the arguments after the program name.
ImageGeometry geometryFor(const MediaPreset& preset, int argCount, char** argv) {
    if (preset.generic) {
        const std::int32_t tracks = argCount >= kTracks ? parseNumber(argv[kTracks]) : preset.tracks;
        const std::uint8_t fill = argCount >= kGenericPattern ? patternByte(argv[kGenericPattern]) : 0;
        return genericGeometry(preset, parseNumber(argv[kSectorsOrPattern]), parseNumber(argv[kSizeCode]), tracks,
                               fill);
    }
    return fixedGeometry(preset, argCount >= kSectorsOrPattern ? patternByte(argv[kSectorsOrPattern]) : 0);
}

// A file named with -o is replaced only once the image is whole in it, so a
// failure leaves it as it was; "-", a device or a FIFO is written straight.
int replaceImageFile(const ImageBuffer& image, const char* path) {
    ReplacementFile file;
    if (!file.begin(path)) {
        printMessage<Message::CannotOpenOutput>(stderr);
        return kExitFileError;
    }
    if (!file.write(image.bytes.get(), image.length) || !file.commit()) {
        printMessage<Message::OutputWriteFailed>(stderr);
        return kExitFileError;
    }
    return kExitSuccess;
}

// NEW.D88 is written as it always was: opened with truncation, then one
// write of the whole image; closing must succeed too, since that is where
// buffered bytes reach the disk.
int writeImageFile(const ImageBuffer& image) {
    std::FILE* file = std::fopen(kOutputName, "wb");
    if (file == nullptr) {
        printMessage<Message::CannotOpenOutput>(stderr);
        return kExitFileError;
    }
    const std::size_t written = std::fwrite(image.bytes.get(), 1, image.length, file);
    const bool closed = std::fclose(file) == 0;
    if (written != image.length || !closed) {
        printMessage<Message::OutputWriteFailed>(stderr);
        return kExitFileError;
    }
    return kExitSuccess;
}

}  // namespace

FormatRequest readFormatRequest(int argc, char** argv) {
    FormatRequest request;
    // "-o FILE" before the media type names the output; the media type and
    // its numbers then follow as usual.
    if (argc >= 2 && std::string_view(argv[1]) == kOutputOption) {
        if (argc < 3) {
            request.exitStatus = kExitUsage;
            return request;
        }
        request.outputPath = argv[2];
        request.outputNamed = true;
        argc -= 2;
        argv += 2;
    }
    const int argCount = argc - 1;
    if (argCount < 1) {
        request.exitStatus = kExitUsage;
        return request;
    }
    request.exitStatus = kExitFailure;
    toLowerAscii(argv[kMediaType]);
    request.preset = findMediaPreset(argv[kMediaType]);
    if (request.preset == nullptr) {
        request.refusal = Message::UnknownMediaType;
        return request;
    }
    if (request.preset->generic && argCount < kSizeCode) {
        request.refusal = Message::GeometryArgumentsMissing;
        return request;
    }
    request.geometry = geometryFor(*request.preset, argCount, argv);
    if (const auto* problem = kGeometryProblemMessages.find(checkGeometry(request.geometry))) {
        request.refusal = problem->message;
        return request;
    }
    request.accepted = true;
    request.exitStatus = kExitSuccess;
    return request;
}

int runFormatCommand(int argc, char** argv) {
    if (const auto answered = answerStandardOption(argc, argv, "imgmint", printHelp)) {
        return *answered;
    }
    const FormatRequest request = readFormatRequest(argc, argv);
    if (!request.accepted) {
        if (request.refusal == Message::FormatUsage) {
            printUsage(stderr);
        } else {
            printMessage(stderr, request.refusal);
        }
        return request.exitStatus;
    }
    ImageBuffer image;
    if (!buildImage(request.geometry, image)) {
        printMessage<Message::OutOfMemory>(stderr);
        return kExitFailure;
    }
    // Held to the end: another run on the same file waits for this one.
    FileLocks locks;
    locks.add(request.outputPath, LockUse::Change);
    locks.acquire();
    const int status =
        request.outputNamed ? replaceImageFile(image, request.outputPath) : writeImageFile(image);
    image.bytes.reset();
    if (status != kExitSuccess) {
        return status;
    }
    const ImageGeometry& geometry = request.geometry;
    std::FILE* const resultStream = resultStreamFor(request.outputPath);
    printMessage<Message::FormatResult>(resultStream, request.outputPath, request.preset->description,
                                        geometry.tracks, geometry.sectors, geometry.sizeCode);
    // The image is written, but a result line that never arrived is an
    // output that could not be written, as for the image itself.
    return endAfterResultLine(resultStream, kExitFileError);
}
