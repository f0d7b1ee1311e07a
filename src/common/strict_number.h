// The numbers our own programs define on their command lines (imgdisk's disk
// numbers, imgconv's --disk and --media fields): decimal digits, or
// hexadecimal digits after a lower-case "0x", and nothing else in the text:
// no sign, no blank, at most 2^31 - 1. The upper-case "0X" is refused, since
// every program that reads numbers as imgmint does takes "0X1" as 0.
#pragma once

#include <cstdint>
#include <string_view>

// False, with `value` unchanged, when the text is no such number.
bool parseStrictNumber(std::string_view text, std::int32_t& value);
