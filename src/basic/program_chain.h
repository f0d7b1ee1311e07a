// The line chain of a saved N88-BASIC program (tokenized, attribute 0x80).
//
// A saved program is a run of lines, each: a 16-bit link (the memory address
// of the next line), a 16-bit line number, the tokens, and a 0x00. A link of
// 0 ends the program; the bytes after it are padding (leftover memory that the
// machine wrote to fill the last sector). Links are addresses, not offsets:
// the first line gives the base (its link less its length in bytes), and
// every later line's link must be that base plus the offset where the line
// after it starts.
//
// Two edge cases, decided here: no bytes at all are not a program (there is
// no zero link), while a lone zero link (00 00, with or without padding) is
// the empty program, which is what saving an empty program writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// One line of the chain.
struct ProgramLine {
    std::size_t offset = 0;        // of its link
    std::size_t tokenOffset = 0;   // of its tokens, after the line number
    std::size_t tokenLength = 0;   // up to the closing 0x00, which is not counted
    std::uint16_t number = 0;
};

// Why the bytes stop being a program, if they do.
enum class ChainFault : std::uint8_t {
    None,             // the chain ends with a zero link
    NoBytes,          // there are no bytes at all
    LinkNotForward,   // a link leads to the line itself or before it (on the first line: below address 0)
    LinkDisagrees,    // a link leads forward but not to where the line ends
    LineUnended,      // the bytes run out before a line's closing 0x00
    ZeroLinkMissing,  // the bytes run out where a link (the next line's or the zero link) should be

    Count  // not a fault: the number of them
};

struct ProgramChain {
    std::vector<ProgramLine> lines;   // the sound lines, in order; with a fault, those before it
    ChainFault fault = ChainFault::None;
    // With a fault: the offset of the link of the line at fault, or where the
    // missing link should stand. Without: the offset of the zero link.
    std::size_t faultOffset = 0;
    // With a fault, whether the line at fault has its number in the bytes,
    // and that number.
    bool faultHasNumber = false;
    std::uint16_t faultNumber = 0;
    std::uint16_t base = 0;  // the address of the first line, when there is one
};

// Follows the chain from the first byte. Work is linear in the bytes.
ProgramChain walkProgramChain(std::span<const std::uint8_t> bytes);

// Whether the bytes are a chain of lines whose links agree, up to a zero
// link (padding after it allowed).
bool isTokenizedProgram(std::span<const std::uint8_t> bytes);
