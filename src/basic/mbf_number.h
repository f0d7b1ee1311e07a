// Floating-point constants of a tokenized program, in Microsoft binary
// format, as a listing shows them.
//
// Layout: the mantissa bytes, least significant first (3 for a single, 7 for
// a double), then the exponent byte. Exponent 0 is zero, whatever the
// mantissa; otherwise the value is 0.1mmm... (binary) x 2^(exponent - 128),
// where the top bit of the last mantissa byte is the sign and the leading 1
// stands in its place.
//
// How a value is written:
// - Its digits are the shortest decimal, up to 7 significant digits for a
//   single and 16 for a double, that reads back as the stored value when
//   rounded to the nearest value of the format (ties to the even mantissa).
//   When no decimal that short reads back, it is the value rounded to 7 (16)
//   significant digits, halves away from zero.
// - Plain form when it needs at most 7 (16) digits, counting the zeros
//   between the point and the first significant digit and the zeros that end
//   an integer: 1000000, .5, .000015, .0000001, 123.25. A value below 1 has
//   no 0 before the point.
// - Otherwise exponent form: one digit, the point and the others if there
//   are any, then E (single) or D (double), the exponent's sign and at least
//   two digits: 1E+07, 1E-08, 1.234568E+07, 1.5D-20.
// - A double in plain form ends with #, which keeps it a double when it is
//   read back (1.5#, 100#); the D of the exponent form says so already.
// - A stored sign bit gives a leading minus; zero is 0 (0# for a double).
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Appends the single (0x1D's 4 bytes) as a listing shows it.
void appendMbfSingle(std::string& out, std::span<const std::uint8_t, 4> bytes);

// Appends the double (0x1F's 8 bytes) as a listing shows it.
void appendMbfDouble(std::string& out, std::span<const std::uint8_t, 8> bytes);
