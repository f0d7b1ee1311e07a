#include "common/strict_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(StrictNumber, TakesDecimalAndLowerCaseHexadecimalWholeNumbers) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    const Case cases[] = {
        {"0", 0},          {"7", 7},           {"010", 10},      {"2147483647", 0x7FFFFFFF},
        {"0x0", 0},        {"0x1A", 26},       {"0x1a", 26},     {"0x7FFFFFFF", 0x7FFFFFFF},
        {"0x0000001", 1},  {"00000000000042", 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::int32_t value = -5;
        EXPECT_TRUE(parseStrictNumber(c.text, value));
        EXPECT_EQ(value, c.value);
    }
}

// Each of these is read as some number by the programs that read numbers as
// imgmint does (0X1 as 0, x as 0, 1.5 as 1, -1 as -1); here they are no
// number, and the value is left as it was.
TEST(StrictNumber, RefusesEverythingElse) {
    for (const char* text : {"", "x", "0X1", "0X", "0x", "-1", "+1", " 1", "1 ", "1.5", "1e3", "0x1g", "0b1",
                             "2147483648", "0x80000000", "99999999999999999999", "1\n"}) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        std::int32_t value = -5;
        EXPECT_FALSE(parseStrictNumber(text, value));
        EXPECT_EQ(value, -5);
    }
}

}  // namespace
