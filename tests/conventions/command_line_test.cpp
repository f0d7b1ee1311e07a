// The command-line conventions imgpeek, imgdisk and imgconv share, run as a
// user runs them: disk numbers that are whole numbers or refused by name,
// options before operands with "--" ending them and the usage block for an
// option a program does not know, and a result line that must arrive on
// whichever stream it is written to.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/d88_fixture.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

const std::string kStandardOutputFailed = "標準出力への書き込みに失敗しました.\n";

std::string badDiskNumber(const std::string& argument) {
    return "ディスク番号 " + argument + " が正しくありません.\n";
}

class CommandLineTest : public ::testing::Test {
protected:
    // two.d88: two small disks that differ in every sector byte and in name.
    CommandLineTest() {
        FixtureDisk first = uniformDisk(2, 2, 0, true, 0x11);
        first.name = "FIRST";
        FixtureDisk second = uniformDisk(2, 2, 0, true, 0x22);
        second.name = "SECOND";
        const FixtureImage image = buildFixtureImage({first, second});
        two = image.bytes;
        firstDisk = Bytes(two.begin(), two.begin() + static_cast<std::ptrdiff_t>(image.disks[1].offset));
        secondDisk = Bytes(two.begin() + static_cast<std::ptrdiff_t>(image.disks[1].offset), two.end());
        writeFileBytes(dir.file("two.d88"), two);
    }

    ProgramResult run(const char* program, const std::vector<std::string>& arguments) {
        return runProgram(program, arguments, dir.path());
    }

    // The program run from a shell with `redirection` applied to it, such
    // as ">/dev/full" or ">&-".
    ProgramResult runRedirected(const char* program, const std::vector<std::string>& arguments,
                                const std::string& redirection) {
        std::vector<std::string> shellArguments = {"-c", "exec \"$0\" \"$@\" " + redirection, program};
        shellArguments.insert(shellArguments.end(), arguments.begin(), arguments.end());
        return runProgram("/bin/sh", shellArguments, dir.path());
    }

    std::string usageOf(const char* program) { return run(program, {"--help"}).out; }

    TempDir dir;
    Bytes two;
    Bytes firstDisk;
    Bytes secondDisk;
};

// Each of these arguments is read by imgmint's rules as some number (x as 0,
// 0X1 as 0, 1.5 as 1): as a disk number it is refused, naming it, and no
// file changes.
TEST_F(CommandLineTest, ADiskNumberIsAWholeNumberOrRefusedByName) {
    struct Case {
        const char* program;
        std::vector<std::string> arguments;
        std::string argument;
    };
    const std::vector<Case> cases = {
        {IMGDISK_PATH, {"remove", "two.d88", "x"}, "x"},
        {IMGDISK_PATH, {"remove", "two.d88", "0X1"}, "0X1"},
        {IMGDISK_PATH, {"extract", "two.d88", "1.5", "out.d88"}, "1.5"},
        {IMGDISK_PATH, {"extract", "two.d88", "", "out.d88"}, ""},
        {IMGDISK_PATH, {"move", "two.d88", "1", "0x"}, "0x"},
        {IMGDISK_PATH, {"move", "two.d88", "-1", "0"}, "-1"},
        {IMGDISK_PATH, {"name", "two.d88", " 1", "NEW"}, " 1"},
        {IMGDISK_PATH, {"protect", "two.d88", "2147483648", "on"}, "2147483648"},
        {IMGDISK_PATH, {"media", "two.d88", "+1", "2hd"}, "+1"},
        {IMGCONV_PATH, {"--disk", "0X1", "two.d88", "out.d88"}, "0X1"},
        {IMGCONV_PATH, {"--disk=0x", "two.d88", "out.d88"}, "0x"},
        {IMGPEEK_PATH, {"two.d88", "x"}, "x"},
        {IMGPEEK_PATH, {"two.d88", "-1"}, "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const ProgramResult refused = run(c.program, c.arguments);
        EXPECT_EQ(refused.exitStatus, 1);
        EXPECT_EQ(refused.err, badDiskNumber(c.argument));
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(readFileBytes(dir.file("two.d88")), two);
        EXPECT_FALSE(fileExists(dir.file("out.d88")));
    }
}

TEST_F(CommandLineTest, ADiskNumberIsDecimalOrLowerCaseHexadecimal) {
    for (const std::string number : {"1", "0x1", "01", "0x01"}) {
        SCOPED_TRACE(number);
        const ProgramResult extracted = run(IMGDISK_PATH, {"extract", "two.d88", number, "out.d88"});
        EXPECT_EQ(extracted.exitStatus, 0) << extracted.err;
        EXPECT_EQ(readFileBytes(dir.file("out.d88")), secondDisk);
        const ProgramResult converted = run(IMGCONV_PATH, {"--disk", number, "two.d88", "conv.d88"});
        EXPECT_EQ(converted.exitStatus, 0) << converted.err;
        EXPECT_EQ(readFileBytes(dir.file("conv.d88")), secondDisk);
    }
}

// Options come before the operands. One a program does not know (any, for
// imgdisk, but the standard ones alone; any but -s, for imgpeek) gets the
// usage block; imgconv, whose options may stand anywhere, says which one
// first. Nothing is written.
TEST_F(CommandLineTest, AnUnknownOptionGetsTheUsageBlock) {
    struct Case {
        const char* program;
        std::vector<std::string> arguments;
        std::string line;  // before the usage block
    };
    const std::vector<Case> cases = {
        {IMGPEEK_PATH, {"-x", "two.d88"}, ""},
        {IMGPEEK_PATH, {"--all", "two.d88", "0"}, ""},
        {IMGPEEK_PATH, {"-h", "two.d88"}, ""},
        {IMGPEEK_PATH, {"-s", "-x", "two.d88", "0", "0", "1", "10", "out.d88"}, ""},
        {IMGPEEK_PATH, {"-s", "-s", "two.d88", "0", "0", "1", "10", "out.d88"}, ""},
        {IMGDISK_PATH, {"-x", "split", "two.d88"}, ""},
        {IMGDISK_PATH, {"remove", "-x", "two.d88", "0"}, ""},
        {IMGDISK_PATH, {"split", "--force", "two.d88"}, ""},
        {IMGDISK_PATH, {"extract", "-q", "two.d88", "0", "out.d88"}, ""},
        {IMGCONV_PATH, {"-x", "two.d88", "out.d88"}, "不明なオプションです: -x\n"},
        {IMGCONV_PATH, {"two.d88", "out.d88", "--verbose"}, "不明なオプションです: --verbose\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const std::string usage = usageOf(c.program);
        ASSERT_EQ(usage.rfind("Usage", 0), 0u) << usage;
        const ProgramResult refused = run(c.program, c.arguments);
        EXPECT_EQ(refused.exitStatus, 1);
        EXPECT_EQ(refused.err, c.line + usage);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(readFileBytes(dir.file("two.d88")), two);
        EXPECT_FALSE(fileExists(dir.file("out.d88")));
    }
}

// "--" ends the options, so a file whose name starts with '-' can be given;
// after the first operand every argument is an operand (a name, or "-" for
// standard output) without it.
TEST_F(CommandLineTest, DoubleDashEndsTheOptions) {
    writeFileBytes(dir.file("-n.d88"), two);
    struct Case {
        const char* program;
        std::vector<std::string> arguments;
        std::string out;  // what standard output starts with
    };
    const std::vector<Case> cases = {
        {IMGPEEK_PATH, {"--", "-n.d88"}, "disk  media"},
        {IMGPEEK_PATH, {"--", "-n.d88", "1"}, "disk  media"},
        {IMGPEEK_PATH, {"-s", "--", "-n.d88", "1", "0", "1", "3", "-"}, "\x22\x22\x22"},
        {IMGDISK_PATH, {"--", "extract", "-n.d88", "1", "out.d88"}, "ディスク 1 を書き出しました."},
        {IMGDISK_PATH, {"extract", "--", "-n.d88", "1", "out.d88"}, "ディスク 1 を書き出しました."},
        {IMGCONV_PATH, {"--disk", "1", "--", "-n.d88", "out.d88"}, "-n.d88 (d88) を out.d88 (d88)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const ProgramResult ran = run(c.program, c.arguments);
        EXPECT_EQ(ran.exitStatus, 0) << ran.err;
        EXPECT_EQ(ran.out.rfind(c.out, 0), 0u) << ran.out;
        if (fileExists(dir.file("out.d88"))) {
            EXPECT_EQ(readFileBytes(dir.file("out.d88")), secondDisk);
            std::filesystem::remove(dir.file("out.d88"));
        }
    }
    // A name that starts with '-' after the file is the name itself.
    const ProgramResult named = run(IMGDISK_PATH, {"name", "--", "-n.d88", "0", "-NAME-"});
    EXPECT_EQ(named.exitStatus, 0) << named.err;
    const ProgramResult listed = run(IMGPEEK_PATH, {"--", "-n.d88"});
    EXPECT_NE(listed.out.find("  -NAME-\n"), std::string::npos) << listed.out;
}

// Every program checks that its result line arrived, on standard output or,
// where the bytes themselves go to standard output, on standard error: a
// lost line is status 1 (imgmint's 2) with the message, or without it where
// standard error itself failed.
TEST_F(CommandLineTest, AResultLineThatDoesNotArriveIsAFailure) {
    if (!fileExists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full on this machine";
    }
    struct Case {
        const char* program;
        std::vector<std::string> arguments;
        std::string redirection;
        int status;
        std::string err;
    };
    const std::vector<Case> cases = {
        {IMGDISK_PATH, {"join", "joined.d88", "two.d88", "two.d88"}, ">/dev/full", 1, kStandardOutputFailed},
        {IMGDISK_PATH, {"name", "two.d88", "0", "GAME"}, ">&-", 1, kStandardOutputFailed},
        {IMGDISK_PATH, {"protect", "two.d88", "1", "on"}, ">/dev/full", 1, kStandardOutputFailed},
        {IMGDISK_PATH, {"split", "two.d88", "part"}, ">&-", 1, kStandardOutputFailed},
        {IMGPEEK_PATH, {"two.d88"}, ">&-", 1, kStandardOutputFailed},
        {IMGPEEK_PATH, {"two.d88", "0", "0", "1", "10", "-"}, "2>/dev/full", 1, ""},
        {IMGCONV_PATH, {"two.d88", "conv.d88"}, ">&-", 1, kStandardOutputFailed},
        {IMGCONV_PATH, {"--to", "d88", "two.d88", "-"}, "2>/dev/full", 1, ""},
        {IMGMINT_PATH, {"-o", "new.d88", "2dbas"}, ">&-", 2, kStandardOutputFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments) + " " + c.redirection);
        const ProgramResult ran = runRedirected(c.program, c.arguments, c.redirection);
        EXPECT_EQ(ran.exitStatus, c.status);
        EXPECT_EQ(ran.err, c.err);
    }
}

// With its standard output closed, a program never writes into a file it
// opened: the file does not take the closed stream's place.
TEST_F(CommandLineTest, AClosedStandardOutputIsNoFileOfTheProgram) {
    const ProgramResult named = runRedirected(IMGDISK_PATH, {"name", "two.d88", "0", "GAME"}, ">&-");
    EXPECT_EQ(named.exitStatus, 1);
    Bytes expected = two;
    const std::string name = "GAME";
    std::copy(name.begin(), name.end(), expected.begin());
    std::fill(expected.begin() + 4, expected.begin() + 17, 0);
    EXPECT_EQ(readFileBytes(dir.file("two.d88")), expected) << "only the name changes";
    const ProgramResult read = runRedirected(IMGPEEK_PATH, {"-s", "two.d88", "1", "0", "1", "10", "out.bin"}, ">&-");
    EXPECT_EQ(read.exitStatus, 1);
    EXPECT_EQ(readFileBytes(dir.file("out.bin")), Bytes(10, 0x22)) << "no banner or result line in the output";
}

}  // namespace
