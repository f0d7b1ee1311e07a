// Tokenized N88-BASIC programs as text for the user: the listing in the
// console's character set, or one line saying where the bytes stop being a
// program.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// What became of a listing.
enum class ListingOutcome {
    Listed,   // the whole program is in `text`
    Damaged,  // the line was printed; `text` holds the lines before the damage
};

// Lists the program held in `bytes`, which `name` names in the messages (a
// file on the disk, or a host file as typed). A damaged program gets its
// line on standard error.
ListingOutcome listBasicProgram(const char* name, std::span<const std::uint8_t> bytes, std::string& text);
