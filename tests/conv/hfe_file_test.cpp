// The pieces of an HFE file and of a track's layout, in process, against
// bytes and lengths worked out by hand: the header, the track list, the
// interleaving of two sides into blocks, and gap 3 from the table, shrunk,
// and refused.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "conv/hfe_file.h"
#include "conv/track_decoder.h"
#include "conv/track_gaps.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(HfeFile, HeaderFieldsStandAtTheirOffsets) {
    HfeGeometry geometry;
    geometry.cylinders = 77;
    geometry.sides = 2;
    geometry.bitRate = 500;
    geometry.encoding = 2;
    geometry.writeAllowed = false;
    geometry.sideBytes = 20833;
    std::array<std::uint8_t, 512> header{};
    encodeHfeHeader(geometry, header);
    Bytes expected = {'H', 'X', 'C', 'P', 'I', 'C', 'F', 'E', 0x00, 77, 2, 0x02, 0xF4, 0x01, 0x00, 0x00,
                      0x07, 0x01, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    expected.resize(512, 0xFF);
    EXPECT_TRUE(Bytes(header.begin(), header.end()) == expected);
}

TEST(HfeFile, TrackListGivesEachCylindersBlockAndBothSidesLength) {
    HfeGeometry geometry;
    geometry.cylinders = 3;
    geometry.sideBytes = 20833;  // 41,666 bytes a cylinder: 82 blocks
    const std::vector<std::uint8_t> list = encodeHfeTrackList(geometry);
    Bytes expected = {0x02, 0x00, 0xC2, 0xA2, 0x54, 0x00, 0xC2, 0xA2, 0xA6, 0x00, 0xC2, 0xA2};
    expected.resize(512, 0xFF);
    EXPECT_TRUE(list == expected);
    EXPECT_EQ(hfeCylinderBlocks(20833), 82u);
    EXPECT_EQ(hfeCylinderBlocks(256), 1u);
    EXPECT_EQ(hfeCylinderBlocks(257), 2u);
    EXPECT_EQ(hfeTrackListBlocks(128), 1u);
    EXPECT_EQ(hfeTrackListBlocks(129), 2u);
}

TEST(HfeFile, SidesAlternateByHalfBlocks) {
    Bytes side0(512);
    Bytes side1(512);
    for (std::size_t k = 0; k < 512; ++k) {
        side0[k] = static_cast<std::uint8_t>(k);
        side1[k] = static_cast<std::uint8_t>(~k);
    }
    Bytes blocks(1024, 0x55);
    interleaveSides(side0, side1, blocks);
    EXPECT_EQ(blocks[0], 0x00);
    EXPECT_EQ(blocks[255], 0xFF);
    EXPECT_EQ(blocks[256], 0xFF);   // side 1's byte 0
    EXPECT_EQ(blocks[511], 0x00);   // side 1's byte 255
    EXPECT_EQ(blocks[512], 0x00);   // side 0's byte 256
    EXPECT_EQ(blocks[513], 0x01);
    EXPECT_EQ(blocks[768], 0xFF);   // side 1's byte 256
    EXPECT_EQ(blocks[1023], 0x00);  // side 1's byte 511
}

// Sectors of one size with data; the data pointer is not read by the layout.
ModelTrack trackOf(int sectors, std::uint8_t sizeCode, bool fm = false) {
    ModelTrack track(static_cast<std::size_t>(sectors));
    for (ModelSector& sector : track) {
        sector.id.sizeCode = sizeCode;
        sector.dataLength = std::size_t{128} << sizeCode;
        sector.density = fm ? 0x40 : 0x00;
    }
    return track;
}

// 2HD at 360 rpm: 166,664 cells, 10,416 MFM bytes of 16 cells.
constexpr std::int64_t kCells2HD = 166664;

struct LayoutCase {
    const char* name;
    ModelTrack track;
    std::int64_t cells;
    int gap3;
    int gap4a;
};

TEST(TrackGaps, Gap3FromTheTableShrunkThenGap4a) {
    // Before the sectors, MFM: gap 4a, 12 sync, 4 index, 50 gap 1; each
    // sector 12 + 4 + 4 + 2 + 22 + 12 + 4 + data + 2 + gap 3. FM bytes
    // count twice: 40 + 6 + 1 + 26, and 6 + 1 + 4 + 2 + 11 + 6 + 1 + data
    // + 2 + gap 3.
    const LayoutCase cases[] = {
        // 146 + 8 x (1,086 + 116) = 9,762: the table's 116 fits.
        {"2hddos", trackOf(8, 3), kCells2HD, 116, 80},
        // 146 + 26 x (318 + 54) = 9,818.
        {"2hdbas", trackOf(26, 1), kCells2HD, 54, 80},
        // 2 x (73 + 26 x (165 + 27)) = 10,130.
        {"n88 track 0", trackOf(26, 0, true), kCells2HD, 27, 40},
        // At 300 rpm, 12,500: 146 + 18 x (574 + 108) = 12,422.
        {"2hddos144", trackOf(18, 2), 200000, 108, 80},
        // 9 x 1,024 takes 116 by size code: 146 + 9 x 1,202 = 10,964 is too
        // long; 9 x (1,086 + 55) + 146 = 10,415 fits, 56 would not.
        {"9 x 1024", trackOf(9, 3), kCells2HD, 55, 80},
        // 2DD at 300 rpm, 6,250: 146 + 10 x 574 = 5,886 leaves 364 for ten
        // gaps 3 of 36 (84 by size code).
        {"10 x 512 2DD", trackOf(10, 2), 100000, 36, 80},
    };
    for (const LayoutCase& layoutCase : cases) {
        SCOPED_TRACE(layoutCase.name);
        TrackGaps layout;
        ASSERT_TRUE(layOutGaps(layoutCase.track, layoutCase.cells, layout));
        for (const int gap : layout.gap3) {
            EXPECT_EQ(gap, layoutCase.gap3);
        }
        EXPECT_EQ(layout.gap4a, layoutCase.gap4a);
        EXPECT_LE(layout.usedCells, layoutCase.cells);
    }
}

TEST(TrackGaps, Gap4aGivesWayLastAndATrackStillTooLongIsRefused) {
    TrackGaps layout;
    // 9 x 586 + 66 = 5,340 MFM bytes at gap 3 of 12: 5,344 cells' worth of
    // room (85,504 cells) leaves gap 4a 4 bytes.
    ASSERT_TRUE(layOutGaps(trackOf(9, 2), 5344 * 16, layout));
    EXPECT_EQ(layout.gap3.front(), 12);
    EXPECT_EQ(layout.gap4a, 4);
    // One MFM byte less than gap 3 and gap 4a at their least take.
    EXPECT_FALSE(layOutGaps(trackOf(9, 2), 5339 * 16, layout));
    EXPECT_EQ(layout.usedCells, 5340 * 16);
    // A track without sectors is all gap.
    EXPECT_TRUE(layOutGaps(ModelTrack{}, 16, layout));
}

// An FM ID mark (FE with clock C7, cells 1111010101111110) stored doubled
// is 0x55111554 earliest first; its leading 0 dropped, it ends at cell 31,
// before a whole mark fits: nothing is read from before the side.
TEST(TrackDecoder, AMarkCutByTheStartOfTheSideIsNotReadBeforeIt) {
    constexpr std::uint32_t kDoubledIdMark = 0x55111554;
    Bytes side(64, 0);
    for (int cell = 0; cell < 31; ++cell) {
        const std::uint32_t bit = kDoubledIdMark >> (30 - cell) & 1;
        side[static_cast<std::size_t>(cell / 8)] = static_cast<std::uint8_t>(side[static_cast<std::size_t>(cell / 8)] |
                                                                               bit << (cell % 8));
    }
    DecodedTrack track;
    EXPECT_EQ(decodeTrack(side, track), TrackKind::NotIbm);
    EXPECT_TRUE(track.sectors.empty());
}

}  // namespace
