// The IBM track formats floppy controllers of the µPD765 family read: MFM
// (System 34) and FM (3740). A track is gap 4a, sync, the index mark, gap 1,
// then for each sector an ID field (mark, C H R N, CRC), gap 2 and a data
// field (mark, data, CRC) followed by gap 3; gap 4b runs to the end of the
// turn. Marks are told from data by a clock cell left out on purpose.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ibm {

enum class Density { Fm, Mfm };

// The fixed parts of a track in one density, in bytes.
struct DensityLayout {
    int gap4a;
    int sync;      // zero bytes before every mark
    int gap1;
    int gap2;
    int minGap3;   // gap 3 is not shrunk below this
    std::uint8_t gapByte;
    int markBytes;   // the mark with the sync bytes that belong to it (MFM: A1 A1 A1 mark)
    int cellsPerByte;  // as stored in a bitstream whose cells are MFM cells: FM cells count twice
};

inline constexpr DensityLayout kMfm{80, 12, 50, 22, 12, 0x4E, 4, 16};
inline constexpr DensityLayout kFm{40, 6, 26, 11, 9, 0xFF, 1, 32};

constexpr const DensityLayout& layoutOf(Density density) { return density == Density::Fm ? kFm : kMfm; }

inline constexpr std::uint8_t kIndexMark = 0xFC;
inline constexpr std::uint8_t kIdMark = 0xFE;
inline constexpr std::uint8_t kDataMark = 0xFB;
inline constexpr std::uint8_t kDeletedDataMark = 0xF8;
// Written where a D88 record says the controller found no mark.
inline constexpr std::uint8_t kNoMark = 0x00;

// MFM: three sync bytes with a missing clock before each mark.
inline constexpr int kMfmSyncBytes = 3;
inline constexpr std::uint8_t kMfmSyncByte = 0xA1;
inline constexpr std::uint16_t kMfmSyncCells = 0x4489;
inline constexpr std::uint8_t kMfmIndexSyncByte = 0xC2;
inline constexpr std::uint16_t kMfmIndexSyncCells = 0x5224;
// FM: the mark's own clock byte has cells missing.
inline constexpr std::uint8_t kFmMarkClock = 0xC7;
inline constexpr std::uint8_t kFmIndexClock = 0xD7;
inline constexpr std::uint8_t kFmDataClock = 0xFF;

inline constexpr int kIdBytes = 4;  // C H R N
inline constexpr int kCrcBytes = 2;

// CRC-16/CCITT as the controllers compute it: polynomial 0x1021, starting
// at 0xFFFF, over the MFM sync bytes, the mark and the field; stored high
// byte first.
inline constexpr std::uint16_t kCrcStart = 0xFFFF;

// values[k][b]: the register after shifting the byte b through a cleared
// register, then k zero bytes. Row 0 steps one byte; the eight rows step
// eight bytes at once (the register is consumed by the first two).
struct CrcTable {
    std::uint16_t values[8][256];
};

constexpr CrcTable makeCrcTable() {
    CrcTable table{};
    for (int index = 0; index < 256; ++index) {
        auto crc = static_cast<std::uint16_t>(index << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
        }
        table.values[0][index] = crc;
    }
    for (int row = 1; row < 8; ++row) {
        for (int index = 0; index < 256; ++index) {
            const std::uint16_t before = table.values[row - 1][index];
            table.values[row][index] = static_cast<std::uint16_t>(before << 8 ^ table.values[0][before >> 8]);
        }
    }
    return table;
}

inline constexpr CrcTable kCrcTable = makeCrcTable();

constexpr std::uint16_t crcStep(std::uint16_t crc, std::uint8_t byte) {
    return static_cast<std::uint16_t>(crc << 8 ^ kCrcTable.values[0][(crc >> 8 ^ byte) & 0xFF]);
}

constexpr std::uint16_t crcOver(std::uint16_t crc, const std::uint8_t* bytes, std::size_t count) {
    std::size_t at = 0;
    for (; at + 8 <= count; at += 8) {
        crc = static_cast<std::uint16_t>(
            kCrcTable.values[7][(crc >> 8 ^ bytes[at]) & 0xFF] ^ kCrcTable.values[6][(crc ^ bytes[at + 1]) & 0xFF] ^
            kCrcTable.values[5][bytes[at + 2]] ^ kCrcTable.values[4][bytes[at + 3]] ^
            kCrcTable.values[3][bytes[at + 4]] ^ kCrcTable.values[2][bytes[at + 5]] ^
            kCrcTable.values[1][bytes[at + 6]] ^ kCrcTable.values[0][bytes[at + 7]]);
    }
    for (; at < count; ++at) {
        crc = crcStep(crc, bytes[at]);
    }
    return crc;
}

// The CRC register after the sync bytes (MFM) and the mark.
constexpr std::uint16_t crcAfterMark(Density density, std::uint8_t mark) {
    std::uint16_t crc = kCrcStart;
    if (density == Density::Mfm) {
        for (int i = 0; i < kMfmSyncBytes; ++i) {
            crc = crcStep(crc, kMfmSyncByte);
        }
    }
    return crcStep(crc, mark);
}

constexpr std::uint8_t kCheckText[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};

constexpr std::uint16_t crcOfCheckTextByteByByte() {
    std::uint16_t crc = kCrcStart;
    for (const std::uint8_t byte : kCheckText) {
        crc = crcStep(crc, byte);
    }
    return crc;
}
static_assert(crcOfCheckTextByteByByte() == 0x29B1, "CRC-16/CCITT's check value");
static_assert(crcOver(kCrcStart, kCheckText, sizeof kCheckText) == 0x29B1, "eight bytes at a time agree");

}  // namespace ibm
