/*
 * Turns one fuzz input into an imgpeek command line, runs it in process on a scratch copy of the
 * image, and returns the first invariant it finds broken. The input is a flag byte, a 2-byte read
 * length and a 4-byte image length, then the image bytes; the bytes left over become the number
 * arguments. The flag's low two bits choose the form, and other bits add --json, --summary or a
 * read to standard output. After the run it checks, in this order, the status, the image's bytes,
 * the outline of a JSON listing and the length a read delivered.
 */
#include "imgpeek_fuzz_body.h"

#include <algorithm>
#include <string>
#include <vector>

#include "captured_output.h"
#include "fuzz_arguments.h"
#include "peek/peek_command.h"
#include "scratch_file.h"

namespace {

enum Violation : int {
    kFine = 0,
    kUnknownExitStatus = 1,  // neither 0 nor 1
    kImageChanged = 2,       // imgpeek must never change the image
    kWrongReadLength = 3,    // a successful read did not deliver the bytes asked for
    kScratchUnusable = 4,
    kJsonNotADocument = 5,   // a JSON listing that is not one object and a line break
};

enum Form : int { kDiskList = 0, kTrackList = 1, kRead = 2, kSingleSidedRead = 3 };
constexpr std::uint8_t kFormMask = 3;
constexpr std::uint8_t kToStandardOutputFlag = 4;  // the reads
constexpr std::uint8_t kJsonFlag = 8;              // the listings
constexpr std::uint8_t kSummaryFlag = 16;          // the disk list
constexpr std::size_t kMaxNumberArguments = 3;

// Consumes up to `bytes` bytes, least significant first, and moves data and size past them. A
// short input leaves the high bytes 0: a single byte 0x34 left for a 2-byte take gives 0x34.
std::uint32_t takeLittleEndian(const std::uint8_t*& data, std::size_t& size, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes && size > 0; ++i, ++data, --size) {
        value |= static_cast<std::uint32_t>(*data) << (8 * i);
    }
    return value;
}

// The command line of one form; missing numbers are given as 0.
std::vector<std::string> commandLine(int form, std::uint32_t flags, const std::string& image,
                                     FuzzArguments& numbers, std::uint32_t length, const std::string& output) {
    std::vector<std::string> texts;
    if ((flags & kJsonFlag) != 0 && (form == kDiskList || form == kTrackList)) {
        texts.emplace_back("--json");
    }
    if ((flags & kSummaryFlag) != 0 && form == kDiskList) {
        texts.emplace_back("--summary");
    }
    // Numbers are taken from index 1 up to argc(), and index 0 is never used; an index that
    // FuzzArguments did not fill gives "0".
    auto number = [&numbers](int i) { return i < numbers.argc() ? std::string(numbers.argv()[i]) : "0"; };
    if (form == kSingleSidedRead) {
        texts.emplace_back("-s");
    }
    texts.push_back(image);
    if (form == kDiskList) {
        return texts;
    }
    texts.push_back(number(1));
    if (form == kTrackList) {
        return texts;
    }
    texts.push_back(number(2));
    texts.push_back(number(3));
    texts.push_back(std::to_string(length));
    texts.push_back(output);
    return texts;
}

}  // namespace

int runImgpeekFuzzInput(const std::uint8_t* data, std::size_t size) {
    // Both scratch files are made once and reused by every input, and each run refills them before
    // imgpeek reads them.
    static const ScratchFile imageFile("imgpeek-fuzz-image");
    static const ScratchFile outputFile("imgpeek-fuzz-output");
    const std::uint32_t flags = takeLittleEndian(data, size, 1);
    const std::uint32_t length = takeLittleEndian(data, size, 2);
    const std::uint32_t imageLength = takeLittleEndian(data, size, 4);
    // An image length past the end of the input takes only what is left, and the number arguments
    // are then empty.
    const std::size_t taken = std::min<std::size_t>(imageLength, size);
    const std::vector<std::uint8_t> image(data, data + taken);
    data += taken;
    size -= taken;
    // The output file is emptied so that a read's delivered length counts only the bytes written
    // by this run.
    if (!imageFile.fill(image.data(), image.size()) || !outputFile.fill(nullptr, 0)) {
        return kScratchUnusable;
    }

    FuzzArguments numbers("imgpeek", data, size, kMaxNumberArguments);
    const int form = static_cast<int>(flags & kFormMask);
    const bool toStandardOutput = (flags & kToStandardOutputFlag) != 0;
    std::vector<std::string> texts =
        commandLine(form, flags, imageFile.path(), numbers, length, toStandardOutput ? "-" : outputFile.path());
    std::vector<char*> argv = argumentVector("imgpeek", texts);

    CapturedOutput output;
    const int status = runPeekCommand(static_cast<int>(argv.size()) - 1, argv.data());
    output.finish();
    if (status != 0 && status != 1) {
        return kUnknownExitStatus;
    }
    if (imageFile.contents() != image) {
        return kImageChanged;
    }
    const bool json = (flags & kJsonFlag) != 0 && (form == kDiskList || form == kTrackList);
    const std::string& listed = output.standardOutput();
    // A listing is checked only when it succeeded. Requiring a size of at least 2 keeps a lone "}"
    // from counting as both the first and the last character.
    if (json && status == 0 && (listed.size() < 2 || listed.front() != '{' || !listed.ends_with("}\n"))) {
        return kJsonNotADocument;
    }
    const bool read = form == kRead || form == kSingleSidedRead;
    if (read && status == 0) {
        const std::size_t delivered =
            toStandardOutput ? output.standardOutput().size() : outputFile.contents().size();
        if (delivered != length) {
            return kWrongReadLength;
        }
    }
    return kFine;
}
