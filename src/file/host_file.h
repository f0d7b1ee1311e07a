// Reading a host file whole, as put and list take it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <vector>

// More than the largest disk holds, so a file that reaches it is refused
// as too large for any disk without reading it all.
inline constexpr std::size_t kLargestHostFile = 2 * 1024 * 1024;

// Reads the file ("-": standard input) into `bytes`, and, when asked, its
// modification time (now, when the system does not tell it). False, with
// the refusal printed (naming the file and the system's reason), when it
// cannot be opened or read, or holds more than kLargestHostFile bytes.
bool readHostFile(const char* path, std::vector<std::uint8_t>& bytes, std::time_t* modified = nullptr);
