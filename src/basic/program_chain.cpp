/*
 * Walks the linked lines of a tokenized program. Each line is a 2-byte link, a 2-byte line number,
 * then tokens up to a closing 0x00 that findLineEnd finds, and the next line starts just after
 * that 0x00. The first line fixes the base, which is its link minus the offset of the next line,
 * and every later link must equal the base plus the offset of its next line. The walk stops at a
 * zero link or at the first fault. A fault is recorded with its offset and, once the line's header
 * has been read, with that line's number.
 */
#include "basic/program_chain.h"

#include "basic/line_pieces.h"

namespace {

constexpr std::size_t kLinkSize = 2;
constexpr std::size_t kHeaderSize = 4;  // link and line number

std::uint16_t readLE16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// Records the fault and where it lies; the lines already walked are kept in the chain.
ProgramChain& stopAt(ProgramChain& chain, ChainFault fault, std::size_t offset) {
    chain.fault = fault;
    chain.faultOffset = offset;
    return chain;
}

}  // namespace

ProgramChain walkProgramChain(std::span<const std::uint8_t> bytes) {
    ProgramChain chain;
    if (bytes.empty()) {
        return stopAt(chain, ChainFault::NoBytes, 0);
    }
    // Addresses are computed in a wide signed type: a base below 0 or a next
    // line above 0xFFFF is a fault, not a wrap.
    std::int64_t base = 0;
    std::size_t offset = 0;
    for (;;) {
        // The program must end with a zero link, so running out of bytes before a full link is a
        // fault.
        if (bytes.size() - offset < kLinkSize) {
            return stopAt(chain, ChainFault::ZeroLinkMissing, offset);
        }
        const std::uint16_t link = readLE16(bytes, offset);
        if (link == 0) {
            // A zero link ends the walk, and this is the only exit that leaves fault untouched;
            // faultOffset then holds the offset of the terminator.
            chain.faultOffset = offset;
            return chain;
        }
        if (bytes.size() - offset < kHeaderSize) {
            return stopAt(chain, ChainFault::LineUnended, offset);
        }
        const std::uint16_t number = readLE16(bytes, offset + kLinkSize);
        chain.faultHasNumber = true;  // from here on, a fault names this line
        chain.faultNumber = number;
        std::size_t end = 0;
        if (!findLineEnd(bytes, offset + kHeaderSize, end)) {
            return stopAt(chain, ChainFault::LineUnended, offset);
        }
        const std::size_t next = end + 1;
        if (chain.lines.empty()) {
            // The first link alone fixes the base. When the first line's 0x00 is at offset 9, next
            // is 10, and a link of 0x8010 gives a base of 0x8006.
            base = static_cast<std::int64_t>(link) - static_cast<std::int64_t>(next);
            if (base < 0) {
                return stopAt(chain, ChainFault::LinkNotForward, offset);
            }
            chain.base = static_cast<std::uint16_t>(base);
        } else if (static_cast<std::int64_t>(link) <= base + static_cast<std::int64_t>(offset)) {
            return stopAt(chain, ChainFault::LinkNotForward, offset);
        } else if (static_cast<std::int64_t>(link) != base + static_cast<std::int64_t>(next)) {
            return stopAt(chain, ChainFault::LinkDisagrees, offset);
        }
        // Records the line's offset, the offset of its tokens, the length of its tokens without
        // the closing 0x00, and its number.
        chain.lines.push_back(ProgramLine{offset, offset + kHeaderSize, end - offset - kHeaderSize, number});
        // The line is accepted, so a fault found later does not carry this line's number.
        chain.faultHasNumber = false;
        chain.faultNumber = 0;
        offset = next;
    }
}

// Returns true only when the walk reaches a zero link with no fault recorded.
bool isTokenizedProgram(std::span<const std::uint8_t> bytes) {
    return walkProgramChain(bytes).fault == ChainFault::None;
}
