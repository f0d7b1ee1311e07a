// The line chain of saved programs: a program saved by an independent writer,
// programs built here line by line (with operand and text bytes that look like
// a line's end), the two edge cases, and every fault at the place it names.
#include "basic/program_chain.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct BuiltLine {
    std::uint16_t number;
    Bytes tokens;  // without the closing 0x00
};

// A saved program: each line's link is the address where the next line
// starts, counted from `base`; then a zero link and `padding`.
Bytes savedProgram(std::uint16_t base, const std::vector<BuiltLine>& lines, const Bytes& padding = {}) {
    Bytes bytes;
    for (const BuiltLine& line : lines) {
        const std::size_t next = bytes.size() + 4 + line.tokens.size() + 1;
        const unsigned link = base + next;
        bytes.push_back(static_cast<std::uint8_t>(link & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(link >> 8));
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

// SAMPLE.BAS as the fixtures' independent writer saved it: five lines based at
// 0x8021, the zero link, then leftover memory.
const Bytes kSample = {
    0x34, 0x80, 0x0a, 0x00, 0x91, 0x20, 0x22, 0x48, 0x45, 0x4c, 0x4c, 0x4f, 0x2c, 0x20, 0xca, 0xdb, 0xb0, 0x22, 0x00,
    0x4f, 0x80, 0x14, 0x00, 0x82, 0x20, 0x49, 0xf1, 0x12, 0x20, 0xdc, 0x20, 0x0f, 0x64, 0x3a, 0x91, 0x20, 0x49, 0x3b,
    0xff, 0x87, 0x28, 0x49, 0x29, 0x3a, 0x83, 0x00, 0x6c, 0x80, 0x1e, 0x00, 0x8b, 0x20, 0x41, 0xf0, 0x1c, 0x10, 0x27,
    0x20, 0xdd, 0x20, 0x89, 0x20, 0x0e, 0x0a, 0x00, 0x20, 0x3a, 0x9f, 0x20, 0x8d, 0x20, 0x0e, 0x32, 0x00, 0x00, 0x7c,
    0x80, 0x28, 0x00, 0x84, 0x20, 0x31, 0x2c, 0x32, 0x2c, 0x22, 0x41, 0x3a, 0x42, 0x22, 0x00, 0x95, 0x80, 0x32, 0x00,
    0x58, 0xf1, 0x0c, 0xff, 0x00, 0xf3, 0x0b, 0x17, 0x00, 0x3a, 0x8e, 0x20, 0x3a, 0x8f, 0xe9, 0x20, 0x64, 0x6f, 0x6e,
    0x65, 0x00, 0x00, 0x00, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x4b, 0x4c, 0x4d, 0x4e,
    0x4f, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x5b, 0x5c, 0x5d, 0x5e, 0x5f,
};

TEST(ProgramChainTest, FollowsAProgramSavedByAnotherWriter) {
    const ProgramChain chain = walkProgramChain(kSample);
    ASSERT_EQ(chain.fault, ChainFault::None);
    EXPECT_EQ(chain.base, 0x8021);
    EXPECT_EQ(chain.faultOffset, 0x74U);  // the zero link; 32 bytes of padding follow
    const std::vector<std::uint16_t> numbers = {10, 20, 30, 40, 50};
    const std::vector<std::size_t> offsets = {0x00, 0x13, 0x2E, 0x4B, 0x5B};
    ASSERT_EQ(chain.lines.size(), numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_EQ(chain.lines[i].number, numbers[i]) << i;
        EXPECT_EQ(chain.lines[i].offset, offsets[i]) << i;
        EXPECT_EQ(chain.lines[i].tokenOffset, offsets[i] + 4) << i;
        const std::size_t next = i + 1 < offsets.size() ? offsets[i + 1] : 0x74;
        EXPECT_EQ(chain.lines[i].tokenLength, next - offsets[i] - 5) << i;
    }
    EXPECT_TRUE(isTokenizedProgram(kSample));
}

// Operand bytes of 0x00, and text holding operand prefixes, do not end a
// line: only the 0x00 after a whole piece does.
TEST(ProgramChainTest, FindsEachLineEndPastOperandsAndText) {
    const std::vector<BuiltLine> lines = {
        {0, {0x89, 0x0E, 0x00, 0x00}},                                      // GOTO 0
        {1, {0x41, 0xF1, 0x1C, 0x00, 0x00}},                                // A=0 as a 16-bit integer
        {2, {0x41, 0xF1, 0x1F, 0, 0, 0, 0, 0, 0, 0, 0}},                    // A=0 as a double
        {3, {0x41, 0xF1, 0x1D, 0, 0, 0, 0, 0x0C, 0x0F, 0x00}},             // A=0 as a single, then &HF
        {4, {0x41, 0xF1, 0x0F, 0x00}},                                       // A=0 as one byte
        {5, {0xFF, 0x00}},                                                   // an unknown function byte 0x00
        {6, {0x8F, 0x0C, 0x1C}},                                             // REM then bytes that would be prefixes
        {7, {0x91, 0x22, 0x1F, 0x22}},                                       // PRINT "<0x1F>"
        {8, {0x84, 0x0C, 0x3A, 0x41}},                                       // DATA <0x0C>:A
        {65535, {}},                                                         // an empty line
    };
    const ProgramChain chain = walkProgramChain(savedProgram(0x8001, lines, {0x12, 0x34}));
    ASSERT_EQ(chain.fault, ChainFault::None);
    ASSERT_EQ(chain.lines.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(chain.lines[i].number, lines[i].number) << i;
        EXPECT_EQ(chain.lines[i].tokenLength, lines[i].tokens.size()) << i;
    }
    EXPECT_EQ(chain.base, 0x8001);
}

TEST(ProgramChainTest, EmptyInputIsNoProgramButALoneZeroLinkIsTheEmptyOne) {
    EXPECT_FALSE(isTokenizedProgram(Bytes{}));
    EXPECT_EQ(walkProgramChain(Bytes{}).fault, ChainFault::NoBytes);

    for (const Bytes& empty : {Bytes{0x00, 0x00}, Bytes{0x00, 0x00, 0xFF, 0x01, 0x00}}) {
        const ProgramChain chain = walkProgramChain(empty);
        EXPECT_EQ(chain.fault, ChainFault::None);
        EXPECT_TRUE(chain.lines.empty());
        EXPECT_EQ(chain.faultOffset, 0U);
        EXPECT_TRUE(isTokenizedProgram(empty));
    }
}

struct FaultCase {
    const char* name;
    Bytes bytes;
    ChainFault fault;
    std::size_t offset;
    std::size_t soundLines;
    bool hasNumber;
    std::uint16_t number;
};

void PrintTo(const FaultCase& value, std::ostream* out) { *out << value.name; }

Bytes withByte(Bytes bytes, std::size_t offset, std::uint8_t value) {
    bytes.at(offset) = value;
    return bytes;
}

Bytes cut(Bytes bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}

// Two lines at 0x8001: 10 at offset 0 (tokens END, 6 bytes in all), 20 at
// offset 6 (tokens END, 6 bytes), the zero link at offset 12.
const Bytes kTwoLines = savedProgram(0x8001, {{10, {0x81}}, {20, {0x81}}});

class ProgramChainFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ProgramChainFaultTest, StopsWhereTheChainBreaks) {
    const FaultCase& c = GetParam();
    const ProgramChain chain = walkProgramChain(c.bytes);
    EXPECT_EQ(chain.fault, c.fault);
    EXPECT_EQ(chain.faultOffset, c.offset);
    EXPECT_EQ(chain.lines.size(), c.soundLines);
    EXPECT_EQ(chain.faultHasNumber, c.hasNumber);
    if (c.hasNumber) {
        EXPECT_EQ(chain.faultNumber, c.number);
    }
    EXPECT_FALSE(isTokenizedProgram(c.bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ProgramChainFaultTest,
    ::testing::Values(
        // The first link below the first line's own length: the base would be below address 0.
        FaultCase{"first link before address 0", {0x05, 0x00, 0x0A, 0x00, 0x81, 0x00, 0x00, 0x00},
                  ChainFault::LinkNotForward, 0, 0, true, 10},
        // Exactly its length: the base is 0, which is an address like any other.
        FaultCase{"second link to its own line", withByte(kTwoLines, 6, 0x07), ChainFault::LinkNotForward, 6, 1, true, 20},
        FaultCase{"second link before its line", withByte(withByte(kTwoLines, 6, 0x00), 7, 0x10),
                  ChainFault::LinkNotForward, 6, 1, true, 20},
        FaultCase{"second link one short", withByte(kTwoLines, 6, 0x0C), ChainFault::LinkDisagrees, 6, 1, true, 20},
        FaultCase{"second link one past", withByte(kTwoLines, 6, 0x0E), ChainFault::LinkDisagrees, 6, 1, true, 20},
        FaultCase{"first line has no end", cut(kTwoLines, 5), ChainFault::LineUnended, 0, 0, true, 10},
        FaultCase{"line ends inside an operand", {0x08, 0x80, 0x0A, 0x00, 0x1C, 0x00}, ChainFault::LineUnended, 0, 0,
                  true, 10},
        FaultCase{"tokens cut", cut(kTwoLines, 10), ChainFault::LineUnended, 6, 1, true, 20},
        FaultCase{"line number cut", cut(kTwoLines, 9), ChainFault::LineUnended, 6, 1, false, 0},
        FaultCase{"only a link and a byte", cut(kTwoLines, 3), ChainFault::LineUnended, 0, 0, false, 0},
        FaultCase{"bytes end after the last line", cut(kTwoLines, 12), ChainFault::ZeroLinkMissing, 12, 2, false, 0},
        FaultCase{"half a zero link", cut(kTwoLines, 13), ChainFault::ZeroLinkMissing, 12, 2, false, 0},
        FaultCase{"a single byte", {0x00}, ChainFault::ZeroLinkMissing, 0, 0, false, 0}),
    [](const ::testing::TestParamInfo<FaultCase>& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    });

TEST(ProgramChainTest, AFirstLinkOfExactlyTheLineLengthMeansBaseZero) {
    const Bytes bytes = {0x06, 0x00, 0x0A, 0x00, 0x81, 0x00, 0x00, 0x00};
    const ProgramChain chain = walkProgramChain(bytes);
    EXPECT_EQ(chain.fault, ChainFault::None);
    EXPECT_EQ(chain.base, 0);
    EXPECT_EQ(chain.lines.size(), 1U);
}

}  // namespace
