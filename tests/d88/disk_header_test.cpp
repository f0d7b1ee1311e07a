// The disk-header codec against a 688-byte header written out by hand, and
// round trips both ways.
#include "d88/disk_header.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

using Header = std::array<std::uint8_t, 688>;

// Stores bytes at a literal offset of the hand-written header.
void put(Header& header, std::size_t offset, std::initializer_list<std::uint8_t> bytes) {
    // The caller keeps offset plus the list's length within the 688 bytes, since std::copy writes
    // wherever the iterator points without checking.
    std::copy(bytes.begin(), bytes.end(), header.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Name "GAMEDISK", its NUL and stray bytes after it; reserved bytes 1 to 9;
// protected; media 2HD; size 0x00123456; track 0 at 0x2B0, track 1 at
// 0x1000, track 2 at -1, track 163 at 0x7FFFFFFF, no other track.
Header storedHeader() {
    // Value-initialised, so every one of the 688 bytes not stored below stays 0, which is what the
    // decode test expects of track entries 3 to 162.
    Header header{};
    // The 17-byte name field covers 0x00 to 0x10; the bytes after the NUL at index 8 show that the
    // codec carries the whole field and not only the string.
    put(header, 0x00, {'G', 'A', 'M', 'E', 'D', 'I', 'S', 'K', 0x00, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB0, 0xB1});
    put(header, 0x11, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09});
    put(header, 0x1A, {0x10});
    put(header, 0x1B, {0x20});
    // Little-endian, so 56 34 12 00 reads back as 0x00123456.
    put(header, 0x1C, {0x56, 0x34, 0x12, 0x00});
    // Entry n of the track table sits at 0x20 + 4n: 0x24 is entry 1, 0x28 entry 2, and 0x2AC =
    // 0x20 + 4 * 163 is entry 163, whose last byte is the header's last, 0x2AF.
    put(header, 0x20, {0xB0, 0x02, 0x00, 0x00});
    put(header, 0x24, {0x00, 0x10, 0x00, 0x00});
    // FF FF FF FF only reads as -1 if entries are signed 32-bit values.
    put(header, 0x28, {0xFF, 0xFF, 0xFF, 0xFF});
    put(header, 0x2AC, {0xFF, 0xFF, 0xFF, 0x7F});
    return header;
}

d88::DiskHeaderFields storedFields() {
    d88::DiskHeaderFields fields;
    fields.nameField = {'G', 'A', 'M', 'E', 'D', 'I', 'S', 'K', 0x00, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB0, 0xB1};
    fields.reserved = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    fields.writeProtect = 0x10;
    fields.mediaCode = 0x20;
    fields.diskSize = 0x123456;
    fields.trackEntries[0] = 0x2B0;
    fields.trackEntries[1] = 0x1000;
    fields.trackEntries[2] = -1;
    fields.trackEntries[163] = 0x7FFFFFFF;
    return fields;
}

TEST(DiskHeader, DecodesEachFieldFromItsBytes) {
    const d88::DiskHeaderFields fields = d88::decodeDiskHeader(storedHeader());
    // name() stops at the NUL at index 8, while nameField still holds the stray bytes 0xAA to 0xB1
    // after it.
    EXPECT_EQ(fields.name(), "GAMEDISK");
    EXPECT_EQ(fields.nameField[9], 0xAA);
    EXPECT_EQ(fields.nameField[16], 0xB1);
    EXPECT_EQ(fields.reserved, (std::array<std::uint8_t, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(fields.writeProtect, 0x10);
    EXPECT_EQ(fields.mediaCode, 0x20);
    EXPECT_EQ(fields.diskSize, 0x123456);
    EXPECT_EQ(fields.trackEntries[0], 0x2B0);
    EXPECT_EQ(fields.trackEntries[1], 0x1000);
    EXPECT_EQ(fields.trackEntries[2], -1);
    EXPECT_EQ(fields.trackEntries[163], 0x7FFFFFFF);
    for (std::size_t index = 3; index < 163; ++index) {
        EXPECT_EQ(fields.trackEntries[index], 0) << "track " << index;
    }
}

TEST(DiskHeader, EncodesEachFieldIntoItsBytes) {
    Header bytes;
    // Any byte the encoder skips keeps 0xEE, which no byte of storedHeader holds, so the
    // comparison catches it.
    bytes.fill(0xEE);  // every byte must be written
    d88::encodeDiskHeader(storedFields(), bytes);
    EXPECT_EQ(bytes, storedHeader());
}

TEST(DiskHeader, ANegativeSizeFieldStaysNegative) {
    Header header{};
    // 00 00 00 80 is 0x80000000; read as signed 32-bit it is INT32_MIN, not 2147483648.
    put(header, 0x1C, {0x00, 0x00, 0x00, 0x80});
    EXPECT_EQ(d88::decodeDiskHeader(header).diskSize, INT32_MIN);
}

TEST(DiskHeader, ANameOfSixteenBytesEndsAtTheField) {
    Header header{};
    put(header, 0x00, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q'});
    // With no NUL in the field, name() takes the first 16 bytes and leaves out 'Q', the 17th byte
    // at 0x10.
    EXPECT_EQ(d88::decodeDiskHeader(header).name(), "ABCDEFGHIJKLMNOP");
}

TEST(DiskHeader, BytesSurviveDecodeAndEncode) {
    for (int seed = 0; seed < 64; ++seed) {
        Header stored;
        for (std::size_t i = 0; i < stored.size(); ++i) {
            // Pattern truncated to 8 bits: for seed 0, byte 1 is 37 and byte 256 is (256 * 37 + 1)
            // mod 256 = 1, so reserved, name and track bytes all take values no decoder rule would
            // produce.
            stored[i] = static_cast<std::uint8_t>(seed * 131 + static_cast<int>(i) * 37 + static_cast<int>(i >> 8));
        }
        Header again;
        // Starts from the complement of stored[0], so byte 0 always shows if the encoder skips it,
        // and other bytes do unless they happen to match.
        again.fill(static_cast<std::uint8_t>(~stored[0]));
        d88::encodeDiskHeader(d88::decodeDiskHeader(stored), again);
        EXPECT_EQ(again, stored) << "seed " << seed;
    }
}

TEST(DiskHeader, FieldsSurviveEncodeAndDecode) {
    Header bytes{};
    d88::encodeDiskHeader(storedFields(), bytes);
    EXPECT_EQ(d88::decodeDiskHeader(bytes), storedFields());
}

}  // namespace
