// imgfile's BASIC listings end to end: get --list of the sample program on
// every image of the independent writer, list of the same program as a host
// file and from standard input, the damage line with and without --force,
// and the refusals.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "imgfile_fixture.h"

namespace {

// The manifest's "_listing_of_SAMPLE.BAS", as UTF-8.
const std::string kSampleListing =
    "10 PRINT \"HELLO, ﾊﾛｰ\"\n"
    "20 FOR I=1 TO 100:PRINT I;SQR(I):NEXT\n"
    "30 IF A>10000 THEN GOTO 10 ELSE GOSUB 50\n"
    "40 DATA 1,2,\"A:B\"\n"
    "50 X=&HFF+&O27:RETURN ' done\n";

TEST(ImgfileListingTest, EveryImageListsTheSampleProgramAsItsManifestSays) {
    struct Case {
        const char* image;
        const char* disk;
    };
    const std::vector<Case> cases = {
        {"2d_n88", "0"},  {"2d_n88_c0ff", "0"},   {"2dd_n88", "0"},      {"2hd_n88", "0"},        {"1d_n88", "0"},
        {"1dd_n66", "0"}, {"1d40_n66_c0ff", "0"}, {"multi_2d_1d", "0"}, {"multi_2d_1d", "1"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.image) + " disk " + c.disk);
        const std::filesystem::path image = unpackFixture(dir, c.image);
        const ProgramResult listed = imgfile(dir, {"get", "--list", "-d", c.disk, image.string(), "SAMPLE.BAS", "-"});
        EXPECT_EQ(listed.exitStatus, 0) << listed.err;
        EXPECT_EQ(listed.out, kSampleListing);
        EXPECT_EQ(listed.err, "SAMPLE.BAS を - に書き出しました.(154 byte)\n");
    }
}

// The program as a host file: list reads it from a file and from standard
// input; get --list writes to a named file like get.
TEST(ImgfileListingTest, AProgramOnTheHostListsTheSame) {
    TempDir dir;
    const std::filesystem::path image = unpackFixture(dir, "2d_n88");
    ASSERT_EQ(imgfile(dir, {"get", image.string(), "SAMPLE.BAS", "sample.bas"}).exitStatus, 0);
    ProgramResult listed = imgfile(dir, {"list", "sample.bas"});
    EXPECT_EQ(listed.exitStatus, 0) << listed.err;
    EXPECT_EQ(listed.out, kSampleListing);
    EXPECT_EQ(listed.err, "");
    listed = runProgram("/bin/sh", {"-c", "\"$0\" list - < sample.bas", kImgfile}, dir.path(), "C.UTF-8");
    EXPECT_EQ(listed.exitStatus, 0) << listed.err;
    EXPECT_EQ(listed.out, kSampleListing);

    ASSERT_EQ(imgfile(dir, {"get", "--list", image.string(), "SAMPLE.BAS", "listing.txt"}).exitStatus, 0);
    const Bytes written = readFileBytes(dir.file("listing.txt"));
    EXPECT_EQ(std::string(written.begin(), written.end()), kSampleListing);

    // In a Shift_JIS locale the katakana come out as Shift_JIS.
    if (std::setlocale(LC_ALL, "ja_JP.SJIS") != nullptr) {
        std::setlocale(LC_ALL, "C");
        listed = runProgram(kImgfile, {"list", "sample.bas"}, dir.path(), "ja_JP.SJIS");
        EXPECT_EQ(listed.out.substr(0, 22), "10 PRINT \"HELLO, \xCA\xDB\xB0\"\n");
    }
}

// Cut inside line 30: one line says where it stops being a program, with
// nothing written; --force writes the lines before it, with the same line
// and status.
TEST(ImgfileListingTest, ADamagedProgramIsRefusedOrListedUpToTheDamage) {
    TempDir dir;
    const std::filesystem::path image = unpackFixture(dir, "2d_n88");
    ASSERT_EQ(imgfile(dir, {"get", image.string(), "SAMPLE.BAS", "sample.bas"}).exitStatus, 0);
    Bytes program = readFileBytes(dir.file("sample.bas"));
    program.resize(60);
    writeFileBytes(dir.file("cut.bas"), program);
    const std::string line = "cut.bas : 行 30 (46 バイト目)から BASIC のプログラムではありません(行の終わりがありません).\n";

    ProgramResult listed = imgfile(dir, {"list", "cut.bas"});
    EXPECT_EQ(listed.exitStatus, 1);
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(listed.err, line);
    listed = imgfile(dir, {"list", "--force", "cut.bas"});
    EXPECT_EQ(listed.exitStatus, 1);
    EXPECT_EQ(listed.out, "10 PRINT \"HELLO, ﾊﾛｰ\"\n20 FOR I=1 TO 100:PRINT I;SQR(I):NEXT\n");
    EXPECT_EQ(listed.err, line);
    listed = imgfile(dir, {"list", "cut.bas"}, "en_US.UTF-8");
    EXPECT_EQ(listed.err, "cut.bas : not a BASIC program from line 30 (byte 46) on (a line has no end).\n");

    writeFileBytes(dir.file("empty.bas"), {});
    listed = imgfile(dir, {"list", "empty.bas"});
    EXPECT_EQ(listed.exitStatus, 1);
    EXPECT_EQ(listed.err, "empty.bas : 0 バイト目から BASIC のプログラムではありません(中身がありません).\n");

    // A link that leads back: the first line's link points at itself.
    writeFileBytes(dir.file("back.bas"), {0x21, 0x80, 0x0A, 0x00, 0x81, 0x00, 0x21, 0x80, 0x14, 0x00, 0x81, 0x00});
    listed = imgfile(dir, {"list", "--force", "back.bas"});
    EXPECT_EQ(listed.exitStatus, 1);
    EXPECT_EQ(listed.err.substr(0, 10), "back.bas :");
    EXPECT_NE(listed.err.find("リンク"), std::string::npos) << listed.err;
}

TEST(ImgfileListingTest, OnlyATokenizedProgramThatIsNotEncryptedIsListed) {
    TempDir dir;
    const std::filesystem::path image = unpackFixture(dir, "2d_n88");
    ProgramResult listed = imgfile(dir, {"get", "--list", image.string(), "HELLO.TXT", "-"});
    EXPECT_EQ(listed.exitStatus, 1);
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(listed.err, "HELLO.TXT : トークン化された BASIC のプログラムではありません.\n");

    ASSERT_EQ(imgfile(dir, {"attr", image.string(), "+p", "SAMPLE.BAS"}).exitStatus, 0);
    listed = imgfile(dir, {"get", "--list", image.string(), "SAMPLE.BAS", "-"});
    EXPECT_EQ(listed.exitStatus, 1);
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(listed.err, "SAMPLE.BAS : 暗号化された(SAVE ,P)プログラムは表示できません.\n");

    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"get", "--raw", "--list", image.string(), "HELLO.TXT", "-"},
          std::vector<std::string>{"get", "--force", image.string(), "HELLO.TXT", "-"},
          std::vector<std::string>{"list", "a.bas", "b.bas"}}) {
        SCOPED_TRACE(arguments[1]);
        listed = imgfile(dir, arguments);
        EXPECT_EQ(listed.exitStatus, 1);
        EXPECT_EQ(listed.out, "");
        EXPECT_EQ(listed.err.substr(0, 7), "Usage:\n");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("HELLO.TXT")));
}

}  // namespace
