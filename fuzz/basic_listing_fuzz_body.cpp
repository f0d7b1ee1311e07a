#include "basic_listing_fuzz_body.h"

#include <span>
#include <string>
#include <vector>

#include "basic/program_chain.h"
#include "basic/program_listing.h"

namespace {

// What an input can break; the number is what the body returns.
enum Violation : int {
    kFine = 0,
    kAnswersDiffer = 1,        // isTokenizedProgram and the walk disagree, or the lister walked otherwise
    kLineMisplaced = 2,        // a line does not start where the one before it ends, or runs past the bytes
    kLineNotClosed = 3,        // a line's tokens are not followed by its 0x00
    kLinkDisagrees = 4,        // a listed line's link is not the base plus where the next line starts
    kStopMisplaced = 5,        // the zero link or the fault is not where the last line ends
    kTextNotItsLines = 6,      // the text is not each line's number, a space, its pieces and a line feed
    kPrefixDiffers = 7,        // the lines before a fault, ended by a zero link, do not list as the same text
    kPaddingMatters = 8,       // the bytes after the zero link changed the text
};

std::uint16_t readLE16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

int checkLines(std::span<const std::uint8_t> bytes, const ProgramChain& chain) {
    std::size_t expectedOffset = 0;
    for (const ProgramLine& line : chain.lines) {
        if (line.offset != expectedOffset || line.tokenOffset != line.offset + 4 ||
            line.tokenOffset + line.tokenLength >= bytes.size()) {
            return kLineMisplaced;
        }
        const std::size_t next = line.tokenOffset + line.tokenLength + 1;
        if (bytes[next - 1] != 0x00) {
            return kLineNotClosed;
        }
        if (readLE16(bytes, line.offset) != chain.base + next || readLE16(bytes, line.offset + 2) != line.number) {
            return kLinkDisagrees;
        }
        expectedOffset = next;
    }
    if (chain.faultOffset != expectedOffset) {
        return kStopMisplaced;
    }
    if (chain.fault == ChainFault::None &&
        (chain.faultOffset + 2 > bytes.size() || readLE16(bytes, chain.faultOffset) != 0)) {
        return kStopMisplaced;
    }
    return kFine;
}

int checkText(std::span<const std::uint8_t> bytes, const ProgramListing& listing) {
    std::string rebuilt;
    for (const ProgramLine& line : listing.chain.lines) {
        rebuilt += std::to_string(line.number);
        rebuilt += ' ';
        appendLineText(rebuilt, bytes, line);
        rebuilt += '\n';
    }
    if (rebuilt != listing.text || (listing.chain.lines.empty() != listing.text.empty()) ||
        (!listing.text.empty() && listing.text.back() != '\n')) {
        return kTextNotItsLines;
    }
    return kFine;
}

}  // namespace

int runBasicListingFuzzInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const ProgramChain chain = walkProgramChain(bytes);
    const ProgramListing listing = listProgram(bytes);
    if (isTokenizedProgram(bytes) != (chain.fault == ChainFault::None) || listing.chain.fault != chain.fault ||
        listing.chain.faultOffset != chain.faultOffset || listing.chain.lines.size() != chain.lines.size()) {
        return kAnswersDiffer;
    }
    if (chain.fault == ChainFault::NoBytes) {
        return size == 0 && listing.text.empty() ? kFine : kAnswersDiffer;
    }
    if (const int broken = checkLines(bytes, chain)) {
        return broken;
    }
    if (const int broken = checkText(bytes, listing)) {
        return broken;
    }
    // The program up to its zero link, or up to the fault with a zero link
    // put there, lists as the same text, with no fault.
    std::vector<std::uint8_t> ended(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(chain.faultOffset));
    ended.push_back(0x00);
    ended.push_back(0x00);
    const ProgramListing endedListing = listProgram(ended);
    if (endedListing.chain.fault != ChainFault::None || endedListing.text != listing.text) {
        return chain.fault == ChainFault::None ? kPaddingMatters : kPrefixDiffers;
    }
    return kFine;
}
