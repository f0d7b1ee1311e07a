// imgconv's HFE output and input end to end: D88 -> HFE -> D88 gives the
// records back (every imgmint layout, and a disk of deleted marks, CRC
// errors, odd data lengths, mixed densities and an absent track); the
// rotation by medium and by --rpm; the header as written; the refusals of
// an over-long track and of a track that is not IBM-style, which leave
// nothing behind; and every cut of an HFE file converted or refused in one
// line.
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "captured_output.h"
#include "conv/conv_command.h"
#include "conv_fixture.h"
#include "fuzz_arguments.h"
#include "hfe_disks.h"

namespace {

int le16At(const Bytes& bytes, std::size_t at) { return bytes.at(at) | bytes.at(at + 1) << 8; }

// The records of two D88 files are the same: the same tracks, each record's
// ID, density, mark, status, data length and data.
void expectSameRecords(const ReadBackDisk& expected, const ReadBackDisk& actual) {
    ASSERT_EQ(actual.tracks.size(), expected.tracks.size());
    for (const auto& [index, records] : expected.tracks) {
        SCOPED_TRACE(::testing::Message() << "track " << index);
        ASSERT_EQ(actual.tracks.count(index), 1u);
        const std::vector<ReadBackRecord>& back = actual.tracks.at(index);
        ASSERT_EQ(back.size(), records.size());
        for (std::size_t s = 0; s < records.size(); ++s) {
            SCOPED_TRACE(::testing::Message() << "record " << s);
            const RecordHeader& want = records[s].header;
            const RecordHeader& got = back[s].header;
            EXPECT_EQ(got.id, want.id);
            EXPECT_EQ(got.count, want.count);
            EXPECT_EQ(got.density, want.density);
            EXPECT_EQ(got.deletedMark, want.deletedMark);
            EXPECT_EQ(got.status, want.status);
            EXPECT_EQ(got.dataLength, want.dataLength);
            EXPECT_TRUE(back[s].data == records[s].data) << "data differ";
        }
    }
}

class HfeRoundTrip : public ImgconvTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HfeRoundTrip, D88ToHfeToD88GivesTheRecordsBack) {
    mint({GetParam()}, "disk.d88");
    fillEverySector(dir.file("disk.d88"));
    const ProgramResult written = conv({"disk.d88", "disk.hfe"});
    ASSERT_EQ(written.exitStatus, 0) << written.err;
    const ProgramResult back = conv({"disk.hfe", "back.d88"});
    ASSERT_EQ(back.exitStatus, 0) << back.err;
    EXPECT_EQ(back.out, convertedLine("disk.hfe", "hfe", "back.d88", "d88", read("back.d88").size()));
    const ReadBackDisk original = readBackD88(dir.file("disk.d88"));
    const ReadBackDisk returned = readBackD88(dir.file("back.d88"));
    EXPECT_EQ(returned.mediaCode, original.mediaCode);
    expectSameRecords(original, returned);
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, HfeRoundTrip,
                         ::testing::Values("2dbas", "2ddbas", "2hdbas", "2hdbas88", "2dddos", "2dddos6", "2dddos9",
                                           "2hddos", "2hcdos", "2hddos144", "1dbas", "1dbas80", "1dbas66", "1ddbas",
                                           "1ddbas66"));

TEST_F(ImgconvTest, HfeCarriesEveryRecordFeatureThereAndBack) {
    Bytes image = featureDisk();
    image.at(kWriteProtectByte) = 0x10;
    write("odd.d88", image);
    ASSERT_EQ(conv({"odd.d88", "odd.hfe"}).exitStatus, 0);
    const Bytes hfe = read("odd.hfe");
    EXPECT_EQ(hfe.at(20), 0x00) << "the write-protected disk may not be written";
    ASSERT_EQ(conv({"odd.hfe", "back.d88"}).exitStatus, 0);
    const ReadBackDisk original = readBackD88(dir.file("odd.d88"));
    const ReadBackDisk returned = readBackD88(dir.file("back.d88"));
    EXPECT_EQ(returned.writeProtect, 0x10);
    EXPECT_EQ(returned.mediaCode, 0x20);
    EXPECT_EQ(returned.tracks.count(feature_disk::kAbsentTrack), 0u);
    expectSameRecords(original, returned);
}

// A sector with a data CRC error whose data holds, 100 bytes in, the CRC of
// those 100 bytes: read back whole, not cut there.
TEST_F(ImgconvTest, HfeReadsACrcErrorSectorWholeThoughItsDataHoldsAnAgreeingCrc) {
    FixtureDisk disk;
    disk.mediaCode = 0x20;
    disk.tracks[0] = fixtureTrack(0, 0, sectorRange(1, 2), 1);
    FixtureImage image = buildFixtureImage({disk});
    Bytes data = patternBytes(256, 0x61);
    Bytes covered = {0xA1, 0xA1, 0xA1, 0xFB};
    covered.insert(covered.end(), data.begin(), data.begin() + 100);
    const std::uint16_t crc = controllerCrc(covered);
    data[100] = static_cast<std::uint8_t>(crc >> 8);
    data[101] = static_cast<std::uint8_t>(crc);
    patchBytes(image.bytes, image.disks[0].dataOffset(0, 0), data);
    image.bytes.at(image.disks[0].recordOffset(0, 0) + kStatusByte) = 0xB0;
    write("crc.d88", image.bytes);
    ASSERT_EQ(conv({"crc.d88", "crc.hfe"}).exitStatus, 0);
    ASSERT_EQ(conv({"crc.hfe", "back.d88"}).exitStatus, 0);
    expectSameRecords(readBackD88(dir.file("crc.d88")), readBackD88(dir.file("back.d88")));
}

// Any input imgconv reads goes to HFE: a raw PC-98 image and an FDI, there
// and back.
TEST_F(ImgconvTest, PlainImagesGoToHfeAndBack) {
    const Bytes raw = patternBytes(1261568, 0x3C);
    write("disk.hdm", raw);
    ASSERT_EQ(conv({"disk.hdm", "disk.hfe"}).exitStatus, 0);
    ASSERT_EQ(conv({"disk.hfe", "back.hdm"}).exitStatus, 0);
    EXPECT_TRUE(read("back.hdm") == raw);
    write("disk.fdi", fdiFile(0x90, 4096, 2 * 2 * 8 * 1024, 1024, 8, 2, 2, 2 * 2 * 8 * 1024));
    ASSERT_EQ(conv({"disk.fdi", "fdi.hfe"}).exitStatus, 0);
    ASSERT_EQ(conv({"fdi.hfe", "back.fdi"}).exitStatus, 0);
    EXPECT_TRUE(read("back.fdi") == read("disk.fdi"));
}

// The header of a 2HD disk of cylinders 0 and 1, both sides, MFM: written
// out byte by byte.
TEST_F(ImgconvTest, HfeHeaderAndTrackListAreAsWrittenOut) {
    write("grid.d88", d88Image(smallGrid()));
    ASSERT_EQ(conv({"grid.d88", "--to", "hfe", "grid.out"}).exitStatus, 0);
    const Bytes hfe = read("grid.out");
    Bytes header = {'H', 'X', 'C', 'P', 'I', 'C', 'F', 'E',
                    0x00,        // revision
                    2,           // cylinders
                    2,           // sides
                    0x00,        // IBM MFM
                    0xFA, 0x00,  // 250 kbit/s (the grid's media byte is 2D)
                    0x00, 0x00,  // rpm: unused
                    0x07,        // generic Shugart
                    0x01,
                    0x01, 0x00,  // track list in block 1
                    0xFF,        // writing allowed
                    0xFF,        // single step
                    0xFF, 0xFF, 0xFF, 0xFF};
    header.resize(512, 0xFF);
    ASSERT_GE(hfe.size(), 1024u);
    EXPECT_TRUE(Bytes(hfe.begin(), hfe.begin() + 512) == header);
    // Two cylinders of 12,500 bytes a side: 25,000 bytes in 49 blocks each,
    // from block 2.
    Bytes list = {0x02, 0x00, 0xA8, 0x61, 0x33, 0x00, 0xA8, 0x61};
    list.resize(512, 0xFF);
    EXPECT_TRUE(Bytes(hfe.begin() + 512, hfe.begin() + 1024) == list);
    EXPECT_EQ(hfe.size(), 1024u + 2u * 49u * 512u);
}

// A side's bytes in the last block go on with the gap: MFM 4E after a 0
// bit is the cells 1001001001010100, stored earliest first as 49 2A.
TEST_F(ImgconvTest, HfeLastBlockIsPaddedWithTheGap) {
    mint({"2hddos", "0xE5"}, "disk.d88");
    ASSERT_EQ(conv({"disk.d88", "disk.hfe"}).exitStatus, 0);
    const Bytes hfe = read("disk.hfe");
    ASSERT_EQ(le16At(hfe, 0x202), 2 * static_cast<int>(kSideBytes2HD));
    const std::size_t first = static_cast<std::size_t>(le16At(hfe, 0x200)) * 512;
    // 41,666 bytes: 82 blocks, the last holding 194 of them, 97 a side.
    const std::size_t last = first + 81 * 512;
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(::testing::Message() << "side " << side);
        const std::size_t half = last + static_cast<std::size_t>(side) * 256;
        for (std::size_t k = 96; k < 256; ++k) {
            EXPECT_EQ(hfe.at(half + k), k % 2 == 0 ? 0x49 : 0x2A) << "byte " << k << " of the last block's half";
        }
    }
    EXPECT_EQ(hfe.size(), first + 77u * 82u * 512u);
}

// The bytes of a turn by medium and by --rpm: the track list's first
// length is both sides'.
struct Rotation {
    std::vector<std::string> mint;
    std::vector<std::string> options;
    std::size_t sideBytes;
    int bitRate;
};

void PrintTo(const Rotation& value, std::ostream* out) {
    *out << value.mint.front() << (value.options.empty() ? "" : " " + value.options.back());
}

class HfeRotation : public ImgconvTest, public ::testing::WithParamInterface<Rotation> {};

TEST_P(HfeRotation, TrackLengthFollowsTheMediumAndRpm) {
    mint(GetParam().mint, "disk.d88");
    std::vector<std::string> arguments = GetParam().options;
    arguments.insert(arguments.end(), {"disk.d88", "disk.hfe"});
    const ProgramResult converted = conv(arguments);
    ASSERT_EQ(converted.exitStatus, 0) << converted.err;
    const Bytes hfe = read("disk.hfe");
    EXPECT_EQ(le16At(hfe, 0x202), static_cast<int>(2 * GetParam().sideBytes));
    EXPECT_EQ(le16At(hfe, 12), GetParam().bitRate);
}

INSTANTIATE_TEST_SUITE_P(
    Media, HfeRotation,
    ::testing::Values(Rotation{{"2hddos"}, {}, kSideBytes2HD, 500}, Rotation{{"2hddos144"}, {}, kSideBytes2HD300, 500},
                      Rotation{{"2hddos"}, {"--rpm", "300"}, kSideBytes2HD300, 500},
                      Rotation{{"2hddos"}, {"--rpm", "360"}, kSideBytes2HD, 500},
                      Rotation{{"2dddos"}, {}, kSideBytes2DD, 250},
                      Rotation{{"2dbas"}, {"--rpm=360"}, kSideBytes2DD, 300},
                      Rotation{{"2ddbas"}, {"--rpm", "300"}, kSideBytes2DD, 250}));

// A 2D track of two 8,192-byte sectors: with gap 3 at its least (12) and no
// gap 4a, 12 + 4 + 50 bytes before the first sector and 12 + 4 + 4 + 2 + 22
// + 12 + 4 + 8,192 + 2 + 12 = 8,266 for each: 16,598 MFM bytes, where a
// turn at 250 kbit/s and 300 rpm holds 6,250.
Bytes overLongTrackDisk() {
    FixtureDisk disk = uniformDisk(4, 2, 1, true, 0x33);
    disk.tracks[3] = fixtureTrack(1, 1, sectorRange(1, 2), 6);
    return d88Image(disk);
}

// An HFE file of one cylinder, both sides as long as `side1`, side 0 the MFM
// gap throughout (an unformatted track) and side 1 as given.
Bytes handMadeHfe(const Bytes& side1) {
    const Bytes fields = {'H', 'X', 'C', 'P', 'I', 'C', 'F', 'E', 0, 1, 2, 0, 0xFA, 0, 0, 0, 7, 1, 1, 0, 0xFF, 0xFF};
    Bytes file(512, 0xFF);
    std::copy(fields.begin(), fields.end(), file.begin());
    const std::size_t length = 2 * side1.size();
    Bytes list = {2, 0, static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8)};
    list.resize(512, 0xFF);
    file.insert(file.end(), list.begin(), list.end());
    for (std::size_t block = 0; block * 256 < side1.size(); ++block) {
        for (std::size_t k = 0; k < 256; ++k) {
            file.push_back(k % 2 == 0 ? 0x49 : 0x2A);
        }
        for (std::size_t k = 0; k < 256; ++k) {
            const std::size_t at = block * 256 + k;
            file.push_back(at < side1.size() ? side1[at] : 0);
        }
    }
    return file;
}

TEST_F(ImgconvTest, HfeRefusesATrackLongerThanATurnAndWritesNothing) {
    write("long.d88", overLongTrackDisk());
    const Bytes existing = patternBytes(300, 5);
    write("old.hfe", existing);
    for (const std::string output : {"new.hfe", "old.hfe"}) {
        SCOPED_TRACE(output);
        const ProgramResult refused = conv({"long.d88", output});
        EXPECT_EQ(refused.exitStatus, 1);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err,
                  "トラック 3: 一周に入りません.(間隔を最小にしても 16598 byte 要りますが, 一周は 6250 byte です)\n");
    }
    EXPECT_TRUE(read("old.hfe") == existing);
    EXPECT_EQ(listing(), (std::vector<std::string>{"long.d88", "old.hfe"}));
}

TEST_F(ImgconvTest, HfeRefusesATrackThatIsNotIbmStyle) {
    // 512 bytes of cells with no IBM mark in them.
    write("amiga.hfe", handMadeHfe(patternBytes(512, 9)));
    const ProgramResult refused = conv({"amiga.hfe", "out.d88"});
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "トラック 1: IBM形式(FM/MFM)のトラックではありません.\n");
    EXPECT_EQ(listing(), std::vector<std::string>{"amiga.hfe"});
    // The same file with side 1 unformatted too: no track, no refusal.
    Bytes blank(512);
    for (std::size_t k = 0; k < blank.size(); ++k) {
        blank[k] = k % 2 == 0 ? 0x49 : 0x2A;
    }
    write("blank.hfe", handMadeHfe(blank));
    const ProgramResult converted = conv({"blank.hfe", "out.d88"});
    EXPECT_EQ(converted.exitStatus, 0) << converted.err;
    EXPECT_TRUE(readBackD88(dir.file("out.d88")).tracks.empty());
}

TEST_F(ImgconvTest, RpmIsRefusedUnlessItIsARotationForAnHfeOutput) {
    write("grid.d88", d88Image(smallGrid()));
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--rpm", "400", "grid.d88", "out.hfe"}, "--rpm には 300 か 360 を指定してください: 400\n"},
        {{"--rpm=3600", "grid.d88", "out.hfe"}, "--rpm には 300 か 360 を指定してください: 3600\n"},
        {{"--rpm", "-300", "grid.d88", "out.hfe"}, "--rpm には 300 か 360 を指定してください: -300\n"},
        {{"--rpm", "300", "grid.d88", "out.img"}, "--rpm は HFE の出力にだけ指定できます.\n"},
    };
    for (const auto& refusal : cases) {
        SCOPED_TRACE(refusal.message);
        const ProgramResult result = conv(refusal.arguments);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.err, refusal.message);
        EXPECT_EQ(listing(), std::vector<std::string>{"grid.d88"});
    }
}

// Every cut of an HFE file, converted in process: it converts, or is refused
// with one line, leaving nothing behind.
TEST(HfeTruncation, EveryCutConvertsOrIsRefusedWithOneLine) {
    TempDir dir;
    Bytes image = featureDisk();
    // Without its far track: two cylinders, so the sweep stays short.
    storeLE32(image, 0x20 + 4 * 84, 0);
    writeFileBytes(dir.file("odd.d88"), image);
    const std::string input = dir.file("cut").string();
    const std::string output = dir.file("out.d88").string();
    {
        const ProgramResult made = runProgram(IMGCONV_PATH, {"odd.d88", "--to", "hfe", "cut"}, dir.path());
        ASSERT_EQ(made.exitStatus, 0) << made.err;
    }
    const std::size_t size = readFileBytes(input).size();
    ASSERT_EQ(size, 1024u + 2u * 82u * 512u);
    std::vector<std::size_t> cuts;
    for (std::size_t length = 0; length < 0x600; ++length) {
        cuts.push_back(length);
    }
    for (std::size_t length = 0x600; length < size; length += 333) {
        cuts.push_back(length);
    }
    std::sort(cuts.rbegin(), cuts.rend());
    for (const std::size_t length : cuts) {
        SCOPED_TRACE(::testing::Message() << "cut at " << length << " of " << size);
        ASSERT_EQ(::truncate(input.c_str(), static_cast<off_t>(length)), 0);
        std::vector<std::string> texts = {"--from", "hfe", input, output};
        std::vector<char*> argv = argumentVector("imgconv", texts);
        CapturedOutput captured;
        const int status = runConvCommand(static_cast<int>(argv.size()) - 1, argv.data());
        const std::string err = captured.finish();
        // Every cut misses blocks of a track the list describes.
        ASSERT_EQ(status, 1) << err;
        ASSERT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        ASSERT_EQ(captured.standardOutput(), "");
        ASSERT_EQ(namesIn(dir.path()), (std::vector<std::string>{"cut", "odd.d88"})) << err;
    }
}

}  // namespace
