// The record-header codec against bytes written out by hand, and round trips
// both ways.
#include "d88/record_header.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using Bytes16 = std::array<std::uint8_t, 16>;

// C=2 H=1 R=5 N=1, count 0x1234, density 0x40 (single), deleted mark 0x10,
// status 0xB0, reserved 11 22 33 44 55, data length 0xABCD.
constexpr Bytes16 kStored = {0x02, 0x01, 0x05, 0x01, 0x34, 0x12, 0x40, 0x10,
                             0xB0, 0x11, 0x22, 0x33, 0x44, 0x55, 0xCD, 0xAB};

d88::RecordHeaderFields storedFields() {
    d88::RecordHeaderFields fields;
    fields.id.cylinder = 2;
    fields.id.head = 1;
    fields.id.sectorNumber = 5;
    fields.id.sizeCode = 1;
    fields.sectorCount = 0x1234;
    fields.density = 0x40;
    fields.deletedMark = 0x10;
    fields.status = 0xB0;
    fields.reserved = {0x11, 0x22, 0x33, 0x44, 0x55};
    fields.dataLength = 0xABCD;
    return fields;
}

TEST(RecordHeader, DecodesEachFieldFromItsBytes) {
    const d88::RecordHeaderFields fields = d88::decodeRecordHeader(kStored);
    EXPECT_EQ(fields.id.cylinder, 2);
    EXPECT_EQ(fields.id.head, 1);
    EXPECT_EQ(fields.id.sectorNumber, 5);
    EXPECT_EQ(fields.id.sizeCode, 1);
    EXPECT_EQ(fields.sectorCount, 0x1234);
    EXPECT_EQ(fields.density, 0x40);
    EXPECT_EQ(fields.deletedMark, 0x10);
    EXPECT_EQ(fields.status, 0xB0);
    EXPECT_EQ(fields.reserved, (std::array<std::uint8_t, 5>{0x11, 0x22, 0x33, 0x44, 0x55}));
    EXPECT_EQ(fields.dataLength, 0xABCD);
}

TEST(RecordHeader, EncodesEachFieldIntoItsBytes) {
    Bytes16 bytes;
    bytes.fill(0xEE);  // every byte must be written
    d88::encodeRecordHeader(storedFields(), bytes);
    EXPECT_EQ(bytes, kStored);
}

TEST(RecordHeader, AFormattedRecordHeader) {
    // A 2D N88-BASIC record as a formatter writes it: C=0 H=1 R=16 N=1,
    // 16 sectors, double density, 256 bytes of data, everything else 0.
    constexpr Bytes16 expected = {0x00, 0x01, 0x10, 0x01, 0x10, 0x00, 0x00, 0x00,
                                  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
    d88::RecordHeaderFields fields;
    fields.id = {0, 1, 16, 1};
    fields.sectorCount = 16;
    fields.dataLength = 256;
    Bytes16 bytes;
    bytes.fill(0xEE);
    d88::encodeRecordHeader(fields, bytes);
    EXPECT_EQ(bytes, expected);
}

TEST(RecordHeader, BytesSurviveDecodeAndEncode) {
    for (int seed = 0; seed < 256; ++seed) {
        Bytes16 stored;
        for (std::size_t i = 0; i < stored.size(); ++i) {
            stored[i] = static_cast<std::uint8_t>(seed * 31 + static_cast<int>(i) * 97 + 7);
        }
        Bytes16 again;
        again.fill(static_cast<std::uint8_t>(~stored[0]));
        d88::encodeRecordHeader(d88::decodeRecordHeader(stored), again);
        EXPECT_EQ(again, stored) << "seed " << seed;
    }
}

TEST(RecordHeader, FieldsSurviveEncodeAndDecode) {
    Bytes16 bytes{};
    d88::encodeRecordHeader(storedFields(), bytes);
    EXPECT_EQ(d88::decodeRecordHeader(bytes), storedFields());
}

}  // namespace
