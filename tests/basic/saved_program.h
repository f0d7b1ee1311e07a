// Saved N88-BASIC programs built in the tests, line by line.
#pragma once

#include <cstdint>
#include <vector>

using ProgramBytes = std::vector<std::uint8_t>;

struct BuiltLine {
    std::uint16_t number;
    ProgramBytes tokens;  // without the closing 0x00
};

// A saved program: each line's link is the address where the next line
// starts, counted from `base`; then a zero link and `padding`.
inline ProgramBytes savedProgram(std::uint16_t base, const std::vector<BuiltLine>& lines,
                                 const ProgramBytes& padding = {}) {
    ProgramBytes bytes;
    for (const BuiltLine& line : lines) {
        const std::size_t next = bytes.size() + 4 + line.tokens.size() + 1;
        const auto link = static_cast<unsigned>(base + next);
        bytes.push_back(static_cast<std::uint8_t>(link & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((link >> 8) & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(line.number & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(line.number >> 8));
        bytes.insert(bytes.end(), line.tokens.begin(), line.tokens.end());
        bytes.push_back(0x00);
    }
    bytes.push_back(0x00);
    bytes.push_back(0x00);
    bytes.insert(bytes.end(), padding.begin(), padding.end());
    return bytes;
}

// Two lines at 0x8001: 10 at offset 0 (tokens END, 6 bytes in all), 20 at
// offset 6 (tokens END, 6 bytes), the zero link at offset 12.
inline const ProgramBytes kTwoLines = savedProgram(0x8001, {{10, {0x81}}, {20, {0x81}}});

inline ProgramBytes withByte(ProgramBytes bytes, std::size_t offset, std::uint8_t value) {
    bytes.at(offset) = value;
    return bytes;
}

inline ProgramBytes cut(ProgramBytes bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}
