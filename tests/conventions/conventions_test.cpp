// What every program does alike, run as a user would: -h, --help and
// --version; English under an English locale; Japanese in the console's
// character set under Japanese locales.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/locale_available.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

struct Program {
    const char* name;
    const char* path;
    const char* usageFirstLine;
    int missingArgumentsStatus;
    const char* helpAfterUsage;  // what --help adds after the usage block
};

// The table is a function-local static built on first call, so every test walks the same six rows
// in the same order and the returned reference stays valid for the whole run.
const std::vector<Program>& programs() {
    static const std::vector<Program> all = {
        {"imgmint", IMGMINT_PATH, "Usage: imgmint [MediaType] (Sectors) (N) (Tracks) (Pattern)\n", 255,
         "     -o FILE : NEW.D88 ではなく FILE に書き出す (MediaType の前に指定)\n"},
        {"imgpoke", IMGPOKE_PATH, "Usage:\n", 1, ""},
        {"imgpeek", IMGPEEK_PATH, "Usage:\n", 1, ""},
        {"imgdisk", IMGDISK_PATH, "Usage:\n", 1, ""},
        {"imgconv", IMGCONV_PATH, "Usage: imgconv [options] INPUT OUTPUT\n", 1, ""},
        {"imgfile", IMGFILE_PATH, "Usage:\n", 1, ""},
    };
    return all;
}

// The block printed on standard error for missing arguments is the reference: -h and --help must
// put exactly that text, plus helpAfterUsage, on standard output with status 0. For imgmint that
// is its usage block followed by the -o line. The ASSERT on the error prefix ends the whole test
// body, so a failing program also stops the checks for the programs after it.
TEST(Conventions, HelpWritesTheUsageBlockToStandardOutput) {
    TempDir dir;
    for (const Program& program : programs()) {
        SCOPED_TRACE(program.name);
        const ProgramResult missing = runProgram(program.path, {}, dir.path());
        EXPECT_EQ(missing.exitStatus, program.missingArgumentsStatus);
        EXPECT_EQ(missing.out, "");
        ASSERT_EQ(missing.err.rfind(program.usageFirstLine, 0), 0u) << missing.err;
        for (const char* option : {"-h", "--help"}) {
            const ProgramResult help = runProgram(program.path, {option}, dir.path());
            EXPECT_EQ(help.exitStatus, 0);
            EXPECT_EQ(help.out, missing.err + program.helpAfterUsage) << "the block missing arguments get";
            EXPECT_EQ(help.err, "");
        }
    }
}

TEST(Conventions, VersionIsOneLineWithTheProjectsVersion) {
    TempDir dir;
    for (const Program& program : programs()) {
        SCOPED_TRACE(program.name);
        const ProgramResult version = runProgram(program.path, {"--version"}, dir.path());
        EXPECT_EQ(version.exitStatus, 0);
        // The line is the program's own name, one space, the IMGTOOLS_VERSION string and a
        // newline, with nothing else on either stream.
        EXPECT_EQ(version.out, std::string(program.name) + " " + IMGTOOLS_VERSION + "\n");
        EXPECT_EQ(version.err, "");
    }
}

TEST(Conventions, HelpIntoAFullStandardOutputFails) {
    TempDir dir;
    for (const Program& program : programs()) {
        SCOPED_TRACE(program.name);
        // Every write to /dev/full fails, so the usage block cannot arrive; the program must
        // notice, exit 1 and say something on standard error, though the text is not pinned here.
        const ProgramResult help = runProgramWithOutputTo(program.path, {"--help"}, dir.path(), "/dev/full");
        EXPECT_EQ(help.exitStatus, 1);
        EXPECT_NE(help.err, "");
    }
}

// A result line and a refusal of each program, in English.
TEST(Conventions, EnglishLocaleGetsEnglishMessages) {
    if (!haveLocale("en_US.UTF-8")) {
        GTEST_SKIP() << "no en_US.UTF-8 locale (localedef -i en_US -f UTF-8 en_US.UTF-8)";
    }
    TempDir dir;
    const std::string english = "en_US.UTF-8";
    // With only a media type imgmint writes NEW.D88 into the temporary directory, and every later
    // run in this test reads that file, so this call has to come first.
    ProgramResult run = runProgram(IMGMINT_PATH, {"2dbas"}, dir.path(), english);
    EXPECT_EQ(run.out, "NEW.D88 : [2D(N88BASIC)] 80 tracks 16 sectors (N=1)\n");
    run = runProgram(IMGMINT_PATH, {"2x"}, dir.path(), english);
    EXPECT_EQ(run.err, "Specify a correct format type.\n");
    EXPECT_EQ(run.exitStatus, 1);

    writeFileBytes(dir.file("src.bin"), Bytes(300, 0x41));
    // The 300 bytes of 0x41 are counted back in the result line; imgpeek later reads the same 300
    // bytes into back.bin.
    run = runProgram(IMGPOKE_PATH, {"NEW.D88", "src.bin", "0", "0", "1"}, dir.path(), english);
    EXPECT_EQ(run.out, "diskno: 0 track: 0 sector: 1 : wrote 300 bytes.\n");
    // With -s the single-sided banner comes first, on its own line, before the same result line.
    run = runProgram(IMGPOKE_PATH, {"-s", "NEW.D88", "src.bin", "0", "0", "1"}, dir.path(), english);
    EXPECT_EQ(run.out, "*** single-sided mode ***\ndiskno: 0 track: 0 sector: 1 : wrote 300 bytes.\n");
    // NEW.D88 holds one disk, numbered 0, so disk 1 is refused.
    run = runProgram(IMGPOKE_PATH, {"NEW.D88", "src.bin", "1", "0", "1"}, dir.path(), english);
    EXPECT_EQ(run.err, "The specified disk does not exist.\n");
    run = runProgram(IMGPOKE_PATH, {"NEW.D88"}, dir.path(), english);
    // This is the English form of the block that the missing-arguments check in the first test
    // compares against.
    EXPECT_EQ(run.err, "Usage:\nUsage: imgpoke (-s) [d88file] [targetfile] [diskno] [track] [Sector]\n"
                       "     -s : single-sided mode\n");

    run = runProgram(IMGPEEK_PATH, {"NEW.D88", "0", "0", "1", "300", "back.bin"}, dir.path(), english);
    EXPECT_EQ(run.out, "diskno: 0 track: 0 sector: 1 : read 300 bytes.\n");
    run = runProgram(IMGPEEK_PATH, {"missing.d88"}, dir.path(), english);
    // The text in parentheses is the system's own message for the failed open, here in English
    // under this locale.
    EXPECT_EQ(run.err, "missing.d88 : Cannot open the D88 file.(No such file or directory)\n");

    run = runProgram(IMGDISK_PATH, {"extract", "NEW.D88", "0", "one.d88"}, dir.path(), english);
    // 348848 is 327680 sector bytes plus 688 header bytes plus 16 bytes for each of the 1280
    // sectors (80 × 16).
    EXPECT_EQ(run.out, "Wrote disk 0 (348848 bytes).\n");
    run = runProgram(IMGDISK_PATH, {"protect", "NEW.D88", "0", "maybe"}, dir.path(), english);
    // Any word other than on or off is refused; "maybe" stands for such a word.
    EXPECT_EQ(run.err, "Give on or off.\n");

    run = runProgram(IMGCONV_PATH, {"NEW.D88", "disk.2d"}, dir.path(), english);
    // The raw output holds only the sector data: 80 tracks × 16 sectors × 256 bytes (N=1) =
    // 327680.
    EXPECT_EQ(run.out, "Converted NEW.D88 (d88) to disk.2d (raw) (327680 bytes).\n");
    run = runProgram(IMGCONV_PATH, {"missing.d88", "disk.2d"}, dir.path(), english);
    EXPECT_EQ(run.err, "Cannot open the input file missing.d88.(No such file or directory)\n");

    // The C.UTF-8 locale prints the system's own text, as it always did.
    run = runProgram(IMGMINT_PATH, {"2x"}, dir.path(), "C.UTF-8");
    EXPECT_EQ(run.err, "正しいフォーマット種類を指定してください.\n");
}

TEST(Conventions, EucJpLocaleGetsEucJpBytes) {
    if (!haveLocale("ja_JP.eucJP")) {
        GTEST_SKIP() << "no ja_JP.eucJP locale (localedef -i ja_JP -f EUC-JP ja_JP.eucJP)";
    }
    TempDir dir;
    // 165 tracks is one more than the limit. The limit 164 appears as plain ASCII digits among the
    // EUC-JP bytes of the message.
    const ProgramResult refused = runProgram(IMGMINT_PATH, {"2d", "16", "1", "165"}, dir.path(), "ja_JP.eucJP");
    // "トラック数は164以下で指定してください." in EUC-JP.
    EXPECT_EQ(refused.err,
              "\xa5\xc8\xa5\xe9\xa5\xc3\xa5\xaf\xbf\xf4\xa4\xcf" "164" "\xb0\xca\xb2\xbc\xa4\xc7\xbb\xd8\xc4\xea"
              "\xa4\xb7\xa4\xc6\xa4\xaf\xa4\xc0\xa4\xb5\xa4\xa4.\n");
}

// The help of imgmint names the option that its usage block, kept as it
// always was, does not; in English too.
TEST(Conventions, ImgmintHelpNamesTheOutputOption) {
    if (!haveLocale("en_US.UTF-8")) {
        GTEST_SKIP() << "no en_US.UTF-8 locale (localedef -i en_US -f UTF-8 en_US.UTF-8)";
    }
    TempDir dir;
    const ProgramResult help = runProgram(IMGMINT_PATH, {"--help"}, dir.path(), "en_US.UTF-8");
    EXPECT_EQ(help.exitStatus, 0);
    const std::string line = "     -o FILE : write to FILE instead of NEW.D88 (given before MediaType)\n";
    ASSERT_GE(help.out.size(), line.size());
    EXPECT_EQ(help.out.substr(help.out.size() - line.size()), line);
    // The last line begins with five spaces, so its "-o" sits 5 bytes into it. Because find
    // returns the first match, equality shows that no earlier part of the output contains "-o".
    EXPECT_EQ(help.out.find("-o"), help.out.size() - line.size() + 5) << "named once, in the last line";
}

// A file name is printed as the bytes it was given: under a Shift_JIS locale
// a name typed in Shift_JIS comes back unchanged, beside the message's own
// text in Shift_JIS.
TEST(Conventions, FileNamesArePrintedAsTheirBytes) {
    if (!haveLocale("ja_JP.SJIS")) {
        GTEST_SKIP() << "no ja_JP.SJIS locale (localedef -c -f SHIFT_JIS -i ja_JP ja_JP.SJIS)";
    }
    TempDir dir;
    const std::string sjis = "ja_JP.SJIS";
    const std::string game = "\x83\x51\x81\x5B\x83\x80.d88";  // "ゲーム.d88" in Shift_JIS
    // The file name is passed as raw Shift_JIS bytes and must come back in the result line byte
    // for byte.
    const ProgramResult minted = runProgram(IMGMINT_PATH, {"-o", game, "2dbas"}, dir.path(), sjis);
    EXPECT_EQ(minted.exitStatus, 0) << minted.err;
    EXPECT_EQ(minted.out, game + " : [2D(N88BASIC)] 80 tracks 16 sectors (N=1)\n");
    ASSERT_TRUE(fileExists(dir.file(game)));

    // "出力ファイル " and " は既にあります." in Shift_JIS around the name.
    const ProgramResult refused = runProgram(IMGCONV_PATH, {"-n", game, game}, dir.path(), sjis);
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.err, "\x8F\x6F\x97\xCD\x83\x74\x83\x40\x83\x43\x83\x8B " + game +
                               " \x82\xCD\x8A\xF9\x82\xC9\x82\xA0\x82\xE8\x82\xDC\x82\xB7.\n");

    // A join names its input the same way.
    writeFileBytes(dir.file("short.d88"), Bytes(10, 0));
    const std::string shortName = "\x83\x51.d88";
    std::filesystem::rename(dir.file("short.d88"), dir.file(shortName));
    // Ten zero bytes make an input that join refuses with status 1; only the start of the error is
    // checked, and it must begin with the name's bytes and " : ".
    const ProgramResult joined = runProgram(IMGDISK_PATH, {"join", "out.d88", shortName}, dir.path(), sjis);
    EXPECT_EQ(joined.exitStatus, 1);
    EXPECT_EQ(joined.err.rfind(shortName + " : ", 0), 0u) << joined.err;
}

// In English a count of one thing is singular, any other count plural.
TEST(Conventions, EnglishCountsOfOneAreSingular) {
    if (!haveLocale("en_US.UTF-8")) {
        GTEST_SKIP() << "no en_US.UTF-8 locale (localedef -i en_US -f UTF-8 en_US.UTF-8)";
    }
    TempDir dir;
    const std::string english = "en_US.UTF-8";
    // This run gives no locale, so only its exit status is checked. one.d88 is then a copy holding
    // a single disk.
    ASSERT_EQ(runProgram(IMGMINT_PATH, {"2dbas"}, dir.path()).exitStatus, 0);
    std::filesystem::copy_file(dir.file("NEW.D88"), dir.file("one.d88"));
    // A one-byte file gives the singular in the FDI header refusal.
    writeFileBytes(dir.file("tiny.fdi"), Bytes(1, 0));
    struct Case {
        const char* program;
        std::vector<std::string> arguments;
        std::string out;
        std::string err;
    };
    // The cases run in order on shared files: the second join writes two.d88 (2 × 348848 = 697696
    // bytes), and the two removes then take it from two disks to one and from one to none. The
    // 17-letter name is one byte over the limit.
    const std::vector<Case> cases = {
        {IMGDISK_PATH, {"split", "one.d88"}, "Wrote 1 disk.\n", ""},
        {IMGDISK_PATH, {"join", "joined.d88", "one.d88"}, "Joined 1 disk (348848 bytes).\n", ""},
        {IMGDISK_PATH, {"join", "two.d88", "one.d88", "one.d88"}, "Joined 2 disks (697696 bytes).\n", ""},
        {IMGDISK_PATH, {"remove", "two.d88", "1"}, "Removed disk 1 (1 disk left).\n", ""},
        {IMGDISK_PATH, {"remove", "two.d88", "0"}, "Removed disk 0 (0 disks left).\n", ""},
        {IMGDISK_PATH, {"name", "one.d88", "0", "ABCDEFGHIJKLMNOPQ"}, "",
         "Give a name of at most 16 bytes in Shift_JIS (17 bytes).\n"},
        {IMGPEEK_PATH, {"one.d88", "0", "0", "1", "1", "b.bin"}, "diskno: 0 track: 0 sector: 1 : read 1 byte.\n",
         ""},
        {IMGPEEK_PATH, {"one.d88", "0", "0", "1", "2", "b.bin"}, "diskno: 0 track: 0 sector: 1 : read 2 bytes.\n",
         ""},
        {IMGCONV_PATH, {"tiny.fdi", "out.d88"}, "", "The FDI header is too short (1 byte).\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const ProgramResult run = runProgram(c.program, c.arguments, dir.path(), english);
        // Both streams are compared exactly, so an empty expectation also means that nothing at
        // all was written there; the exit status is not checked in this loop.
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

}  // namespace
