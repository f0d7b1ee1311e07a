/*
 * Runs imgfile's command handler in process with its output captured, and checks a read-only pass
 * over one image. readWholeImage runs ls -a -l and info, then check, and accepts only exit status
 * 0 or 1 from each; a clean check must also print exactly one line. recordPosition finds a record
 * in a freshly built image: the track's start comes from a little-endian table, and the record
 * length from that track's first record header.
 */
#include "imgfile_fuzz_runs.h"

#include <algorithm>

#include "argument_vector.h"
#include "captured_output.h"
#include "file/file_command.h"

namespace {

constexpr std::size_t kTrackTable = 0x20;
constexpr std::size_t kRecordHeader = 16;

// Reads the bytes at `at` to `at + 3`, least significant first; the caller keeps all four in
// range.
std::uint32_t readLE32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

}  // namespace

int runImgfile(std::vector<std::string> texts, std::string* standardOutput) {
    std::vector<char*> argv = argumentVector("imgfile", texts);
    CapturedOutput output;
    // argc counts every entry of argv except the last one.
    const int status = runFileCommand(static_cast<int>(argv.size()) - 1, argv.data());
    output.finish();
    if (standardOutput != nullptr) {
        *standardOutput = output.standardOutput();
    }
    return status;
}

std::size_t recordPosition(const std::vector<std::uint8_t>& image, int trackIndex, int index) {
    // Each track's start is a 4-byte little-endian offset in the table at 0x20, so track 2 is read
    // from bytes 0x28 to 0x2B.
    const std::size_t start = readLE32(image, kTrackTable + 4 * static_cast<std::size_t>(trackIndex));
    // The length comes from bytes 14 and 15 of the track's first record and holds for every record
    // of the track: with length 256, record 3 lies at start + 3 × 272.
    const std::size_t length = image[start + 14] | static_cast<std::size_t>(image[start + 15]) << 8;
    return start + static_cast<std::size_t>(index) * (kRecordHeader + length);
}

int readWholeImage(const std::string& path) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"ls", "-a", "-l", path}, std::vector<std::string>{"info", path}}) {
        const int status = runImgfile(command);
        if (status != 0 && status != 1) {
            return kUnknownExitStatus;
        }
    }
    std::string checked;
    const int checkStatus = runImgfile({"check", path}, &checked);
    if (checkStatus != 0 && checkStatus != 1) {
        return kUnknownExitStatus;
    }
    // A status of 1 is accepted with any output; only a clean check that prints other than one
    // line breaks the invariant.
    if (checkStatus == 0 && std::count(checked.begin(), checked.end(), '\n') != 1) {
        return kCheckCleanWithLines;
    }
    return kFine;
}
