// A tokenized N88-BASIC program as text: one line per program line, the
// line number, a space, then the line's pieces, and a line feed.
//
// Keywords and functions are spelled out; numbers are written in decimal
// (&H and &O constants in upper-case hexadecimal and octal, floating-point
// constants as mbf_number.h says); text in quotes, after REM or the
// apostrophe and in DATA items is kept byte for byte, as are names and
// punctuation, so the text is in the program's own 8-bit character set
// (JIS X 0201 on these machines) and converting it is the caller's business.
// The colon stored before ELSE and before the apostrophe is not shown. A line
// pointer is shown as {0D XXXX}, the memory address in hexadecimal; a code
// that stands for nothing known as {XX} or {FF XX}, never guessed.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "basic/program_chain.h"

struct ProgramListing {
    // The lines of the chain, all of them when it is sound; with a fault,
    // those before it.
    std::string text;
    // Where and why the bytes stop being a program (fault None when they do
    // not), and the lines listed.
    ProgramChain chain;
};

// Lists the program in `bytes`. Work is linear in the bytes.
ProgramListing listProgram(std::span<const std::uint8_t> bytes);

// Appends one line's tokens as the listing shows them, without its number
// or line feed.
void appendLineText(std::string& out, std::span<const std::uint8_t> bytes, const ProgramLine& line);
