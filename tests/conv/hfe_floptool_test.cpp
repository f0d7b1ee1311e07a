// MAME's floptool as the independent reader of the HFE files imgconv
// writes: converted to floptool's flux format and decoded there, every
// imgmint layout with sectors gives back each sector's ID, density, mark
// and data as the D88 holds them; the MS-DOS layouts converted by floptool
// to a plain sector image equal imgconv's raw image of the same D88.
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "conv_fixture.h"
#include "hfe_disks.h"

namespace {

constexpr const char* kFloptool = "/usr/bin/floptool";

// floptool lays an HFE track's cells out at the cell time its bit rate
// gives over a turn of 300 rpm, whatever the track's length: 1 us cells at
// 500 kbit/s, 200,000 to its turn; 2 us cells at 250 kbit/s, 100,000. (A
// 360 rpm track fills the first 5/6 of that turn.)
std::int64_t floptoolCellsPerTurn(std::size_t sideBytes) {
    return sideBytes == kSideBytes2DD ? 100000 : 200000;
}

struct Layout {
    const char* keyword;
    std::size_t sideBytes;   // one turn, as the HFE file must hold it
    bool fewCylinders;       // under the 43 floptool reads
    const char* rawName;     // for the MS-DOS layouts: a name raw output takes
    std::size_t rawBytesFloptoolReads;  // of the raw image (floptool knows no 640 KB PC-98 layout: half)
};

void PrintTo(const Layout& value, std::ostream* out) { *out << value.keyword; }

class HfeFloptool : public ImgconvTest, public ::testing::WithParamInterface<Layout> {
protected:
    void SetUp() override {
        if (::access(kFloptool, X_OK) != 0) {
            GTEST_SKIP() << "MAME's floptool is not installed at " << kFloptool
                         << " (Debian package mame-tools); the HFE comparisons with it did not run";
        }
    }

    // floptool flopconvert hfe TO disk.hfe; the output's bytes.
    Bytes floptool(const std::string& to, const std::string& input) {
        const std::string output = input + ".floptool." + to;
        const ProgramResult converted =
            runProgram(kFloptool, {"flopconvert", "hfe", to, dir.file(input).string(), dir.file(output).string()},
                       dir.path());
        EXPECT_EQ(converted.exitStatus, 0) << converted.out << converted.err;
        return read(output);
    }

    // The D88 as `name`, made by imgmint with every sector patterned.
    void mintPatterned(const std::string& name) {
        mint({GetParam().keyword}, name);
        fillEverySector(dir.file(name));
        if (GetParam().fewCylinders) {
            padTo43Cylinders(dir.file(name));
        }
    }

    std::vector<MfiTrack> decodedTracks(const std::string& hfe, std::size_t sideBytes) {
        std::vector<MfiTrack> tracks;
        const MfiRead read =
            readMfiTracks(floptool("mfi", hfe), floptoolCellsPerTurn(sideBytes), tracks, MfiFmCells::Doubled);
        if (read == MfiRead::NoZlib) {
            ADD_FAILURE() << "built without zlib: the MFI tracks cannot be read";
        }
        EXPECT_EQ(read, MfiRead::Ok);
        return tracks;
    }
};

TEST_P(HfeFloptool, FloptoolDecodesEverySectorAsTheD88HoldsIt) {
    mintPatterned("disk.d88");
    const ProgramResult converted = conv({"disk.d88", "disk.hfe"});
    ASSERT_EQ(converted.exitStatus, 0) << converted.err;
    const Bytes hfe = read("disk.hfe");
    ASSERT_GE(hfe.size(), 0x400u);
    // The track list's first entry: the length of both sides of a turn.
    EXPECT_EQ(hfe[0x202] | hfe[0x203] << 8, static_cast<int>(2 * GetParam().sideBytes));
    const ReadBackDisk disk = readBackD88(dir.file("disk.d88"));
    const std::vector<MfiTrack> tracks = decodedTracks("disk.hfe", GetParam().sideBytes);
    ASSERT_FALSE(::testing::Test::HasFailure());
    expectEveryTrackDecoded(disk, tracks);
    expectSectorsAsStored(disk, tracks);
}

class HfeFloptoolRaw : public HfeFloptool {};

TEST_P(HfeFloptoolRaw, FloptoolsSectorImageOfTheHfeEqualsOurRawImage) {
    mintPatterned("disk.d88");
    ASSERT_EQ(conv({"disk.d88", "disk.hfe"}).exitStatus, 0);
    ASSERT_EQ(conv({"disk.d88", GetParam().rawName}).exitStatus, 0);
    const Bytes ours = read(GetParam().rawName);
    const Bytes theirs = floptool("pc98", "disk.hfe");
    ASSERT_EQ(theirs.size(), GetParam().rawBytesFloptoolReads);
    ASSERT_LE(theirs.size(), ours.size());
    EXPECT_TRUE(theirs == Bytes(ours.begin(), ours.begin() + static_cast<std::ptrdiff_t>(theirs.size())))
        << "floptool's sectors differ from imgconv's raw image";
}

const Layout kLayouts[] = {
    {"2dbas", kSideBytes2DD, true, nullptr, 0},
    {"2ddbas", kSideBytes2DD, false, nullptr, 0},
    {"2hdbas", kSideBytes2HD, false, nullptr, 0},
    {"2hdbas88", kSideBytes2HD, false, nullptr, 0},
    {"1dbas", kSideBytes2DD, true, nullptr, 0},
    {"1dbas80", kSideBytes2DD, true, nullptr, 0},
    {"1dbas66", kSideBytes2DD, true, nullptr, 0},
    {"1ddbas", kSideBytes2DD, false, nullptr, 0},
    {"1ddbas66", kSideBytes2DD, false, nullptr, 0},
};

const Layout kDosLayouts[] = {
    {"2dddos", kSideBytes2DD, false, "disk.img", 327680},
    {"2dddos6", kSideBytes2DD, false, "disk.img", 327680},
    {"2dddos9", kSideBytes2DD, false, "disk.dd9", 737280},
    {"2hddos", kSideBytes2HD, false, "disk.hdm", 1261568},
    {"2hcdos", kSideBytes2HD, false, "disk.hd5", 1228800},
    {"2hddos144", kSideBytes2HD300, false, "disk.hd4", 1474560},
};

std::string layoutName(const ::testing::TestParamInfo<Layout>& info) { return info.param.keyword; }

INSTANTIATE_TEST_SUITE_P(Basic, HfeFloptool, ::testing::ValuesIn(kLayouts), layoutName);
INSTANTIATE_TEST_SUITE_P(MsDos, HfeFloptool, ::testing::ValuesIn(kDosLayouts), layoutName);
INSTANTIATE_TEST_SUITE_P(MsDos, HfeFloptoolRaw, ::testing::ValuesIn(kDosLayouts), layoutName);

}  // namespace

namespace {

class HfeFeatureFloptool : public ImgconvTest {
protected:
    void SetUp() override {
        if (::access(kFloptool, X_OK) != 0) {
            GTEST_SKIP() << "MAME's floptool is not installed at " << kFloptool;
        }
    }
};

TEST_F(HfeFeatureFloptool, FloptoolSeesEachRecordFeatureInTheBitstream) {
    using namespace feature_disk;
    write("odd.d88", featureDisk());
    ASSERT_EQ(conv({"odd.d88", "odd.hfe"}).exitStatus, 0);
    const ProgramResult converted = runProgram(
        kFloptool, {"flopconvert", "hfe", "mfi", dir.file("odd.hfe").string(), dir.file("odd.mfi").string()},
        dir.path());
    ASSERT_EQ(converted.exitStatus, 0) << converted.err;
    std::vector<MfiTrack> tracks;
    ASSERT_EQ(readMfiTracks(read("odd.mfi"), floptoolCellsPerTurn(kSideBytes2HD), tracks, MfiFmCells::Doubled),
              MfiRead::Ok);
    const ReadBackDisk disk = readBackD88(dir.file("odd.d88"));
    // Densities, marks, CRC errors, the absent track and the plain sectors.
    expectEveryTrackDecoded(disk, tracks);
    expectSectorsAsStored(disk, tracks);
    ASSERT_GE(tracks.size(), 4u);
    EXPECT_TRUE(tracks[kAbsentTrack].sectors.empty());
    const std::vector<MfiSector>& mixed = tracks[kMixedTrack].sectors;
    ASSERT_EQ(mixed.size(), 8u);
    EXPECT_TRUE(mixed[3].singleDensity && !mixed[4].singleDensity);
    const std::vector<MfiSector>& odd = tracks[kOddTrack].sectors;
    ASSERT_EQ(odd.size(), 6u);
    EXPECT_TRUE(odd[kDeleted].deleted && odd[kDeleted].dataCrcGood);
    EXPECT_TRUE(!odd[kDataCrcError].dataCrcGood && odd[kDataCrcError].idCrcGood);
    EXPECT_TRUE(!odd[kIdCrcError].idCrcGood && odd[kIdCrcError].dataCrcGood);
    // The short record: its 128 bytes, then the CRC over them (after A1 A1
    // A1 FB), where a 256-byte field would go on.
    const Bytes& stored = disk.tracks.at(kOddTrack)[kShort].data;
    ASSERT_EQ(stored.size(), kShortLength);
    ASSERT_EQ(odd[kShort].data.size(), 256u);
    EXPECT_TRUE(Bytes(odd[kShort].data.begin(), odd[kShort].data.begin() + kShortLength) == stored);
    Bytes covered = {0xA1, 0xA1, 0xA1, 0xFB};
    covered.insert(covered.end(), stored.begin(), stored.end());
    const std::uint16_t crc = controllerCrc(covered);
    EXPECT_EQ(odd[kShort].data[kShortLength], crc >> 8);
    EXPECT_EQ(odd[kShort].data[kShortLength + 1], crc & 0xFF);
    // The long record: N=1's 256 bytes read are its first 256, and the CRC
    // is not where N puts it.
    const Bytes& longStored = disk.tracks.at(kOddTrack)[kLong].data;
    ASSERT_EQ(longStored.size(), kLongLength);
    EXPECT_TRUE(odd[kLong].data == Bytes(longStored.begin(), longStored.begin() + 256));
    EXPECT_FALSE(odd[kLong].dataCrcGood);
    EXPECT_EQ(odd[kLong].sizeCode, 1);
}

}  // namespace
