// The lines of imgfile's listings (ls, info): a fixed format, the same in
// every locale. Names in them are already in the console's character set,
// so lines are written as the bytes they are.
#pragma once

#include <string>

// printf into a string; the format is a literal at every call.
[[gnu::format(printf, 1, 2)]] std::string formatted(const char* format, ...);

// Writes the line to standard output without trailing blanks, and a line
// break.
void writeListLine(std::string line);
