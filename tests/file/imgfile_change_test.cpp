// imgfile's changes end to end: mkfs, put of every type and size, get of
// every byte back, rm, mv and attr on every preset with a disk-BASIC
// layout; a full disk and a full directory; protection; damage that blocks a
// change; and check's lines on a damaged image.
#include <algorithm>
#include <map>

#include "file/imgfile_fixture.h"
#include "support/locale_available.h"

namespace {

// Path to the imgdisk tool, run directly by the protection test to set and clear the write-protect
// byte in the D88 header.
const std::string kImgdisk = IMGDISK_PATH;

// One mkfs preset and the figures the tests expect from it, with no file on the disk yet.
struct PresetCase {
    const char* preset;
    // Times 256 bytes, this gives the cluster size that the size boundaries and the fill-the-disk
    // step are built from.
    int sectorsPerCluster;
    // Total clusters; free clusters just after mkfs are expected to be clusters minus
    // freshReserved.
    int clusters;
    int freshReserved;  // the system track's clusters and the leading ones
    bool exclusiveEnd;  // N60/N66 disks store the end address plus one
};

// For example, 2dbas leaves 160 - 3 = 157 free clusters after mkfs, the count the damage test
// expects after mkfs -f.
const PresetCase kPresets[] = {
    {"2dbas", 8, 160, 3, false},   {"2ddbas", 16, 160, 2, false}, {"2hdbas", 26, 154, 3, false},
    {"2hdbas88", 26, 154, 3, false}, {"1dbas", 8, 70, 3, false},  {"1dbas80", 8, 70, 3, false},
    {"1dbas66", 8, 70, 2, true},   {"1ddbas", 8, 160, 3, true},   {"1ddbas66", 8, 160, 3, true},
};

// Deterministic pseudo-random bytes from a linear congruential step, keeping bits 16 to 23 of each
// state. The same length and seed always give the same bytes, which is how tests rebuild an
// expected file (for example patternBytes(100, 2) for B) without keeping it.
Bytes patternBytes(std::size_t length, unsigned seed) {
    Bytes bytes(length);
    unsigned value = seed * 2654435761U + 1;
    for (std::uint8_t& byte : bytes) {
        value = value * 1103515245U + 12345U;
        byte = static_cast<std::uint8_t>(value >> 16);
    }
    return bytes;
}

// Printable ASCII lines ended by CR LF, `length` bytes.
Bytes asciiLines(std::size_t length) {
    Bytes bytes;
    while (bytes.size() < length) {
        if (bytes.size() % 40 == 38 && bytes.size() + 2 <= length) {
            bytes.push_back('\r');
            bytes.push_back('\n');
        } else {
            bytes.push_back(static_cast<std::uint8_t>('A' + bytes.size() % 26));
        }
    }
    return bytes;
}

// Host text of `length` bytes or a little more: ASCII and half-width
// katakana (U+FF71, 3 bytes in UTF-8) in LF lines.
std::string hostText(std::size_t length) {
    std::string text;
    while (text.size() < length) {
        if (text.size() % 30 == 29) {
            text += '\n';
        } else if (text.size() % 30 == 10) {
            text += "\xEF\xBD\xB1";
        } else {
            text += static_cast<char>('a' + text.size() % 26);
        }
    }
    return text;
}

// Rounds up to a whole number of 256-byte sectors with zeros, the form the tests expect from a raw
// get: 257 becomes 512, and 0 stays 0.
Bytes padded(Bytes bytes) {
    bytes.resize((bytes.size() + 255) / 256 * 256, 0);
    return bytes;
}

// A tokenized program of `lines` lines "10 PRINT 1" based at 0x8001, then
// the zero link and `padding` bytes of leftover memory.
Bytes tokenizedProgram(int lines, std::size_t padding) {
    Bytes bytes;
    constexpr int kBase = 0x8001;
    for (int line = 0; line < lines; ++line) {
        const Bytes tokens = {0x91, ' ', 0x12, 0x00};  // PRINT 1
        const int next = kBase + static_cast<int>(bytes.size()) + 4 + static_cast<int>(tokens.size());
        const int number = (line + 1) * 10;
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(next & 0xFF), static_cast<std::uint8_t>(next >> 8),
                                   static_cast<std::uint8_t>(number & 0xFF), static_cast<std::uint8_t>(number >> 8)});
        bytes.insert(bytes.end(), tokens.begin(), tokens.end());
    }
    bytes.insert(bytes.end(), {0x00, 0x00});
    const Bytes leftover = patternBytes(padding, 7);
    bytes.insert(bytes.end(), leftover.begin(), leftover.end());
    return bytes;
}

// The free clusters the summary line gives.
int freeClusters(const TempDir& dir, const std::filesystem::path& image) {
    const ProgramResult listed = imgfile(dir, {"ls", image.string()});
    EXPECT_EQ(listed.exitStatus, 0) << listed.err;
    const std::vector<std::string> lines = linesOf(listed.out);
    const std::string summary = lines.empty() ? "" : lines.back();
    const std::size_t at = summary.find("空きクラスタ ");
    return at == std::string::npos ? -1 : std::stoi(summary.substr(at + std::string("空きクラスタ ").size()));
}

// `when` names the step, so a failed check points at the size or preset that broke the image.
void expectCheckClean(const TempDir& dir, const std::filesystem::path& image, const std::string& when) {
    const ProgramResult checked = imgfile(dir, {"check", image.string()});
    EXPECT_EQ(checked.exitStatus, 0) << when << "\n" << checked.out << checked.err;
}

// Puts `host` with the given type, reads it back with --raw and compares. An ASSERT failure here
// returns only from this helper; the calling test goes on with its next step.
void putAndGetBack(const TempDir& dir, const std::filesystem::path& image, const std::string& type,
                   const Bytes& host, const std::string& name, const Bytes& expectedRaw, const std::string& context) {
    writeFileBytes(dir.file("host"), host);
    const ProgramResult put = imgfile(dir, {"put", type, image.string(), "host", name});
    ASSERT_EQ(put.exitStatus, 0) << context << put.err;
    const ProgramResult got = imgfile(dir, {"get", "--raw", image.string(), name, "back"});
    ASSERT_EQ(got.exitStatus, 0) << context << got.err;
    EXPECT_EQ(readFileBytes(dir.file("back")), expectedRaw) << context;
}

// Each preset gets its own directory and a freshly minted, freshly formatted image, so the free
// counts below start from the preset's figures.
TEST(ImgfileRoundTripTest, EveryPresetTakesFilesOfEveryTypeAndSizeAndGivesThemBack) {
    for (const PresetCase& preset : kPresets) {
        TempDir dir;
        const auto image = mintImage(dir, preset.preset);
        const ProgramResult made = imgfile(dir, {"mkfs", image.string()});
        ASSERT_EQ(made.exitStatus, 0) << preset.preset << made.err;
        EXPECT_EQ(freeClusters(dir, image), preset.clusters - preset.freshReserved) << preset.preset;
        expectCheckClean(dir, image, preset.preset);

        const std::size_t cluster = static_cast<std::size_t>(preset.sectorsPerCluster) * 256;
        // The edges of allocation: empty, one byte, one sector less one byte, one sector, one byte
        // over, and one cluster and one byte over.
        const std::size_t sizes[] = {0, 1, 255, 256, 257, cluster, cluster + 1};
        int used = 0;
        for (std::size_t i = 0; i < std::size(sizes); ++i) {
            const std::size_t size = sizes[i];
            const std::string context = std::string(preset.preset) + " size " + std::to_string(size) + ": ";
            const std::string suffix = std::to_string(i);

            const Bytes binary = patternBytes(size, static_cast<unsigned>(i));
            // The index suffix keeps the names distinct across sizes; B6.BIN, the cluster + 1
            // file, is the one removed at the end.
            putAndGetBack(dir, image, "--bin", binary, "B" + suffix + ".BIN", padded(binary), context + "--bin");

            const Bytes ascii = asciiLines(size);
            Bytes asciiStored = ascii;
            // A stored ASCII file is expected to end with 0x1A and then be padded to whole
            // sectors.
            asciiStored.push_back(0x1A);
            putAndGetBack(dir, image, "--ascii", ascii, "A" + suffix, padded(asciiStored), context + "--ascii");

            const std::string text = hostText(size);
            writeFileBytes(dir.file("text"), Bytes(text.begin(), text.end()));
            // A --text file is read back without --raw, so the host text must come back byte for
            // byte, with no end mark and no padding.
            ASSERT_EQ(imgfile(dir, {"put", "--text", image.string(), "text", "T" + suffix}).exitStatus, 0) << context;
            ASSERT_EQ(imgfile(dir, {"get", image.string(), "T" + suffix, "back"}).exitStatus, 0) << context;
            const Bytes back = readFileBytes(dir.file("back"));
            EXPECT_EQ(std::string(back.begin(), back.end()), text) << context << "--text";

            // Clusters for the --bin and --ascii copies, the ASCII one a byte longer. On 2dbas
            // (2048-byte clusters) size 2048 takes 1 and 2; size 0 takes 0 and 1, and max raises
            // the empty binary to 1.
            const std::size_t fileClusters[] = {(size + cluster - 1) / cluster, (size + 1 + cluster - 1) / cluster};
            used += static_cast<int>(std::max<std::size_t>(1, fileClusters[0])) +
                    static_cast<int>(fileClusters[1]);  // --bin, then --ascii (one byte more)
            expectCheckClean(dir, image, context);
        }
        const int freeBefore = freeClusters(dir, image);
        // Only an upper bound, because the --text files also take clusters and are not counted in
        // `used`.
        EXPECT_LE(freeBefore, preset.clusters - preset.freshReserved - used) << preset.preset;

        // With 32 leftover bytes, 150 lines make 8 * 150 + 2 + 32 = 1234 bytes, more than one
        // cluster on the 8-sector presets.
        for (const int lines : {1, 40, 150}) {
            const Bytes program = tokenizedProgram(lines, 32);
            // Builds P1.BAS, P40.BAS and P150.BAS.
            std::string name = std::to_string(lines);
            name.insert(0, 1, 'P');
            name += ".BAS";
            putAndGetBack(dir, image, "--basic", program, name, padded(program), std::string(preset.preset) + " " + name);
        }
        // Without a type a tokenized .BAS is a BASIC file, other .BAS text.
        writeFileBytes(dir.file("auto.bas"), tokenizedProgram(3, 0));
        writeFileBytes(dir.file("text.bas"), Bytes{'1', '0', ' ', 'E', 'N', 'D', '\n'});
        ASSERT_EQ(imgfile(dir, {"put", image.string(), "auto.bas"}).exitStatus, 0);
        ASSERT_EQ(imgfile(dir, {"put", image.string(), "text.bas"}).exitStatus, 0);
        // The lowercase pattern still lists both files, and the type column shows which way put
        // decided.
        const ProgramResult types = imgfile(dir, {"ls", image.string(), "*.bas"});
        EXPECT_NE(types.out.find("auto.bas    BASIC"), std::string::npos) << types.out;
        EXPECT_NE(types.out.find("text.bas    ASCII"), std::string::npos) << types.out;

        // The rest of the disk in one file; then not one byte more.
        const int left = freeClusters(dir, image);
        const Bytes rest = patternBytes(static_cast<std::size_t>(left) * cluster, 99);
        putAndGetBack(dir, image, "--bin", rest, "REST", rest, std::string(preset.preset) + " rest");
        EXPECT_EQ(freeClusters(dir, image), 0) << preset.preset;
        // Snapshot of the full image, so the refused put can be shown to change no byte.
        const Bytes full = readFileBytes(image);
        writeFileBytes(dir.file("one"), Bytes{1});
        // No disk name is given, so the host name "one" is used.
        const ProgramResult refused = imgfile(dir, {"put", "--bin", image.string(), "one"});
        EXPECT_EQ(refused.exitStatus, 1) << preset.preset;
        EXPECT_NE(refused.err.find("ディスクの空きが足りません"), std::string::npos) << refused.err;
        EXPECT_EQ(readFileBytes(image), full) << preset.preset;

        // rm gives back exactly the file's clusters.
        const ProgramResult removed = imgfile(dir, {"rm", image.string(), "B6.BIN", "REST"});
        ASSERT_EQ(removed.exitStatus, 0) << removed.err;
        EXPECT_EQ(freeClusters(dir, image), left + 2) << preset.preset;
        expectCheckClean(dir, image, std::string(preset.preset) + " after rm");
    }
}

// 16 bytes loaded at 0xC000 end at 0xC00F inclusive or 0xC010 exclusive, depending on the preset's
// family.
TEST(ImgfileRoundTripTest, LoadAddressHeaderByTheDisksFamily) {
    for (const PresetCase& preset : kPresets) {
        TempDir dir;
        const auto image = mintImage(dir, preset.preset);
        ASSERT_EQ(imgfile(dir, {"mkfs", image.string()}).exitStatus, 0);
        writeFileBytes(dir.file("code"), patternBytes(16, 1));
        ASSERT_EQ(imgfile(dir, {"put", "--bin", "--load", "0xC000", image.string(), "code", "CODE"}).exitStatus, 0);
        ASSERT_EQ(imgfile(dir, {"get", image.string(), "CODE", "back"}).exitStatus, 0);
        const Bytes back = readFileBytes(dir.file("back"));
        // A get without --raw is expected to start with a 4-byte header: the load address then the
        // end address, both little-endian.
        ASSERT_GE(back.size(), 4U);
        const int end = preset.exclusiveEnd ? 0xC010 : 0xC00F;
        EXPECT_EQ(Bytes(back.begin(), back.begin() + 4),
                  (Bytes{0x00, 0xC0, static_cast<std::uint8_t>(end & 0xFF), static_cast<std::uint8_t>(end >> 8)}))
            << preset.preset;
        // ls -l shows the same range the header holds.
        const ProgramResult listed = imgfile(dir, {"ls", "-l", image.string()});
        EXPECT_NE(listed.out.find(end == 0xC010 ? "C000-C010" : "C000-C00F"), std::string::npos) << listed.out;
    }
}

// A 2D disk with files A (two clusters) and B, as a fixture for refusals.
class ImgfileChangeTest : public ::testing::Test {
protected:
    // On 2dbas clusters are 2048 bytes, so A (3000 bytes) takes two clusters and B (100 bytes)
    // one.
    void SetUp() override {
        image = mintImage(dir, "2dbas");
        ASSERT_EQ(imgfile(dir, {"mkfs", image.string()}).exitStatus, 0);
        writeFileBytes(dir.file("a"), patternBytes(3000, 1));
        writeFileBytes(dir.file("b"), patternBytes(100, 2));
        ASSERT_EQ(imgfile(dir, {"put", "--bin", image.string(), "a", "A"}).exitStatus, 0);
        ASSERT_EQ(imgfile(dir, {"put", "--bin", image.string(), "b", "B"}).exitStatus, 0);
    }

    // The FAT byte of a cluster in copy `copy` (from 0), in the image file.
    std::size_t fatOffset(int copy, int cluster) const {
        // The three FAT copies are taken as consecutive sectors 14, 15 and 16 of the same track,
        // and each holds one byte per cluster, so the byte index is the cluster number.
        return uniformSectorOffset(37, 16, 14 + copy) + static_cast<std::size_t>(cluster);
    }

    // By default all three copies are written alike, so only the chain damage shows; passing {2}
    // changes copy 3 alone to make the copies differ.
    void setFat(int cluster, std::uint8_t value, std::initializer_list<int> copies = {0, 1, 2}) {
        Bytes bytes = readFileBytes(image);
        for (const int copy : copies) {
            bytes[fatOffset(copy, cluster)] = value;
        }
        writeFileBytes(image, bytes);
    }

    // Runs imgfile and expects the refusal line and an unchanged image.
    void expectRefused(const std::vector<std::string>& arguments, const std::string& line) {
        // Before-image, so the refusal can be shown to have written nothing.
        const Bytes before = readFileBytes(image);
        const ProgramResult result = imgfile(dir, arguments);
        EXPECT_EQ(result.exitStatus, 1) << arguments[0];
        // The whole of stderr must equal `line`: a refusal is exactly one line.
        EXPECT_EQ(result.err, line) << arguments[0];
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(readFileBytes(image), before) << arguments[0];
    }

    TempDir dir;
    std::filesystem::path image;
};

// The check message counts copies from 1, so copy index 2 is "copy 3".
TEST_F(ImgfileChangeTest, EveryChangeWritesTheThreeFatCopiesFromTheFirst) {
    // A (72, 73), B (76). Copy 3 says cluster 100 is used: copies differ,
    // which does not block a change, and the change makes them agree.
    setFat(100, 0xC1, {2});
    const ProgramResult checked = imgfile(dir, {"check", image.string()});
    EXPECT_EQ(checked.out, "FATの写し 3 が写し 1 と違います.(クラスタ 100 から)\n");
    // mv is the change; afterwards the loop expects copies 2 and 3 to equal copy 1 for all 160
    // clusters, so the stray 0xC1 at cluster 100 is gone.
    ASSERT_EQ(imgfile(dir, {"mv", image.string(), "B", "C"}).exitStatus, 0);
    const Bytes bytes = readFileBytes(image);
    for (int cluster = 0; cluster < 160; ++cluster) {
        EXPECT_EQ(bytes[fatOffset(1, cluster)], bytes[fatOffset(0, cluster)]) << cluster;
        EXPECT_EQ(bytes[fatOffset(2, cluster)], bytes[fatOffset(0, cluster)]) << cluster;
    }
    EXPECT_EQ(bytes[fatOffset(0, 72)], 73);
    // 3000 bytes round up to 12 sectors: 8 fill cluster 72, and 4 are used in cluster 73.
    EXPECT_EQ(bytes[fatOffset(0, 73)], 0xC4);  // 3000 bytes: 12 sectors, 4 of the second cluster
    EXPECT_EQ(bytes[fatOffset(0, 100)], 0xFF);
    expectCheckClean(dir, image, "after mv");
}

// ABCDEFG has a seven-character name, A.BASIC a five-character extension, and A:B a colon, so all
// three break the rule the message states.
TEST_F(ImgfileChangeTest, ExistingNamesAndNameRules) {
    expectRefused({"put", "--bin", image.string(), "b", "A"}, "A : 同じ名前のファイルがあります.(置き換えるには -f)\n");
    expectRefused({"put", "--bin", image.string(), "b", "ABCDEFG"},
                  "ABCDEFG : ディスクのファイル名にできません.(名前6文字と拡張子3文字まで. 制御文字と : は使えません)\n");
    expectRefused({"put", "--bin", image.string(), "b", "A.BASIC"},
                  "A.BASIC : ディスクのファイル名にできません.(名前6文字と拡張子3文字まで. 制御文字と : は使えません)\n");
    expectRefused({"put", "--bin", image.string(), "b", "A:B"},
                  "A:B : ディスクのファイル名にできません.(名前6文字と拡張子3文字まで. 制御文字と : は使えません)\n");
    expectRefused({"put", "--bin", image.string(), "b", "\xE3\x81\x82"},
                  "\xE3\x81\x82 : ディスクのファイル名に使えない文字 \xE3\x81\x82 があります.\n");
    expectRefused({"mv", image.string(), "A", "B"}, "B : 同じ名前のファイルがあります.\n");
    expectRefused({"rm", image.string(), "B", "NONE"}, "NONE : ファイルがありません.\n");

    // -f replaces the file in its slot, and frees the old clusters.
    const int before = freeClusters(dir, image);
    // A held two clusters and B's data needs one, so replacing A frees one cluster.
    ASSERT_EQ(imgfile(dir, {"put", "-f", "--bin", image.string(), "b", "A"}).exitStatus, 0);
    EXPECT_EQ(freeClusters(dir, image), before + 1);
    ASSERT_EQ(imgfile(dir, {"get", image.string(), "A", "back"}).exitStatus, 0);
    EXPECT_EQ(readFileBytes(dir.file("back")), padded(patternBytes(100, 2)));
    const ProgramResult listed = imgfile(dir, {"ls", image.string()});
    // A is still the first line of ls, showing it kept its directory slot.
    EXPECT_EQ(linesOf(listed.out).front().substr(0, 2), "A ");
}

// X/Y is accepted as a disk name but cannot name a host file.
TEST_F(ImgfileChangeTest, GetNamesTheHostFileByTheStoredNameOrAsksForOne) {
    ASSERT_EQ(imgfile(dir, {"put", "--bin", image.string(), "b", "X/Y"}).exitStatus, 0);
    const ProgramResult refused = imgfile(dir, {"get", image.string(), "X/Y"});
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.err, "X/Y : ホストのファイル名にできない名前です. HOSTFILE を指定してください.\n");
    // With no HOSTFILE the stored name is used, and the full 256-byte sector is written.
    const ProgramResult named = imgfile(dir, {"get", image.string(), "B"});
    EXPECT_EQ(named.exitStatus, 0) << named.err;
    EXPECT_EQ(named.out, "B を B に書き出しました.(256 byte)\n");
    EXPECT_EQ(readFileBytes(dir.file("B")), padded(patternBytes(100, 2)));
    // With "-" the data goes to stdout, so the report line moves to stderr.
    const ProgramResult piped = imgfile(dir, {"get", image.string(), "B", "-"});
    EXPECT_EQ(piped.exitStatus, 0);
    EXPECT_EQ(piped.out, std::string(reinterpret_cast<const char*>(padded(patternBytes(100, 2)).data()), 256));
    EXPECT_EQ(piped.err, "B を - に書き出しました.(256 byte)\n");
    // Naming the image itself as the output is refused before anything is written.
    expectRefused({"get", image.string(), "B", image.string()}, "出力ファイルにD88ファイル自身は指定できません.\n");
    // A directory given as the image is refused, not read.
    const ProgramResult directory = imgfile(dir, {"ls", dir.path().string()});
    EXPECT_EQ(directory.exitStatus, 1);
    EXPECT_EQ(directory.err, dir.path().string() + " : D88ファイルが通常のファイルではありません.\n");
}

TEST_F(ImgfileChangeTest, WriteProtectionOfTheD88TheFileSystemAndTheFile) {
    // The D88 header's byte.
    ASSERT_EQ(runProgram(kImgdisk, {"protect", image.string(), "0", "on"}, dir.path()).exitStatus, 0);
    const std::string d88Line = "ディスク 0 はライトプロテクトされています.(imgdisk protect で解除できます)\n";
    expectRefused({"put", "--bin", image.string(), "b", "C"}, d88Line);
    expectRefused({"rm", image.string(), "A"}, d88Line);
    expectRefused({"mkfs", "-f", image.string()}, d88Line);
    expectRefused({"attr", image.string(), "-w"}, d88Line);
    ASSERT_EQ(runProgram(kImgdisk, {"protect", image.string(), "0", "off"}, dir.path()).exitStatus, 0);

    // The ID sector's 0x10: only "attr IMAGE -w" clears it.
    ASSERT_EQ(imgfile(dir, {"attr", image.string(), "+w"}).exitStatus, 0);
    const std::string idLine = "ディスク 0 はファイルシステムで書き込み禁止です.(imgfile attr IMAGE -w で解除できます)\n";
    // -f does not get past the disk's write protection.
    expectRefused({"put", "-f", "--bin", image.string(), "b", "B"}, idLine);
    expectRefused({"mv", image.string(), "A", "C"}, idLine);
    expectRefused({"attr", image.string(), "+p", "A"}, idLine);
    expectRefused({"mkfs", "-f", image.string()}, idLine);
    const ProgramResult cleared = imgfile(dir, {"attr", image.string(), "-w"});
    // Clearing the bit leaves the disk attribute at 0x00.
    EXPECT_EQ(cleared.out, "ディスク 0 の属性を 0x00 にしました.\n");

    // The file's 0x10, never overridden by -f.
    ASSERT_EQ(imgfile(dir, {"attr", image.string(), "+wv", "A"}).exitStatus, 0);
    const std::string fileLine = "A : 書き込み禁止のファイルです.(imgfile attr IMAGE -w NAME で解除できます)\n";
    expectRefused({"put", "-f", "--bin", image.string(), "b", "A"}, fileLine);
    expectRefused({"rm", image.string(), "A"}, fileLine);
    expectRefused({"mv", image.string(), "A", "C"}, fileLine);
    const ProgramResult listed = imgfile(dir, {"ls", image.string(), "A"});
    EXPECT_EQ(wordsOf(linesOf(listed.out).front())[2], "w-v");
    ASSERT_EQ(imgfile(dir, {"attr", image.string(), "-w", "A"}).exitStatus, 0);
    // Once the file's protection is cleared, rm succeeds.
    EXPECT_EQ(imgfile(dir, {"rm", image.string(), "A"}).exitStatus, 0);
}

TEST_F(ImgfileChangeTest, DamageBlocksChangesButTheRemovalOfASoundFileAndMkfsF) {
    // A loops (73 back to 72).
    setFat(73, 72);
    const ProgramResult checked = imgfile(dir, {"check", image.string()});
    EXPECT_EQ(checked.exitStatus, 1);
    EXPECT_EQ(checked.out, "A : クラスタ 73 からクラスタ 72 に戻り, チェーンがループしています.\n");
    const std::string blocked = "ファイルシステムが壊れているので変更できません.(imgfile check で確かめてください)\n";
    expectRefused({"put", "--bin", image.string(), "b", "C"}, blocked);
    expectRefused({"rm", image.string(), "A"}, blocked);
    expectRefused({"mv", image.string(), "B", "C"}, blocked);
    // mkfs without -f is refused because files exist, before damage comes into it.
    expectRefused({"mkfs", image.string()}, "ディスク 0 にはファイルがあります.(作り直すには -f)\n");

    // get writes nothing for the looping file and says why.
    const ProgramResult got = imgfile(dir, {"get", image.string(), "A", "out"});
    EXPECT_EQ(got.exitStatus, 1);
    EXPECT_EQ(got.err, "A : クラスタ 73 からクラスタ 72 に戻り, チェーンがループしています.\n");
    EXPECT_FALSE(fileExists(dir.file("out")));

    // Removing B, whose own chain is sound, is allowed even with A damaged.
    const ProgramResult removed = imgfile(dir, {"rm", image.string(), "B"});
    EXPECT_EQ(removed.exitStatus, 0) << removed.err;
    EXPECT_EQ(removed.out, "B を削除しました.\n");

    // mkfs -f rebuilds the whole file system, so the image checks clean and has 157 free clusters
    // again.
    const ProgramResult made = imgfile(dir, {"mkfs", "-f", image.string()});
    EXPECT_EQ(made.exitStatus, 0) << made.err;
    EXPECT_EQ(made.out, "ディスク 0 に空のファイルシステム basic-2d を書き込みました.(160 クラスタ)\n");
    expectCheckClean(dir, image, "after mkfs -f");
    EXPECT_EQ(freeClusters(dir, image), 157);
}

TEST_F(ImgfileChangeTest, CheckNamesEachProblemOnItsLine) {
    // B (76) runs out of range, cluster 100 is lost, and A's second sector
    // is gone (its record renumbered).
    setFat(76, 0xA5);
    // Marks cluster 100 used in all copies while no file's chain reaches it.
    setFat(100, 0xC1);
    Bytes bytes = readFileBytes(image);
    // Each D88 sector is preceded by a 16-byte header whose third byte is R; setting it to 99
    // leaves no sector R2 for A's chain to find.
    bytes[uniformSectorOffset(36, 16, 2) - 16 + 2] = 99;  // C18/H0 R2's R
    writeFileBytes(image, bytes);
    const ProgramResult checked = imgfile(dir, {"check", image.string()});
    EXPECT_EQ(checked.exitStatus, 1);
    // Lines are expected in this order: A's problem, then B's, then the lost cluster.
    EXPECT_EQ(checked.out,
              "A : セクタ C18 H0 R2 がありません.\n"
              "B : クラスタ 76 の値 0xA5 が範囲外です.\n"
              "クラスタ 100 はどのファイルにも属していません.(FAT 0xC1)\n");
    // The same findings under an English locale give the English lines.
    const ProgramResult english = imgfile(dir, {"check", image.string()}, "en_US.UTF-8");
    EXPECT_EQ(english.out,
              "A : sector C18 H0 R2 is missing.\n"
              "B : cluster 76 holds 0xA5, which is out of range.\n"
              "Cluster 100 belongs to no file (FAT 0xC1).\n");
}

// A minted image with no mkfs has no file system, and ls says so in one line.
TEST_F(ImgfileChangeTest, ADiskWithoutTheFileSystemIsRefusedInOneLine) {
    TempDir other;
    const auto blank = mintImage(other, "2dbas");
    const ProgramResult listed = imgfile(other, {"ls", blank.string()});
    EXPECT_EQ(listed.exitStatus, 1);
    EXPECT_EQ(listed.err, "ディスク 0 にディスクBASICのファイルシステムがありません.\n");
    // 2HD tracks of 9 sectors of 512 bytes: the shape of no disk-BASIC or MS-DOS layout.
    ASSERT_EQ(runProgram(kImgmint, {"-o", "odd.d88", "2hd", "9", "2"}, other.path()).exitStatus, 0);
    // mkfs has no layout that fits this disk shape and refuses.
    const ProgramResult made = imgfile(other, {"mkfs", other.file("odd.d88").string()});
    EXPECT_EQ(made.exitStatus, 1);
    EXPECT_EQ(made.err, "ディスク 0 の形状に合うファイルシステムの配置がありません.\n");
}

TEST_F(ImgfileChangeTest, PutTextRefusesACharacterJisX0201Lacks) {
    writeFileBytes(dir.file("kanji.txt"), Bytes{'a', '\n', 'b', 0xE6, 0xBC, 0xA2, '\n'});
    expectRefused({"put", image.string(), "kanji.txt"}, "kanji.txt : 2 行目の文字 \xE6\xBC\xA2 は JIS X 0201 にありません.\n");
    // These five bytes are refused as not a tokenized program.
    writeFileBytes(dir.file("prog.bas"), Bytes{0x05, 0x80, 0x0A, 0x00, 0x00});
    expectRefused({"put", "--basic", image.string(), "prog.bas"}, "prog.bas : トークン化された BASIC のプログラムではありません.\n");
}

TEST_F(ImgfileChangeTest, KatakanaNamesInEachConsoleCharacterSet) {
    // The test needs both locales to type and show the names; without them it is skipped, not
    // failed.
    if (!haveLocale("ja_JP.SJIS") || !haveLocale("ja_JP.EUC-JP")) {
        GTEST_SKIP() << "ja_JP.SJIS or ja_JP.EUC-JP is not installed";
    }
    // ｱｲ.BIN typed in Shift_JIS is stored as JIS X 0201 0xB1 0xB2.
    const ProgramResult put = imgfile(dir, {"put", "--bin", image.string(), "b", "\xB1\xB2.BIN"}, "ja_JP.SJIS");
    ASSERT_EQ(put.exitStatus, 0) << put.err;
    const Bytes bytes = readFileBytes(image);
    // 32 bytes into the directory sector the expected bytes are the six-byte name, padded with
    // spaces, then the three-byte extension.
    const std::size_t directory = uniformSectorOffset(37, 16, 1);
    EXPECT_EQ(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(directory + 32),
                    bytes.begin() + static_cast<std::ptrdiff_t>(directory + 41)),
              (Bytes{0xB1, 0xB2, ' ', ' ', ' ', ' ', 'B', 'I', 'N'}));
    const struct {
        const char* locale;
        std::string name;
    } shown[] = {
        {"C.UTF-8", "\xEF\xBD\xB1\xEF\xBD\xB2.BIN"},
        {"ja_JP.SJIS", "\xB1\xB2.BIN"},
        {"ja_JP.EUC-JP", "\x8E\xB1\x8E\xB2.BIN"},
    };
    // The same two stored bytes are shown as UTF-8 katakana, as the raw bytes under Shift_JIS, and
    // with 0x8E prefixes under EUC-JP.
    for (const auto& [locale, name] : shown) {
        const ProgramResult listed = imgfile(dir, {"ls", image.string(), "*.BIN"}, locale);
        EXPECT_EQ(wordsOf(linesOf(listed.out).front()).front(), name) << locale;
    }
    // A UTF-8 name finds the stored file, and the host file is written under that name.
    const ProgramResult got = imgfile(dir, {"get", image.string(), "\xEF\xBD\xB1\xEF\xBD\xB2.BIN"});
    EXPECT_EQ(got.exitStatus, 0) << got.err;
    EXPECT_TRUE(fileExists(dir.file("\xEF\xBD\xB1\xEF\xBD\xB2.BIN")));
}

}  // namespace

// A FIFO named as the image is refused at once for every command, never
// opened to wait for a writer.
TEST(ImgfileImageTest, AnImageThatIsNoRegularFileIsRefusedWithoutWaiting) {
    TempDir dir;
    const std::string fifo = dir.file("pipe.d88").string();
    // Needs /usr/bin/mkfifo on the host.
    ASSERT_EQ(runProgram("/usr/bin/mkfifo", {fifo}, dir.path()).exitStatus, 0);
    for (const char* command : {"ls", "info", "mkfs", "check"}) {
        SCOPED_TRACE(command);
        // timeout 10 ends the run if imgfile blocks opening the FIFO; timeout then exits 124, not
        // 1, so a hang fails the test. exec passes imgfile, the command and the FIFO as $0, $1 and
        // $2.
        const ProgramResult run =
            runProgram("/bin/sh", {"-c", "exec timeout 10 \"$0\" \"$1\" \"$2\"", kImgfile, command, fifo}, dir.path(),
                       "C.UTF-8");
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, fifo + " : D88ファイルが通常のファイルではありません.\n");
    }
}
