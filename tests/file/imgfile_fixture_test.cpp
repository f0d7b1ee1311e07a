// imgfile against the test images of an independent writer: what ls lists
// and get gives back must be what the writer's manifest says it wrote.
#include <map>
#include <set>

#include "file/imgfile_fixture.h"

namespace {

// One row per file on one image of the manifest; the tests rebuild from it both the plain ls words
// and the SHA-256 that get must give.
struct ManifestFile {
    const char* image;
    const char* name;
    // Bits read by isAscii, typeWord and flagsOf: 0x80 BASIC, 0x01 machine, 0x10 the first flag
    // letter; e.g. 128 is BASIC, 1 machine, 16 an ASCII file flagged "w--", 0 an ASCII file with
    // "---".
    int attribute;
    int sectors;   // nsec
    // Used as the listed size only when isAscii holds; the other files are listed as whole
    // sectors, so their -1 is never read.
    int textSize;  // text_size of ASCII files, -1 for the others
    // Expected for every get --raw, and for a plain get of any file that is not ASCII.
    const char* sectorsSha256;
    // Chosen only for a plain get of an ASCII file, so the rows with no host text never have this
    // field compared.
    const char* hostTextSha256;  // ASCII files only
};

// Copied from fat8/manifest.json.
constexpr ManifestFile kManifest[] = {
    {"2d_n88", "HELLO.TXT", 0, 4, 801, "2e6ce105a027827e4519b68791a3ba82a6d8a3d5f561c506777c7d1a8072cef4", "b13382def34516e761c1fe3b3036e104a16b267585c48afc8a7443925eced0f2"},
    {"2d_n88", "SAMPLE.BAS", 128, 1, -1, "245570530c328a7ea0e7726423c08057c3dcb0594ad0276a3f4352f4f1098269", ""},
    {"2d_n88", "GAME.BIN", 1, 10, -1, "9ef2e580bc6368afe3c004becc4ba44171a9d298c2a34e0b37fabd5bcf8c5833", ""},
    {"2d_n88", "FULL.DAT", 1, 8, -1, "219325ec03e898e5510ad21c78a41cbf80fca74c50f064bd872fb728d85704ef", ""},
    {"2d_n88", "RO", 16, 1, 11, "1f12e5b0c9dbbfe48029bb4eb99f5abb0c6d521ed58f167933730da9e69c0205", "28dc50ce2c559549546af000e2a606f45a45dac10f91bcefc7b21b9555ca1334"},
    {"2d_n88_c0ff", "HELLO.TXT", 0, 4, 801, "2e6ce105a027827e4519b68791a3ba82a6d8a3d5f561c506777c7d1a8072cef4", "b13382def34516e761c1fe3b3036e104a16b267585c48afc8a7443925eced0f2"},
    {"2d_n88_c0ff", "SAMPLE.BAS", 128, 1, -1, "245570530c328a7ea0e7726423c08057c3dcb0594ad0276a3f4352f4f1098269", ""},
    {"2d_n88_c0ff", "GAME.BIN", 1, 10, -1, "9ef2e580bc6368afe3c004becc4ba44171a9d298c2a34e0b37fabd5bcf8c5833", ""},
    {"2d_n88_c0ff", "FULL.DAT", 1, 8, -1, "219325ec03e898e5510ad21c78a41cbf80fca74c50f064bd872fb728d85704ef", ""},
    {"2d_n88_c0ff", "RO", 16, 1, 11, "1f12e5b0c9dbbfe48029bb4eb99f5abb0c6d521ed58f167933730da9e69c0205", "28dc50ce2c559549546af000e2a606f45a45dac10f91bcefc7b21b9555ca1334"},
    {"2dd_n88", "HELLO.TXT", 0, 4, 801, "2e6ce105a027827e4519b68791a3ba82a6d8a3d5f561c506777c7d1a8072cef4", "b13382def34516e761c1fe3b3036e104a16b267585c48afc8a7443925eced0f2"},
    {"2dd_n88", "SAMPLE.BAS", 128, 1, -1, "245570530c328a7ea0e7726423c08057c3dcb0594ad0276a3f4352f4f1098269", ""},
    {"2dd_n88", "GAME.BIN", 1, 18, -1, "4bfc7cfb640b1957513ee8164da93c912587f9142a84188f5aeb970680ade459", ""},
    {"2dd_n88", "FULL.DAT", 1, 16, -1, "f302957da5220938a7e3e51a8718c79b9e00dc13ab2119e8cfc978f041720382", ""},
    {"2dd_n88", "RO", 16, 1, 11, "1f12e5b0c9dbbfe48029bb4eb99f5abb0c6d521ed58f167933730da9e69c0205", "28dc50ce2c559549546af000e2a606f45a45dac10f91bcefc7b21b9555ca1334"},
    {"2hd_n88", "HELLO.TXT", 0, 4, 801, "2e6ce105a027827e4519b68791a3ba82a6d8a3d5f561c506777c7d1a8072cef4", "b13382def34516e761c1fe3b3036e104a16b267585c48afc8a7443925eced0f2"},
    {"2hd_n88", "SAMPLE.BAS", 128, 1, -1, "245570530c328a7ea0e7726423c08057c3dcb0594ad0276a3f4352f4f1098269", ""},
    {"2hd_n88", "GAME.BIN", 1, 28, -1, "5ba3923fe4428d2937f0a7b8d6054a68832bbe0cd2e4dc4f9bd4474dc2ab5f8f", ""},
    {"2hd_n88", "FULL.DAT", 1, 26, -1, "1fbf2a6fba746456332302d0010080e42afee6b64d85a73d570bbee96f7d84a0", ""},
    {"2hd_n88", "RO", 16, 1, 11, "1f12e5b0c9dbbfe48029bb4eb99f5abb0c6d521ed58f167933730da9e69c0205", "28dc50ce2c559549546af000e2a606f45a45dac10f91bcefc7b21b9555ca1334"},
    {"1d_n88", "HELLO.TXT", 0, 4, 801, "2e6ce105a027827e4519b68791a3ba82a6d8a3d5f561c506777c7d1a8072cef4", "b13382def34516e761c1fe3b3036e104a16b267585c48afc8a7443925eced0f2"},
    {"1d_n88", "SAMPLE.BAS", 128, 1, -1, "245570530c328a7ea0e7726423c08057c3dcb0594ad0276a3f4352f4f1098269", ""},
    {"1d_n88", "GAME.BIN", 1, 10, -1, "9ef2e580bc6368afe3c004becc4ba44171a9d298c2a34e0b37fabd5bcf8c5833", ""},
    {"1d_n88", "FULL.DAT", 1, 8, -1, "219325ec03e898e5510ad21c78a41cbf80fca74c50f064bd872fb728d85704ef", ""},
    {"1d_n88", "RO", 16, 1, 11, "1f12e5b0c9dbbfe48029bb4eb99f5abb0c6d521ed58f167933730da9e69c0205", "28dc50ce2c559549546af000e2a606f45a45dac10f91bcefc7b21b9555ca1334"},
    {"1d40_n66_c0ff", "HELLO.TXT", 0, 4, 801, "2e6ce105a027827e4519b68791a3ba82a6d8a3d5f561c506777c7d1a8072cef4", "b13382def34516e761c1fe3b3036e104a16b267585c48afc8a7443925eced0f2"},
    {"1d40_n66_c0ff", "SAMPLE.BAS", 128, 1, -1, "245570530c328a7ea0e7726423c08057c3dcb0594ad0276a3f4352f4f1098269", ""},
    {"1d40_n66_c0ff", "GAME.BIN", 1, 10, -1, "9ef2e580bc6368afe3c004becc4ba44171a9d298c2a34e0b37fabd5bcf8c5833", ""},
    {"1d40_n66_c0ff", "FULL.DAT", 1, 8, -1, "219325ec03e898e5510ad21c78a41cbf80fca74c50f064bd872fb728d85704ef", ""},
    {"1d40_n66_c0ff", "RO", 16, 1, 11, "1f12e5b0c9dbbfe48029bb4eb99f5abb0c6d521ed58f167933730da9e69c0205", "28dc50ce2c559549546af000e2a606f45a45dac10f91bcefc7b21b9555ca1334"},
    {"1dd_n66", "HELLO.TXT", 0, 4, 801, "2e6ce105a027827e4519b68791a3ba82a6d8a3d5f561c506777c7d1a8072cef4", "b13382def34516e761c1fe3b3036e104a16b267585c48afc8a7443925eced0f2"},
    {"1dd_n66", "SAMPLE.BAS", 128, 1, -1, "245570530c328a7ea0e7726423c08057c3dcb0594ad0276a3f4352f4f1098269", ""},
    {"1dd_n66", "GAME.BIN", 1, 10, -1, "9ef2e580bc6368afe3c004becc4ba44171a9d298c2a34e0b37fabd5bcf8c5833", ""},
    {"1dd_n66", "FULL.DAT", 1, 8, -1, "219325ec03e898e5510ad21c78a41cbf80fca74c50f064bd872fb728d85704ef", ""},
    {"1dd_n66", "RO", 16, 1, 11, "1f12e5b0c9dbbfe48029bb4eb99f5abb0c6d521ed58f167933730da9e69c0205", "28dc50ce2c559549546af000e2a606f45a45dac10f91bcefc7b21b9555ca1334"},
};

// The seven images that both walking tests unpack; each name must also appear as the image of rows
// in kManifest, or expectedListing gives an empty map and the listing comparison fails.
const char* const kImages[] = {"2d_n88", "2d_n88_c0ff", "2dd_n88", "2hd_n88", "1d_n88", "1d40_n66_c0ff", "1dd_n66"};

// ASCII means neither the BASIC bit 0x80 nor the machine bit 0x01 is set: RO's 16 is ASCII,
// SAMPLE.BAS's 128 is not.
bool isAscii(const ManifestFile& file) { return (file.attribute & 0x81) == 0; }

std::string typeWord(const ManifestFile& file) {
    // Tested before 0x01, so an attribute with both bits, such as 129, gives "BASIC".
    if ((file.attribute & 0x80) != 0) {
        return "BASIC";
    }
    return (file.attribute & 0x01) != 0 ? "machine" : "ASCII";
}

// Only bit 0x10 shows, as the first of three letters.
std::string flagsOf(const ManifestFile& file) { return (file.attribute & 0x10) != 0 ? "w--" : "---"; }

// name -> type, flags, size, as the manifest has them for one image.
std::map<std::string, std::vector<std::string>> expectedListing(const std::string& image) {
    // Keyed by name, so comparing with listedFiles ignores the order of the lines.
    std::map<std::string, std::vector<std::string>> files;
    for (const ManifestFile& file : kManifest) {
        if (image == file.image) {
            // E.g. HELLO.TXT lists its 801 text bytes, while GAME.BIN on 2dd_n88 lists 18 * 256 =
            // 4608.
            const int size = isAscii(file) ? file.textSize : file.sectors * 256;
            // Type, flags and size, in the order the plain ls line gives its words after the name.
            files[file.name] = {typeWord(file), flagsOf(file), std::to_string(size)};
        }
    }
    return files;
}

// The listing lines but the last (the summary), as name -> the other words.
std::map<std::string, std::vector<std::string>> listedFiles(const std::string& out) {
    std::map<std::string, std::vector<std::string>> files;
    std::vector<std::string> lines = linesOf(out);
    // Empty output is flagged here, but the function then goes on to return an empty map.
    EXPECT_FALSE(lines.empty());
    if (!lines.empty()) {
        // The last line is the summary of counts and free space, not a file.
        lines.pop_back();
    }
    for (const std::string& line : lines) {
        std::vector<std::string> words = wordsOf(line);
        // The first word is the name and the rest become its value; a name listed twice keeps the
        // words of its last line.
        const std::string name = words.front();
        words.erase(words.begin());
        files[name] = words;
    }
    return files;
}

void expectListingOf(const TempDir& dir, const std::filesystem::path& image, const std::string& manifestImage,
                     const std::vector<std::string>& diskOption = {}) {
    // Order is ls, then any disk option, then the image.
    std::vector<std::string> arguments = {"ls"};
    arguments.insert(arguments.end(), diskOption.begin(), diskOption.end());
    arguments.push_back(image.string());
    const ProgramResult listed = imgfile(dir, arguments);
    EXPECT_EQ(listed.exitStatus, 0) << listed.err;
    EXPECT_EQ(listed.err, "");
    // The map comparison checks the set of names and each one's words together; the manifest name
    // and the raw output are printed when they differ.
    EXPECT_EQ(listedFiles(listed.out), expectedListing(manifestImage)) << manifestImage << "\n" << listed.out;
    // Every image in kManifest holds five files, so this count is fixed rather than taken from
    // manifestImage.
    EXPECT_NE(listed.out.find("ファイル 5 個,"), std::string::npos) << listed.out;
}

void expectFilesOf(const TempDir& dir, const std::filesystem::path& image, const std::string& manifestImage,
                   const std::vector<std::string>& diskOption = {}) {
    for (const ManifestFile& file : kManifest) {
        if (manifestImage != file.image) {
            continue;
        }
        // Each file is fetched twice, plain and with --raw, into the same "out", which the second
        // run overwrites.
        for (const bool raw : {false, true}) {
            std::vector<std::string> arguments = {"get"};
            if (raw) {
                arguments.push_back("--raw");
            }
            arguments.insert(arguments.end(), diskOption.begin(), diskOption.end());
            arguments.insert(arguments.end(), {image.string(), file.name, "out"});
            const ProgramResult got = imgfile(dir, arguments);
            // On failure this leaves expectFilesOf, so the remaining files of that image go
            // unchecked.
            ASSERT_EQ(got.exitStatus, 0) << got.err;
            // Only a plain get of an ASCII file converts to host text; every --raw and every other
            // file yields its sectors.
            const std::string expected = isAscii(file) && !raw ? file.hostTextSha256 : file.sectorsSha256;
            EXPECT_EQ(sha256Of(dir.file("out")), expected) << manifestImage << " " << file.name << (raw ? " --raw" : "");
        }
    }
}

TEST(ImgfileFixtureTest, ListsEveryImageAsItsManifestSays) {
    TempDir dir;
    for (const char* name : kImages) {
        expectListingOf(dir, unpackFixture(dir, name), name);
    }
}

TEST(ImgfileFixtureTest, GetGivesTheBytesItsManifestSays) {
    TempDir dir;
    for (const char* name : kImages) {
        expectFilesOf(dir, unpackFixture(dir, name), name);
    }
}

// The several-disk file holds the 2d_n88 disk first and the 1d_n88 disk second; with no -d the
// first is listed, and -d 2 lies past the end.
TEST(ImgfileFixtureTest, BothDisksOfTheSeveralDiskFile) {
    TempDir dir;
    const auto image = unpackFixture(dir, "multi_2d_1d");
    expectListingOf(dir, image, "2d_n88");
    expectListingOf(dir, image, "2d_n88", {"-d", "0"});
    expectListingOf(dir, image, "1d_n88", {"-d", "1"});
    expectFilesOf(dir, image, "1d_n88", {"-d", "1"});
    const ProgramResult third = imgfile(dir, {"ls", "-d", "2", image.string()});
    EXPECT_EQ(third.exitStatus, 1);
    EXPECT_EQ(third.err, "指定のディスクがありません.\n");
}

// -a adds one killed entry to the five files, so six lines come before the summary.
TEST(ImgfileFixtureTest, TheKilledEntryOnlyWithA) {
    TempDir dir;
    const auto image = unpackFixture(dir, "2d_n88");
    const ProgramResult listed = imgfile(dir, {"ls", "-a", image.string()});
    ASSERT_EQ(listed.exitStatus, 0) << listed.err;
    const auto files = listedFiles(listed.out);
    ASSERT_EQ(files.size(), 6U) << listed.out;
    const ProgramResult together = imgfile(dir, {"ls", "-al", image.string()});
    // The combined -al must list exactly as -l and -a given apart.
    EXPECT_EQ(together.out, imgfile(dir, {"ls", "-l", "-a", image.string()}).out);
    EXPECT_EQ(together.exitStatus, 0);
    const ProgramResult unknown = imgfile(dir, {"ls", "-lf", image.string()});
    EXPECT_EQ(unknown.exitStatus, 1);
    // rfind from position 0 only tests that err starts with the usage text.
    EXPECT_EQ(unknown.err.rfind("Usage:\n", 0), 0U);
    // The killed entry is listed with its leading zero byte escaped; its last word marks it as
    // killed.
    ASSERT_EQ(files.count("\\x00ONE"), 1U) << listed.out;
    EXPECT_EQ(files.at("\\x00ONE").back(), "killed");
    // The killed entry is no file: the summary counts five.
    EXPECT_NE(listed.out.find("ファイル 5 個,"), std::string::npos);
    // A name that is not on the disk fails with status 1 and creates no output file.
    const ProgramResult got = imgfile(dir, {"get", image.string(), "GONE", "out"});
    EXPECT_EQ(got.exitStatus, 1);
    EXPECT_EQ(got.err, "GONE : ファイルがありません.\n");
    EXPECT_FALSE(fileExists(dir.file("out")));
}

TEST(ImgfileFixtureTest, TheRealBlankDiskListsNoFiles) {
    TempDir dir;
    const auto image = unpackFixture(dir, "n66_blank_real");
    const ProgramResult listed = imgfile(dir, {"ls", "-a", image.string()});
    EXPECT_EQ(listed.exitStatus, 0) << listed.err;
    // 70 clusters, 36 and 37 reserved, cluster 0 free: 68 of 8 sectors.
    EXPECT_EQ(listed.out, "ファイル 0 個, 空きクラスタ 68 個, 空き 139264 byte\n");
    // check accepts the blank disk, counting zero files.
    const ProgramResult checked = imgfile(dir, {"check", image.string()});
    EXPECT_EQ(checked.exitStatus, 0);
    EXPECT_EQ(checked.out, "問題はありません.(ファイル 0 個)\n");
}

TEST(ImgfileFixtureTest, LongListingGivesClustersSectorsAndLoadAddresses) {
    TempDir dir;
    const auto image = unpackFixture(dir, "2d_n88");
    // A plain name and a pattern select the files; only the two that match are listed.
    const ProgramResult listed = imgfile(dir, {"ls", "-l", image.string(), "GAME.BIN", "*.TXT"});
    ASSERT_EQ(listed.exitStatus, 0) << listed.err;
    const auto files = listedFiles(listed.out);
    // GAME.BIN: clusters 76 and 71, 10 sectors, loaded at 0xC000.
    ASSERT_EQ(files.count("GAME.BIN"), 1U) << listed.out;
    const std::vector<std::string>& game = files.at("GAME.BIN");
    // With -l seven words follow the name: type, flags and size, then 76 (the first cluster named
    // above), 2 (as many clusters), 10 sectors and the load range.
    ASSERT_EQ(game.size(), 7U) << listed.out;
    EXPECT_EQ(game[3], "76");
    EXPECT_EQ(game[4], "2");
    EXPECT_EQ(game[5], "10");
    // Only the start of the range is pinned; its end is not checked.
    EXPECT_EQ(game[6].substr(0, 5), "C000-");
    ASSERT_EQ(files.count("HELLO.TXT"), 1U);
    EXPECT_EQ(files.size(), 2U);
    EXPECT_NE(listed.out.find("ファイル 2 個,"), std::string::npos);

    // A pattern that matches nothing is an error even for plain ls.
    const ProgramResult none = imgfile(dir, {"ls", image.string(), "NOPE*"});
    EXPECT_EQ(none.exitStatus, 1);
    EXPECT_EQ(none.err, "NOPE* : ファイルがありません.\n");
}

}  // namespace
