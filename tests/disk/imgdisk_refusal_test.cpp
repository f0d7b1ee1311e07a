// Every refusal prints one line, exits with status 1 and leaves every file
// byte-identical with none added; so does a failure injected while an output
// is written (a file-size limit, a missing directory).
#include <filesystem>
#include <string>
#include <vector>

#include "imgdisk_fixture.h"

namespace {

// Disk header offset of the 32-bit little-endian size field.
constexpr std::size_t kSizeFieldOffset = 0x1C;
const std::string kNoSuchDisk = "指定のディスクがありません.\n";
// The text in parentheses is the system's reason for the failed open.
const std::string kMissingImage = "missing.d88 : D88ファイルをオープンできません.(No such file or directory)\n";

// Each line is an unknown or wrongly cased command, a wrong count of arguments for its command, or
// a help or version option mixed with other arguments; all of them get the usage block on standard
// error with status 1.
TEST_F(ImgdiskTest, CommandLinesItDoesNotTakeGetTheUsageBlock) {
    put("game.d88", ThreeDiskFile().bytes);
    const std::vector<std::vector<std::string>> commandLines = {
        {},
        {"copy", "game.d88", "0", "out.d88"},
        {"EXTRACT", "game.d88", "0", "out.d88"},
        {"extract", "game.d88", "0"},
        {"extract", "game.d88", "0", "out.d88", "more"},
        {"split"},
        {"split", "game.d88", "part", "more"},
        {"join", "out.d88"},
        {"remove", "game.d88"},
        {"remove", "game.d88", "0", "1"},
        {"move", "game.d88", "0"},
        {"name", "game.d88", "0"},
        {"protect", "game.d88", "0", "on", "off"},
        {"media", "game.d88"},
        {"-h", "extract"},
        {"--help", "--version"},
    };
    for (const std::vector<std::string>& arguments : commandLines) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        expectNothingChanged(arguments, kUsage);
    }
}

// Alone, -h and --help print the same block as the refusals, but on standard output with status 0.
TEST_F(ImgdiskTest, HelpAndVersionGoToStandardOutput) {
    for (const char* option : {"-h", "--help"}) {
        const ProgramResult help = imgdisk({option});
        EXPECT_EQ(help.exitStatus, 0);
        EXPECT_EQ(help.out, kUsage);
        EXPECT_EQ(help.err, "");
    }
    const ProgramResult version = imgdisk({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, std::string("imgdisk ") + IMGTOOLS_VERSION + "\n");
    EXPECT_EQ(version.err, "");
}

TEST_F(ImgdiskTest, RefusesMissingFilesAndDiskNumbers) {
    put("game.d88", ThreeDiskFile().bytes);
    // An existing out.d88 shows that a refused extract leaves its output untouched.
    put("out.d88", patternBytes(1000));
    // Disks are numbered 0 to 2, so 3 is out of range as a source and as a destination, while -1
    // is rejected as a malformed number; 0x7FFFFFFF is refused as out of range rather than as
    // malformed.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"extract", "missing.d88", "0", "out.d88"}, kMissingImage},
        {{"split", "missing.d88"}, kMissingImage},
        {{"remove", "missing.d88", "0"}, kMissingImage},
        {{"move", "missing.d88", "0", "1"}, kMissingImage},
        {{"join", "out.d88", "game.d88", "missing.d88"}, kMissingImage},
        {{"extract", "game.d88", "3", "out.d88"}, kNoSuchDisk},
        {{"extract", "game.d88", "-1", "new.d88"}, "ディスク番号 -1 が正しくありません.\n"},
        {{"remove", "game.d88", "3"}, kNoSuchDisk},
        {{"move", "game.d88", "3", "0"}, kNoSuchDisk},
        {{"move", "game.d88", "0", "3"}, "移動先の番号が範囲外です.\n"},
        {{"move", "game.d88", "0", "-1"}, "ディスク番号 -1 が正しくありません.\n"},
        {{"move", "game.d88", "0", "0x7FFFFFFF"}, "移動先の番号が範囲外です.\n"},
    };
    for (const auto& [arguments, error] : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        expectNothingChanged(arguments, error);
    }
}

// A file without one whole disk header holds no disk.
TEST_F(ImgdiskTest, RefusesFilesWithoutDisks) {
    put("game.d88", ThreeDiskFile().bytes);
    // 687 zero bytes cannot hold one 688-byte header, so split and join report no disk, while
    // extract reports the requested disk as missing.
    put("short.d88", Bytes(kFixtureDiskHeaderSize - 1, 0));
    put("empty.d88", {});
    expectNothingChanged({"split", "short.d88"}, "D88ファイルにディスクがありません.\n");
    expectNothingChanged({"join", "out.d88", "game.d88", "empty.d88"},
                         "empty.d88 : D88ファイルにディスクがありません.\n");
    expectNothingChanged({"extract", "short.d88", "0", "out.d88"}, kNoSuchDisk);
}

// Each reason a disk header cannot be a D88 header, refused by every command
// that copies or moves that disk; a sound disk of the same file can still be
// extracted.
TEST_F(ImgdiskTest, RefusesDisksWhoseHeaderCannotBeADiskHeader) {
    struct Case {
        std::string name;
        Bytes bytes;
        std::string reason;  // for disk 1
    };
    const ThreeDiskFile file;
    // Disk 1 starts where disk 0 ends.
    const std::size_t second = file.disks[0].size();

    Bytes smallSize = file.bytes;
    // Disk 1 claims 687 bytes, one fewer than its own header.
    storeLE32(smallSize, second + kSizeFieldOffset, kFixtureDiskHeaderSize - 1);
    Bytes trackInHeader = file.bytes;
    // Entry 2 of disk 1's track table, at 0x20 + 4 * 2, points to 0x100, inside the 688-byte
    // header.
    storeLE32(trackInHeader, second + 0x20 + 4 * 2, 0x100);
    // Ends one byte before disk 1 does, so disk 1 runs past the file's end and disk 2 and the
    // trailing bytes are gone.
    const Bytes cut = sliceOf(file.bytes, 0, second + file.disks[1].size() - 1);

    const std::vector<Case> cases = {
        {"small.d88", smallSize, "ディスク 1 のサイズが688バイト未満です.\n"},
        {"track.d88", trackInHeader, "ディスク 1 のトラック表がヘッダの中を指しています.\n"},
        {"cut.d88", cut, "ディスク 1 がファイルの終わりを越えています.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.name, c.bytes);
        expectNothingChanged({"extract", c.name, "1", "out.d88"}, c.reason);
        expectNothingChanged({"split", c.name}, c.reason);
        expectNothingChanged({"join", "out.d88", c.name}, c.name + " : " + c.reason);
        // Removing the sound disk 0 is refused too, since disk 1 would then be copied into the new
        // file.
        expectNothingChanged({"remove", c.name, "0"}, c.reason);
        expectNothingChanged({"remove", c.name, "1"}, c.reason);
        expectNothingChanged({"move", c.name, "0", "1"}, c.reason);

        // Disk 0 is sound in all three files and still comes out byte for byte.
        const ProgramResult sound = imgdisk({"extract", c.name, "0", "first.d88"});
        EXPECT_EQ(sound.exitStatus, 0) << sound.err;
        EXPECT_EQ(bytesOf("first.d88"), file.disks[0]);
        std::filesystem::remove(dir.file("first.d88"));
        // Both files go, so the next case's directory holds only its own input.
        std::filesystem::remove(dir.file(c.name));
    }
}

TEST_F(ImgdiskTest, RefusesAResultOfMoreThanSixtyFourDisks) {
    // Forty copies of one default disk make a 40-disk file; joining it twice would give 80, over
    // the limit of 64.
    const Bytes blank = buildFixtureImage({FixtureDisk{}}).bytes;
    put("many.d88", joined(std::vector<Bytes>(40, blank)));
    expectNothingChanged({"join", "all.d88", "many.d88", "many.d88"},
                         "ディスクは64枚までです.(結果: 80 枚)\n");
}

// Sparse files stand in for large ones: a disk of 1 GiB joined twice, and a
// file whose bytes after its last disk take it past 2^31 - 1 bytes.
TEST_F(ImgdiskTest, RefusesAResultLargerThanAD88FileCanBe) {
    // 2147483647 is 2^31 - 1, the largest value of a signed 32-bit size.
    const std::string tooLarge = "結果のファイルが大きすぎます.(最大サイズ: 2147483647 byte)\n";
    constexpr std::uint32_t kGiB = 1u << 30;
    FixtureDisk huge;
    // The size field claims 1 GiB, and resize_file pads the file with zeros to that length, so two
    // copies would make 2^31 bytes, one past the limit.
    huge.sizeOverride = static_cast<std::int32_t>(kGiB);
    put("huge.d88", buildFixtureImage({huge}).bytes);
    std::filesystem::resize_file(dir.file("huge.d88"), kGiB);
    expectNothingChanged({"join", "all.d88", "huge.d88", "huge.d88"}, tooLarge);

    const ThreeDiskFile file;
    put("long.d88", file.bytes);
    // Removing disk 0 leaves exactly 0x80000000 = 2^31 bytes, one over the limit; move keeps every
    // byte, so its result is larger still.
    std::filesystem::resize_file(dir.file("long.d88"), 0x80000000u + file.disks[0].size());
    expectNothingChanged({"remove", "long.d88", "0"}, tooLarge);
    expectNothingChanged({"move", "long.d88", "0", "2"}, tooLarge);
}

// The file-size limit makes writes fail part way, as a full file system
// would: the target and every existing output stay as they were.
TEST_F(ImgdiskTest, AFailedWriteLeavesEveryFileAsItWas) {
    FixtureDisk small = uniformDisk(1, 1, 0, true, 0x11);
    FixtureDisk large = uniformDisk(40, 16, 1, true, 0x22);  // 174,768 bytes
    const FixtureImage image = buildFixtureImage({small, small, large});
    put("game.d88", joined({image.bytes, patternBytes(50)}));
    put("out.d88", patternBytes(3000, 1));
    put("game-0.d88", patternBytes(2000, 2));
    // A 64 KiB (65,536 byte) limit on written files: the two small disks fit under it, while the
    // large disk and any whole copy of game.d88 do not.
    const ProgramLimits limit{64 * 1024};

    // The message names the output that failed and the system's reason.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"extract", "game.d88", "2", "out.d88"}, "out.d88"},
        {{"split", "game.d88"}, "game-2.d88"},
        {{"join", "out.d88", "game.d88"}, "out.d88"},
        {{"remove", "game.d88", "0"}, "game.d88"},
        {{"move", "game.d88", "2", "0"}, "game.d88"},
    };
    for (const auto& [arguments, output] : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        // The outputs that existed beforehand, out.d88 and game-0.d88, must keep their pattern
        // bytes, and split's earlier parts must not be left behind.
        expectNothingChanged(arguments, output + " : " + kCannotWriteOutput + "(File too large)\n", limit);
    }
}

TEST_F(ImgdiskTest, AMissingOutputDirectoryChangesNothing) {
    put("game.d88", ThreeDiskFile().bytes);
    const std::string noDirectory = kCannotOpenOutput + "(missing: No such file or directory)\n";
    expectNothingChanged({"extract", "game.d88", "0", "missing/out.d88"}, "missing/out.d88 : " + noDirectory);
    // The failure is met at the first part, so no part of the split is written.
    expectNothingChanged({"split", "game.d88", "missing/part"}, "missing/part-0.d88 : " + noDirectory);
    expectNothingChanged({"join", "missing/out.d88", "game.d88"}, "missing/out.d88 : " + noDirectory);
}

// A directory in the way of the last output is found before any output is
// renamed into place.
TEST_F(ImgdiskTest, ADirectoryInTheWayOfAnOutputChangesNothing) {
    put("game.d88", ThreeDiskFile().bytes);
    // game-0.d88 holds other bytes, so replacing it before the directory is found would show in
    // the snapshot.
    put("game-0.d88", patternBytes(2000, 2));
    std::filesystem::create_directory(dir.file("game-2.d88"));
    const std::string inTheWay = "game-2.d88 : " + kCannotOpenOutput + "(Is a directory)\n";
    expectNothingChanged({"split", "game.d88"}, inTheWay);
    // The same directory also blocks extract when it is named directly as the output.
    expectNothingChanged({"extract", "game.d88", "0", "game-2.d88"}, inTheWay);
}

}  // namespace
