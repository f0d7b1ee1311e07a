// The spellings of N88-BASIC's tokens: the one-byte keywords and operators
// (0x81-0xFE) and the functions (0xFF and one byte).
#pragma once

#include <cstdint>

// The keyword or operator of a one-byte token, or nullptr for a code that
// stands for none.
const char* keywordName(std::uint8_t code);

// The function that follows a 0xFF byte, or nullptr for a code that stands
// for none.
const char* functionName(std::uint8_t code);
