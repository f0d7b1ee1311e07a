// The field CRC against a bit-at-a-time model written here: every length
// around the folding steps, every start alignment, several registers.
#include "conv/crc_fold.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// CRC-16/CCITT one bit at a time: polynomial 0x1021, high bit first.
std::uint16_t crcBitByBit(std::uint16_t crc, const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t at = 0; at < count; ++at) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool in = ((bytes[at] >> bit) & 1) != 0;
            const bool top = (crc & 0x8000) != 0;
            crc = static_cast<std::uint16_t>(crc << 1);
            if (top != in) {
                crc ^= 0x1021;
            }
        }
    }
    return crc;
}

TEST(FieldCrcTest, GivesTheCheckValue) {
    const std::uint8_t text[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(ibm::crcOverField(0xFFFF, text, sizeof text), 0x29B1);
}

TEST(FieldCrcTest, AgreesWithTheBitModelAtEveryLengthAndAlignment) {
    std::mt19937 random(1021);
    std::vector<std::uint8_t> bytes(8192 + 64);
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    std::vector<std::size_t> lengths;
    for (std::size_t length = 0; length <= 300; ++length) {
        lengths.push_back(length);
    }
    for (const std::size_t length : {511, 512, 513, 1023, 1024, 1025, 4096, 8192}) {
        lengths.push_back(length);
    }
    for (const std::uint16_t start : {0xFFFF, 0x0000, 0xCDB4, 0x1234}) {
        for (const std::size_t length : lengths) {
            for (std::size_t offset = 0; offset < 16; offset += length > 300 ? 5 : 1) {
                ASSERT_EQ(ibm::crcOverField(start, bytes.data() + offset, length),
                          crcBitByBit(start, bytes.data() + offset, length))
                    << "register " << start << ", length " << length << ", offset " << offset;
            }
        }
    }
}

}  // namespace
