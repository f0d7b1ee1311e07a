// imgfile on MS-DOS disks end to end: mkfs on every DOS preset, trees of
// files and directories put by imgfile and read back by mtools, put by
// mtools and read back by imgfile, changes checked with mdir and mattrib,
// fsck.fat on every result, a zeroed BPB, and check's lines on damage.
// The tests that need mtools or dosfstools skip themselves without them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <map>

#include "fsys/fat_image_sectors.h"
#include "file/imgfile_fixture.h"
#include "image/d88_image.h"
#include "support/locale_available.h"

namespace {

// A name with a number after it.
std::string numbered(const char* prefix, int number) {
    std::string name = prefix;
    name += std::to_string(number);
    return name;
}

const std::string kImgconv = IMGCONV_PATH;
constexpr const char* kMcopy = "/usr/bin/mcopy";
constexpr const char* kFsck = "/usr/sbin/fsck.fat";

bool readersInstalled() { return ::access(kMcopy, X_OK) == 0 && ::access(kFsck, X_OK) == 0; }

#define SKIP_WITHOUT_READERS()                                                                   \
    if (!readersInstalled()) {                                                                   \
        GTEST_SKIP() << "mtools and dosfstools are not installed (" << kMcopy << ", " << kFsck << ")"; \
    }

// An mtools command line run by the shell in the directory, with code page
// 932 for names; the image is raw.img.
ProgramResult mtools(const TempDir& dir, const std::string& command) {
    writeFileBytes(dir.file("mtoolsrc"), Bytes{'d', 'e', 'f', 'a', 'u', 'l', 't', '_', 'c', 'o', 'd', 'e', 'p',
                                               'a', 'g', 'e', '=', '9', '3', '2', '\n'});
    return runProgram("/bin/sh", {"-c", "MTOOLSRC=mtoolsrc " + command}, dir.path());
}

void flatten(const TempDir& dir, const std::string& image = "disk.d88", const std::string& raw = "raw.img") {
    std::filesystem::remove(dir.file(raw));
    const ProgramResult converted = runProgram(kImgconv, {image, raw}, dir.path());
    ASSERT_EQ(converted.exitStatus, 0) << converted.err;
}

void expectFsckClean(const TempDir& dir, const std::string& raw = "raw.img") {
    const ProgramResult checked = runProgram(kFsck, {"-n", raw}, dir.path());
    EXPECT_EQ(checked.exitStatus, 0) << checked.out << checked.err;
    // A sound file system gets its count line and nothing else.
    const std::vector<std::string> lines = linesOf(checked.out);
    ASSERT_EQ(lines.size(), 2U) << checked.out;
    EXPECT_EQ(lines[1].rfind(raw + ": ", 0), 0U) << checked.out;
}

Bytes patternBytes(std::size_t length, unsigned seed) {
    Bytes bytes(length);
    unsigned value = seed * 2654435761U + 7;
    for (std::uint8_t& byte : bytes) {
        value = value * 1103515245U + 12345U;
        byte = static_cast<std::uint8_t>(value >> 16);
    }
    return bytes;
}

// A size as mdir shows it: right-aligned in 10 columns.
std::string formatSize(std::size_t size) {
    std::string digits = std::to_string(size);
    return std::string(10 - digits.size(), ' ') + digits;
}

ProgramResult put(const TempDir& dir, const std::string& host, const std::string& name,
                  const std::string& image = "disk.d88") {
    return imgfile(dir, {"put", image, host, name});
}

// A fresh image of the preset with an empty file system.
void mintDos(const TempDir& dir, const std::string& preset, const std::string& name = "disk.d88") {
    mintImage(dir, preset, name);
    const ProgramResult made = imgfile(dir, {"mkfs", name});
    ASSERT_EQ(made.exitStatus, 0) << made.err;
}

// Offset of logical sector s's data in an imgmint 2hddos image: a 688-byte
// header, then tracks of 8 records of 16 + 1024 bytes; the sector numbering
// walks the records of C0 H0, C0 H1, C1 H0..., which is track-table order.
std::size_t sector1232Offset(int sector) { return 0x2B0 + static_cast<std::size_t>(sector) * 1040 + 16; }

TEST(ImgfileFat12Test, MkfsOnEveryDosPresetGivesACleanEmptyFileSystem) {
    SKIP_WITHOUT_READERS();
    const std::map<std::string, std::string> freeBytes = {
        {"2hddos", "1 250 304"}, {"2dddos", "649 216"},    {"2dddos6", "649 216"},
        {"2dddos9", "730 112"},  {"2hcdos", "1 213 952"}, {"2hddos144", "1 457 664"},
    };
    for (const auto& [preset, free] : freeBytes) {
        SCOPED_TRACE(preset);
        TempDir dir;
        mintDos(dir, preset);
        flatten(dir);
        expectFsckClean(dir);
        const ProgramResult listed = mtools(dir, "mdir -i raw.img ::");
        EXPECT_EQ(listed.exitStatus, 0) << listed.err;
        EXPECT_NE(listed.out.find("No files"), std::string::npos) << listed.out;
        EXPECT_NE(listed.out.find(free + " bytes free"), std::string::npos) << listed.out;
    }
}

TEST(ImgfileFat12Test, MkfsRefusesADiskWithFilesUnlessForced) {
    TempDir dir;
    mintDos(dir, "2hddos");
    writeFileBytes(dir.file("a.bin"), Bytes{1, 2, 3});
    ASSERT_EQ(put(dir, "a.bin", "A.BIN").exitStatus, 0);
    const Bytes before = readFileBytes(dir.file("disk.d88"));
    const ProgramResult refused = imgfile(dir, {"mkfs", "disk.d88"});
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.err, "ディスク 0 にはファイルがあります.(作り直すには -f)\n");
    EXPECT_EQ(readFileBytes(dir.file("disk.d88")), before);
    ASSERT_EQ(imgfile(dir, {"mkfs", "-f", "disk.d88"}).exitStatus, 0);
    EXPECT_EQ(linesOf(imgfile(dir, {"ls", "disk.d88"}).out),
              std::vector<std::string>{"ファイル 0 個, 空きクラスタ 1221 個, 空き 1250304 byte"});
}

struct TreeFile {
    const char* name;    // as put (UTF-8)
    const char* shown;   // as mdir shows base and extension
    std::size_t size;
};

// Names of 1 to 8 characters with and without extensions, lower case,
// Shift_JIS kanji (one with 0x5C as a trail byte) and half-width katakana;
// sizes 0, 1, a cluster (1024) and a cluster + 1.
const TreeFile kTree[] = {
    {"A", "A           ", 0},
    {"B.C", "B        C  ", 1},
    {"ABCDEFGH.TXT", "ABCDEFGH TXT", 1024},
    {"lower.txt", "lower    txt", 1025},
    {"日本語.TXT", "日本語   TXT", 100},
    {"漢字.DAT", "漢字     DAT", 2049},
    {"ｱｲｳ", "ｱｲｳ         ", 10},
    {"SUB/DEEP/X.BIN", "X        BIN", 3000},
};

TEST(ImgfileFat12Test, ATreePutByImgfileIsReadBackByMcopyByteForByte) {
    SKIP_WITHOUT_READERS();
    TempDir dir;
    mintDos(dir, "2hddos");
    ASSERT_EQ(imgfile(dir, {"mkdir", "disk.d88", "SUB", "SUB/DEEP"}).exitStatus, 0);
    // A known host time, which the entry keeps in local time.
    std::tm when{};
    when.tm_year = 101;
    when.tm_mon = 1;
    when.tm_mday = 3;
    when.tm_hour = 4;
    when.tm_min = 5;
    when.tm_sec = 6;
    when.tm_isdst = -1;
    const std::time_t hostTime = std::mktime(&when);
    unsigned seed = 1;
    for (const TreeFile& file : kTree) {
        writeFileBytes(dir.file("host"), patternBytes(file.size, seed++));
        const struct timespec times[2] = {{hostTime, 0}, {hostTime, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("host").c_str(), times, 0), 0);
        const ProgramResult putting = put(dir, "host", file.name);
        ASSERT_EQ(putting.exitStatus, 0) << file.name << putting.err;
    }
    // 40 more entries in SUB: with ".", ".." and DEEP they take a second cluster.
    writeFileBytes(dir.file("one"), Bytes{'1'});
    for (int i = 1; i <= 40; ++i) {
        ASSERT_EQ(put(dir, "one", numbered("SUB/F", i)).exitStatus, 0);
    }
    // Clusters used: 0 + 1 + 1 + 2 + 1 + 3 + 1 + 3 (files), SUB 2, DEEP 1, F1-F40 40: 55 of 1221.
    const std::size_t rest = (1221 - 55) * 1024;
    writeFileBytes(dir.file("rest"), patternBytes(rest + 1, 99));
    const Bytes before = readFileBytes(dir.file("disk.d88"));
    const ProgramResult full = put(dir, "rest", "REST.BIN");
    EXPECT_EQ(full.exitStatus, 1);
    EXPECT_EQ(full.err, "ディスクの空きが足りません.(空きクラスタ 1166 個, 必要 1167 個)\n");
    EXPECT_EQ(readFileBytes(dir.file("disk.d88")), before);
    writeFileBytes(dir.file("rest"), patternBytes(rest, 99));
    ASSERT_EQ(put(dir, "rest", "REST.BIN").exitStatus, 0);
    EXPECT_EQ(linesOf(imgfile(dir, {"ls", "disk.d88"}).out).back(), "ファイル 9 個, 空きクラスタ 0 個, 空き 0 byte");

    flatten(dir);
    expectFsckClean(dir);
    seed = 1;
    for (const TreeFile& file : kTree) {
        SCOPED_TRACE(file.name);
        std::filesystem::remove(dir.file("back"));
        const ProgramResult copied = mtools(dir, std::string("mcopy -i raw.img '::/") + file.name + "' back");
        ASSERT_EQ(copied.exitStatus, 0) << copied.err;
        EXPECT_EQ(readFileBytes(dir.file("back")), patternBytes(file.size, seed++));
    }
    const ProgramResult copied = mtools(dir, "mcopy -i raw.img ::/REST.BIN back");
    ASSERT_EQ(copied.exitStatus, 0) << copied.err;
    EXPECT_EQ(readFileBytes(dir.file("back")), patternBytes(rest, 99));
    const ProgramResult root = mtools(dir, "mdir -i raw.img ::/");
    for (const TreeFile& file : kTree) {
        if (std::string(file.name).find('/') == std::string::npos) {
            EXPECT_NE(root.out.find(std::string(file.shown) + formatSize(file.size) + " 2001-02-03   4:05"),
                      std::string::npos)
                << file.name << "\n"
                << root.out;
        }
    }
    const ProgramResult sub = mtools(dir, "mdir -i raw.img ::/SUB");
    EXPECT_NE(sub.out.find(" 43 files"), std::string::npos) << sub.out;  // ".", "..", DEEP and F1-F40
    // get gives the host file the entry's time.
    ASSERT_EQ(imgfile(dir, {"get", "disk.d88", "SUB/DEEP/X.BIN", "x.bin"}).exitStatus, 0);
    struct stat status{};
    ASSERT_EQ(::stat(dir.file("x.bin").c_str(), &status), 0);
    EXPECT_EQ(status.st_mtime, hostTime);
}

TEST(ImgfileFat12Test, ATreePutByMcopyIntoAnMformatImageIsReadBackByImgfile) {
    SKIP_WITHOUT_READERS();
    struct Reference {
        const char* format;
        const char* media;
    };
    const Reference references[] = {
        {"mformat -C -i raw.img -t 77 -h 2 -s 8 -S 3 -M 1024 -m 0xfe -r 6 -c 1 ::", "2hddos"},
        {"mformat -C -i raw.img -f 1440 ::", "2hddos144"},
        {"mformat -C -i raw.img -f 720 ::", "2dddos9"},
    };
    for (const Reference& reference : references) {
        SCOPED_TRACE(reference.media);
        TempDir dir;
        ASSERT_EQ(mtools(dir, reference.format).exitStatus, 0);
        // mtools stores a kanji short name cut short, so only single-byte
        // Shift_JIS (half-width katakana) stands for Shift_JIS names here.
        const std::map<std::string, std::size_t> files = {
            {"A", 0}, {"B.C", 1}, {"ABCDEFGH.TXT", 1024}, {"lower.txt", 1025}, {"ｱｲｳ.ｴｵ", 513},
            {"long file name.data", 5000}, {"Sub/Deep/x.bin", 3000},
        };
        ASSERT_EQ(mtools(dir, "mmd -i raw.img ::/Sub ::/Sub/Deep").exitStatus, 0);
        unsigned seed = 1;
        for (const auto& [name, size] : files) {
            writeFileBytes(dir.file("host"), patternBytes(size, seed++));
            const ProgramResult copied = mtools(dir, "mcopy -i raw.img host '::/" + name + "'");
            ASSERT_EQ(copied.exitStatus, 0) << name << copied.err;
        }
        const ProgramResult converted =
            runProgram(kImgconv, {"--media", reference.media, "raw.img", "disk.d88"}, dir.path());
        ASSERT_EQ(converted.exitStatus, 0) << converted.err;
        seed = 1;
        for (const auto& [name, size] : files) {
            SCOPED_TRACE(name);
            std::filesystem::remove(dir.file("back"));
            const ProgramResult got = imgfile(dir, {"get", "disk.d88", name, "back"});
            ASSERT_EQ(got.exitStatus, 0) << got.err;
            EXPECT_EQ(readFileBytes(dir.file("back")), patternBytes(size, seed++));
        }
        // A long name is listed after the size, and names the file as well as the 8.3 name.
        const ProgramResult listing = imgfile(dir, {"ls", "disk.d88"});
        const std::vector<std::string> listed = linesOf(listing.out);
        const auto lineOf = [&](const std::string& start) {
            for (const std::string& line : listed) {
                if (line.rfind(start, 0) == 0) {
                    return line;
                }
            }
            return std::string();
        };
        EXPECT_EQ(lineOf("LONGFI~1.DAT"), "LONGFI~1.DAT       5000  long file name.data") << listing.out;
        // mtools may store a long name beside an 8.3 name that needs none.
        const std::string lower = lineOf("LOWER.TXT").empty() ? lineOf("lower.txt") : lineOf("LOWER.TXT");
        EXPECT_EQ(wordsOf(lower)[1], "1025") << listing.out;
        EXPECT_NE(lower.find("lower.txt"), std::string::npos) << listing.out;
        EXPECT_EQ(wordsOf(lineOf("ｱｲｳ.ｴｵ"))[1], "513") << listing.out;
        EXPECT_EQ(imgfile(dir, {"get", "disk.d88", "LONGFI~1.DAT", "-"}).out.size(), 5000U);
        const ProgramResult checked = imgfile(dir, {"check", "disk.d88"});
        EXPECT_EQ(checked.exitStatus, 0) << checked.out;
        EXPECT_EQ(checked.out, "問題はありません.(ファイル 9 個)\n");
    }
}

TEST(ImgfileFat12Test, RmMvMkdirRmdirAndAttrAreSeenByMdirAndMattrib) {
    SKIP_WITHOUT_READERS();
    TempDir dir;
    // Begin from mtools' own file system, with a long name to remove and one to move.
    ASSERT_EQ(mtools(dir, "mformat -C -i raw.img -t 77 -h 2 -s 8 -S 3 -M 1024 -m 0xfe -r 6 -c 1 ::").exitStatus, 0);
    writeFileBytes(dir.file("host"), patternBytes(2500, 5));
    for (const char* name : {"KEEP.TXT", "GONE.TXT", "OLD.TXT", "MOVED.BIN", "Long Name One.txt", "Long Name Two.txt"}) {
        ASSERT_EQ(mtools(dir, std::string("mcopy -i raw.img host '::/") + name + "'").exitStatus, 0);
    }
    ASSERT_EQ(runProgram(kImgconv, {"--media", "2hddos", "raw.img", "disk.d88"}, dir.path()).exitStatus, 0);
    const auto run = [&](const std::vector<std::string>& arguments) {
        const ProgramResult result = imgfile(dir, arguments);
        EXPECT_EQ(result.exitStatus, 0) << arguments[0] << ": " << result.err;
        return result;
    };
    run({"mkdir", "disk.d88", "DIR", "EMPTY", "DIR/INNER"});
    run({"rm", "disk.d88", "GONE.TXT", "Long Name One.txt"});
    run({"mv", "disk.d88", "OLD.TXT", "NEW.TXT"});
    run({"mv", "disk.d88", "MOVED.BIN", "DIR"});
    run({"mv", "disk.d88", "long name two.txt", "DIR"});
    run({"rmdir", "disk.d88", "EMPTY"});
    run({"attr", "disk.d88", "+rhs", "-a", "KEEP.TXT"});
    const ProgramResult notEmpty = imgfile(dir, {"rmdir", "disk.d88", "DIR"});
    EXPECT_EQ(notEmpty.exitStatus, 1);
    EXPECT_EQ(notEmpty.err, "DIR : ディレクトリが空ではありません.\n");
    const ProgramResult intoItself = imgfile(dir, {"mv", "disk.d88", "DIR", "DIR/INNER"});
    EXPECT_EQ(intoItself.exitStatus, 1);
    EXPECT_EQ(intoItself.err, "DIR : ディレクトリをその中には移せません.\n");
    const ProgramResult longName = imgfile(dir, {"put", "disk.d88", "host", "A Long Name.txt"});
    EXPECT_EQ(longName.exitStatus, 1);
    EXPECT_EQ(longName.err.rfind("A Long Name.txt : 8.3形式の名前にできません.", 0), 0U) << longName.err;

    flatten(dir);
    expectFsckClean(dir);
    const ProgramResult root = mtools(dir, "mdir -a -i raw.img ::/");
    EXPECT_EQ(root.out.find("GONE"), std::string::npos) << root.out;
    EXPECT_EQ(root.out.find("Long Name"), std::string::npos) << root.out;
    EXPECT_EQ(root.out.find("OLD"), std::string::npos) << root.out;
    EXPECT_EQ(root.out.find("EMPTY"), std::string::npos) << root.out;
    EXPECT_NE(root.out.find("NEW      TXT      2500"), std::string::npos) << root.out;
    const ProgramResult inside = mtools(dir, "mdir -i raw.img ::/DIR");
    EXPECT_NE(inside.out.find("MOVED    BIN      2500"), std::string::npos) << inside.out;
    EXPECT_NE(inside.out.find("Long Name Two.txt"), std::string::npos) << inside.out;
    EXPECT_NE(inside.out.find("INNER        <DIR>"), std::string::npos) << inside.out;
    const ProgramResult attributes = mtools(dir, "mattrib -i raw.img ::/KEEP.TXT ::/NEW.TXT");
    // (mtools ends the path it prints with a stray byte under code page 932.)
    const std::vector<std::string> attributeLines = linesOf(attributes.out);
    ASSERT_EQ(attributeLines.size(), 2U) << attributes.out;
    EXPECT_EQ(attributeLines[0].rfind("     SHR     ::/KEEP.TXT", 0), 0U) << attributes.out;
    EXPECT_EQ(attributeLines[1].rfind("  A          ::/NEW.TXT", 0), 0U) << attributes.out;
    std::filesystem::remove(dir.file("back"));
    ASSERT_EQ(mtools(dir, "mcopy -i raw.img '::/DIR/Long Name Two.txt' back").exitStatus, 0);
    EXPECT_EQ(readFileBytes(dir.file("back")), patternBytes(2500, 5));
}

TEST(ImgfileFat12Test, ADiskWithAZeroedBpbListsAndReads) {
    TempDir dir;
    mintDos(dir, "2hddos");
    writeFileBytes(dir.file("host"), patternBytes(1500, 3));
    ASSERT_EQ(put(dir, "host", "DATA.BIN").exitStatus, 0);
    Bytes image = readFileBytes(dir.file("disk.d88"));
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(sector1232Offset(0)) + 11, 25, 0);
    writeFileBytes(dir.file("disk.d88"), image);
    const ProgramResult listed = imgfile(dir, {"ls", "disk.d88"});
    EXPECT_EQ(listed.exitStatus, 0) << listed.err;
    EXPECT_EQ(linesOf(listed.out), (std::vector<std::string>{"DATA.BIN           1500",
                                                             "ファイル 1 個, 空きクラスタ 1219 個, 空き 1248256 byte"}));
    ASSERT_EQ(imgfile(dir, {"get", "disk.d88", "data.bin", "back"}).exitStatus, 0);
    EXPECT_EQ(readFileBytes(dir.file("back")), patternBytes(1500, 3));
    const ProgramResult info = imgfile(dir, {"info", "disk.d88"});
    EXPECT_NE(info.out.find("BPB:           from the disk's shape and media byte"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("ブートセクタのBPBが使えないので, ディスクの形状とメディアバイト 0xFE から fat12-1232k "
                            "の値を使っています."),
              std::string::npos)
        << info.out;
    // A zeroed BPB with a first FAT byte of no row is no file system.
    image[sector1232Offset(1)] = 0xF0;
    writeFileBytes(dir.file("disk.d88"), image);
    const ProgramResult none = imgfile(dir, {"ls", "disk.d88"});
    EXPECT_EQ(none.exitStatus, 1);
}

// Sets a FAT12 entry in both FAT copies (sectors 1-2 and 3-4) of a 2hddos image.
void setFatEntry(Bytes& image, int cluster, int value) {
    for (const int first : {1, 3}) {
        const std::size_t at = static_cast<std::size_t>(cluster) * 3 / 2;  // within the first FAT sector here
        std::uint8_t* fat = image.data() + sector1232Offset(first);
        if ((cluster & 1) != 0) {
            fat[at] = static_cast<std::uint8_t>((fat[at] & 0x0F) | ((value & 0x0F) << 4));
            fat[at + 1] = static_cast<std::uint8_t>(value >> 4);
        } else {
            fat[at] = static_cast<std::uint8_t>(value & 0xFF);
            fat[at + 1] = static_cast<std::uint8_t>((fat[at + 1] & 0xF0) | (value >> 8));
        }
    }
}

TEST(ImgfileFat12Test, CheckPrintsOneLinePerProblemAndDamageBlocksChanges) {
    TempDir dir;
    mintDos(dir, "2hddos");
    writeFileBytes(dir.file("host"), patternBytes(3000, 1));
    ASSERT_EQ(put(dir, "host", "A.BIN").exitStatus, 0);  // clusters 2-4
    ASSERT_EQ(imgfile(dir, {"mkdir", "disk.d88", "D"}).exitStatus, 0);  // cluster 5
    Bytes image = readFileBytes(dir.file("disk.d88"));
    setFatEntry(image, 4, 2);        // A loops
    setFatEntry(image, 100, 0xFFF);  // lost
    // D holds an entry that points back at D.
    std::uint8_t* slot = image.data() + sector1232Offset(5 + 9) + 2 * 32;
    std::copy_n("SELF       ", 11, slot);
    slot[11] = 0x10;
    slot[26] = 5;
    writeFileBytes(dir.file("disk.d88"), image);
    const ProgramResult checked = imgfile(dir, {"check", "disk.d88"});
    EXPECT_EQ(checked.exitStatus, 1);
    EXPECT_EQ(linesOf(checked.out), (std::vector<std::string>{
                                        "/A.BIN : クラスタ 4 からクラスタ 2 に戻り, チェーンがループしています.",
                                        "/D/SELF : ディレクトリのクラスタ 5 は既に通ったディレクトリです.",
                                        "クラスタ 100 はどのファイルにも属していません.(FAT 0xFFF)",
                                    }));
    const ProgramResult unreadable = imgfile(dir, {"get", "disk.d88", "A.BIN", "back"});
    EXPECT_EQ(unreadable.exitStatus, 1);
    EXPECT_EQ(unreadable.err, "A.BIN : クラスタ 4 からクラスタ 2 に戻り, チェーンがループしています.\n");
    EXPECT_FALSE(fileExists(dir.file("back")));
    const ProgramResult listed = imgfile(dir, {"ls", "disk.d88", "D/SELF/SELF/SELF"});
    EXPECT_EQ(listed.exitStatus, 0) << listed.err;
    const ProgramResult blocked = put(dir, "host", "B.BIN");
    EXPECT_EQ(blocked.exitStatus, 1);
    EXPECT_EQ(blocked.err, "ファイルシステムが壊れているので変更できません.(imgfile check で確かめてください)\n");
    EXPECT_EQ(readFileBytes(dir.file("disk.d88")), image);
}

TEST(ImgfileFat12Test, AFullRootDirectoryChangesNothing) {
    TempDir dir;
    mintDos(dir, "2dddos");  // 112 root entries
    writeFileBytes(dir.file("empty"), Bytes{});
    for (int i = 0; i < 112; ++i) {
        ASSERT_EQ(put(dir, "empty", numbered("E", i)).exitStatus, 0) << i;
    }
    const Bytes before = readFileBytes(dir.file("disk.d88"));
    const ProgramResult full = put(dir, "empty", "MORE");
    EXPECT_EQ(full.exitStatus, 1);
    EXPECT_EQ(full.err, "ディレクトリに空きがありません.\n");
    const ProgramResult noDirectory = imgfile(dir, {"mkdir", "disk.d88", "MORE"});
    EXPECT_EQ(noDirectory.exitStatus, 1);
    EXPECT_EQ(readFileBytes(dir.file("disk.d88")), before);
}

// A kanji whose trail byte is 0x5C: mcopy reads it back (fsck.fat, which
// knows no double-byte names, would call the name bad, so it is not asked).
TEST(ImgfileFat12Test, AKanjiNameWithABackslashTrailByteIsReadByMcopy) {
    SKIP_WITHOUT_READERS();
    TempDir dir;
    mintDos(dir, "2hddos");
    writeFileBytes(dir.file("host"), patternBytes(700, 8));
    ASSERT_EQ(put(dir, "host", "表.TXT").exitStatus, 0);
    flatten(dir);
    const ProgramResult copied = mtools(dir, "mcopy -i raw.img '::/表.TXT' back");
    ASSERT_EQ(copied.exitStatus, 0) << copied.err;
    EXPECT_EQ(readFileBytes(dir.file("back")), patternBytes(700, 8));
    EXPECT_EQ(linesOf(imgfile(dir, {"ls", "disk.d88"}).out)[0], "表.TXT              700");
}

// The layout name a lister shows for a disk, from the D88 file.
TEST(ImgfileFat12Test, EachDosPresetNamesItsLayoutAndOtherDisksNone) {
    const std::pair<const char*, const char*> presets[] = {
        {"2hddos", "fat12-1232k"}, {"2dddos", "fat12-640k"}, {"2dddos6", "fat12-640k"},
        {"2dddos9", "fat12-720k"}, {"2hcdos", "fat12-1200k"}, {"2hddos144", "fat12-1440k"},
    };
    for (const auto& [preset, layout] : presets) {
        SCOPED_TRACE(preset);
        TempDir dir;
        mintImage(dir, preset);
        D88Image fresh;
        ASSERT_TRUE(fresh.openReadOnly(dir.file("disk.d88").c_str()));
        ASSERT_TRUE(fresh.selectDisk(0));
        EXPECT_EQ(fat12LayoutOfDisk(fresh, dir.file("disk.d88").c_str()), nullptr);
        mintDos(dir, preset, "dos.d88");
        D88Image made;
        ASSERT_TRUE(made.openReadOnly(dir.file("dos.d88").c_str()));
        ASSERT_TRUE(made.selectDisk(0));
        ASSERT_NE(fat12LayoutOfDisk(made, dir.file("dos.d88").c_str()), nullptr);
        EXPECT_STREQ(fat12LayoutOfDisk(made, dir.file("dos.d88").c_str()), layout);
    }
    TempDir dir;
    mintImage(dir, "2hdbas");
    ASSERT_EQ(imgfile(dir, {"mkfs", "disk.d88"}).exitStatus, 0);
    D88Image basic;
    ASSERT_TRUE(basic.openReadOnly(dir.file("disk.d88").c_str()));
    ASSERT_TRUE(basic.selectDisk(0));
    EXPECT_EQ(fat12LayoutOfDisk(basic, dir.file("disk.d88").c_str()), nullptr);
}

// The D88 write-protect byte refuses every change, mkfs -f included.
TEST(ImgfileFat12Test, AWriteProtectedDiskRefusesEveryChange) {
    TempDir dir;
    mintDos(dir, "2hddos");
    writeFileBytes(dir.file("host"), Bytes{1, 2, 3});
    ASSERT_EQ(put(dir, "host", "A.BIN").exitStatus, 0);
    Bytes image = readFileBytes(dir.file("disk.d88"));
    image[0x1A] = 0x10;
    writeFileBytes(dir.file("disk.d88"), image);
    const std::vector<std::vector<std::string>> changes = {
        {"put", "disk.d88", "host", "B.BIN"}, {"rm", "disk.d88", "A.BIN"},    {"mv", "disk.d88", "A.BIN", "C.BIN"},
        {"attr", "disk.d88", "+r", "A.BIN"},  {"mkdir", "disk.d88", "D"},     {"mkfs", "-f", "disk.d88"},
    };
    for (const std::vector<std::string>& change : changes) {
        SCOPED_TRACE(change[0]);
        const ProgramResult refused = imgfile(dir, change);
        EXPECT_EQ(refused.exitStatus, 1);
        EXPECT_EQ(refused.err, "ディスク 0 はライトプロテクトされています.(imgdisk protect で解除できます)\n");
        EXPECT_EQ(readFileBytes(dir.file("disk.d88")), image);
    }
}

// A kanji name typed at an EUC-JP console is listed in Shift_JIS at a
// Shift_JIS console and in UTF-8 at a UTF-8 one: the disk holds Shift_JIS.
TEST(ImgfileFat12Test, KanjiNamesInEachConsoleCharacterSet) {
    if (!haveLocale("ja_JP.EUC-JP") || !haveLocale("ja_JP.SJIS")) {
        GTEST_SKIP() << "the ja_JP.EUC-JP or ja_JP.SJIS locale is not installed";
    }
    TempDir dir;
    mintDos(dir, "2hddos");
    writeFileBytes(dir.file("host"), Bytes{'k'});
    const std::string eucName = "\xC6\xFC\xCB\xDC.TXT";  // 日本.TXT
    const ProgramResult put = imgfile(dir, {"put", "disk.d88", "host", eucName}, "ja_JP.EUC-JP");
    ASSERT_EQ(put.exitStatus, 0) << put.err;
    Bytes image = readFileBytes(dir.file("disk.d88"));
    // The root directory's first entry: sector 5, after the boot sector and two FATs of 2 sectors.
    const std::size_t root = sector1232Offset(5);
    EXPECT_EQ(std::string(image.begin() + static_cast<std::ptrdiff_t>(root),
                          image.begin() + static_cast<std::ptrdiff_t>(root) + 11),
              "\x93\xFA\x96\x7B    TXT");
    EXPECT_EQ(linesOf(imgfile(dir, {"ls", "disk.d88"}, "ja_JP.SJIS").out)[0], "\x93\xFA\x96\x7B.TXT              1");
    EXPECT_EQ(linesOf(imgfile(dir, {"ls", "disk.d88"}).out)[0], "日本.TXT              1");
}

}  // namespace
