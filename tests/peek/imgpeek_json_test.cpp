// imgpeek's one-line answers: the layout word of the disk list, the
// density, deleted-mark and status columns of the track list, the JSON
// document of each listing and the --summary lines; and the options that
// choose them. Expected lines are written out as a user sees them.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "peek_fixture.h"

namespace {

// Splits captured output on '\n' with getline, so a final newline adds no empty last element and
// empty text gives an empty vector.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The record density byte these tests set to get FM in imgpeek's density column; records left as
// the fixture builds them show MFM.
constexpr std::uint8_t kSingleDensity = 0x40;

// Every record of the track marked single density.
FixtureTrack singleDensity(FixtureTrack track) {
    // The track comes in by value, so the caller's track changes only where the result is assigned
    // back, as the cases below do.
    for (FixtureRecord& record : track) {
        record.density = kSingleDensity;
    }
    return track;
}

// The layout column of a disk list's first disk, which starts after the
// marks column.
std::string layoutOf(const std::string& listing) {
    // Character offset at which the layout word starts on a disk line.
    constexpr std::size_t kLayoutColumn = 53;
    const std::string line = linesOf(listing).at(1);
    // A line that ends at or before the column gives an empty word, where substr would throw for a
    // shorter line.
    const std::string rest = line.size() > kLayoutColumn ? line.substr(kLayoutColumn) : "";
    // With no space left, find returns npos and substr keeps the rest of the line.
    return rest.substr(0, rest.find(' '));
}

// The fs column of the first disk, after the layout column.
std::string fileSystemOf(const std::string& listing) {
    // Unlike layoutOf, this has no length guard: a line shorter than 53 characters throws. Stream
    // extraction skips the layout word and yields an empty string if no fs word follows.
    std::istringstream line(linesOf(listing).at(1).substr(53));
    std::string layout;
    std::string fileSystem;
    line >> layout >> fileSystem;
    return fileSystem;
}

// The second and third imgmint arguments show up as the sector count and the size code, with the
// length 128 << code. For example, {"2dd", "9", "2"} gives 9 sectors of 512. Blank presets have no
// tracks and list "-".
TEST_F(ImgpeekTest, EveryPresetOfImgmintListsItsLayout) {
    struct Case {
        std::vector<std::string> arguments;
        std::string layout;
    };
    const std::vector<Case> cases = {
        {{"2d", "16", "1"}, "40x2x16x256"},       {{"2dd", "9", "2"}, "80x2x9x512"},
        {{"2hd", "8", "3"}, "77x2x8x1024"},       {{"1d", "16", "1"}, "35x1x16x256"},
        {{"1dd", "16", "1"}, "80x1x16x256"},      {{"2dbas"}, "40x2x16x256"},
        {{"2ddbas"}, "80x2x16x256"},              {{"2hdbas"}, "77x2x26x256+fm0"},
        {{"2hdbas88"}, "80x2x26x256+fm0"},        {{"2dddos"}, "80x2x8x512"},
        {{"2dddos6"}, "80x2x8x512"},              {{"2dddos9"}, "80x2x9x512"},
        {{"2hddos"}, "77x2x8x1024"},              {{"2hcdos"}, "80x2x15x512"},
        {{"2hddos144"}, "80x2x18x512"},           {{"2dblank"}, "-"},
        {{"2ddblank"}, "-"},                      {{"2hdblank"}, "-"},
        {{"1dbas"}, "35x1x16x256"},               {{"1dbas80"}, "35x1x16x256"},
        {{"1dbas66"}, "40x1x16x256"},             {{"1ddbas"}, "80x1x16x256"},
        {{"1ddbas66"}, "80x1x16x256"},            {{"1dblank"}, "-"},
        {{"1ddblank"}, "-"},
    };
    for (const Case& c : cases) {
        // Names the preset in any failure message from this pass of the loop.
        SCOPED_TRACE(c.arguments.front());
        mint(c.arguments);
        const ProgramResult run = peek({imagePath()});
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(layoutOf(run.out), c.layout);
    }
}

// The fs column: "-" on a fresh image, the layout's name once imgfile has
// made a file system, in the columns and in the JSON.
TEST_F(ImgpeekTest, EveryPresetWithAFileSystemListsItAfterMkfs) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"2dbas", "basic-2d"},        {"2ddbas", "basic-2dd"},       {"2hdbas", "basic-2hd"},
        {"2hdbas88", "basic-2hd"},    {"1dbas", "basic-1d"},         {"1dbas80", "basic-1d"},
        {"1dbas66", "basic-1d"},      {"1ddbas", "basic-1dd"},       {"1ddbas66", "basic-1dd"},
        {"2dddos", "fat12-640k"},     {"2dddos6", "fat12-640k"},     {"2dddos9", "fat12-720k"},
        {"2hddos", "fat12-1232k"},    {"2hcdos", "fat12-1200k"},     {"2hddos144", "fat12-1440k"},
    };
    for (const auto& [preset, fileSystem] : cases) {
        SCOPED_TRACE(preset);
        mint({preset});
        EXPECT_EQ(fileSystemOf(peek({imagePath()}).out), "-");
        // ASSERT ends the whole test on failure, since the checks after it need the file system.
        const ProgramResult made = runProgram(IMGFILE_PATH, {"mkfs", imagePath()}, dir.path());
        ASSERT_EQ(made.exitStatus, 0) << made.err;
        EXPECT_EQ(fileSystemOf(peek({imagePath()}).out), fileSystem);
        // The same name, quoted, in the JSON disk object.
        EXPECT_NE(peek({"--json", imagePath()}).out.find("\"fs\":\"" + fileSystem + "\""), std::string::npos);
        // In the summary line, the fs name stands between two-space separators.
        EXPECT_NE(peek({"--summary", imagePath()}).out.find("  " + fileSystem + "  "), std::string::npos);
    }
}

TEST_F(ImgpeekTest, TheLayoutWordSaysHowTheTracksAreShapedAsTheDiskStands) {
    struct Case {
        const char* name;
        FixtureDisk disk;
        std::string layout;
    };
    std::vector<Case> cases;
    // Lists as 2x2x26x128: four tracks over two heads give two cylinders of 26 sectors of code 0.
    FixtureDisk fm = uniformDisk(4, 26, 0, true);
    for (auto& [index, track] : fm.tracks) {
        track = singleDensity(track);
    }
    cases.push_back({"every track single density", fm, "2x2x26x128+fm"});
    FixtureDisk firstFm = uniformDisk(4, 26, 1, true);
    // Only track 0 becomes FM with code 0. The word keeps the 256-byte shape of the other tracks
    // and adds "+fm0".
    firstFm.tracks[0] = singleDensity(fixtureTrack(0, 0, sectorRange(1, 26), 0));
    cases.push_back({"track 0 alone single density", firstFm, "2x2x26x256+fm0"});
    FixtureDisk laterFm = uniformDisk(4, 16, 1, true);
    laterFm.tracks[3] = singleDensity(laterFm.tracks[3]);
    // FM on any track but 0 cannot be written as a suffix, so the word is "mixed:" and the track
    // count.
    cases.push_back({"a later track single density", laterFm, "mixed:4"});
    FixtureDisk firstMfm = uniformDisk(4, 16, 0, true);
    for (int index = 1; index < 4; ++index) {
        firstMfm.tracks[index] = singleDensity(firstMfm.tracks[index]);
    }
    // The reverse of the "+fm0" case is not recognised either: it also lists as mixed.
    cases.push_back({"only track 0 double density", firstMfm, "mixed:4"});
    FixtureDisk counts = uniformDisk(3, 9, 2, false);
    // On a single-sided disk, index 4 is cylinder 2. An 8-sector track among 9-sector ones makes
    // the layout mixed.
    counts.tracks[4] = fixtureTrack(2, 0, sectorRange(1, 8), 2);
    cases.push_back({"one track with another count", counts, "mixed:3"});
    cases.push_back({"single-sided, tracks at even indexes", uniformDisk(3, 9, 2, false), "3x1x9x512"});
    FixtureDisk gap = uniformDisk(2, 8, 3, true);
    // Index 9 is cylinder 4, head 1. The cylinder count comes from the highest track, so the two
    // missing cylinders still count: 5x2x8x1024.
    gap.tracks[9] = fixtureTrack(4, 1, sectorRange(1, 8), 3);
    cases.push_back({"the highest track counts the cylinders", gap, "5x2x8x1024"});
    FixtureDisk huge = uniformDisk(1, 1, 0, true);
    // A size code with no length is shown as N and its number in the length place.
    huge.tracks[0][0].sizeCode = 200;
    cases.push_back({"a size code beyond any length", huge, "1x1x1xN200"});
    FixtureDisk none;
    cases.push_back({"no track", none, "-"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useImage(buildFixtureImage({c.disk}).bytes);
        const ProgramResult run = peek({imagePath()});
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(layoutOf(run.out), c.layout);
    }

    // A track whose first record header the file does not hold whole.
    const FixtureImage twoTracks = buildFixtureImage({uniformDisk(2, 4, 1, true)});
    Bytes cut = twoTracks.bytes;
    // The cut falls 10 bytes into track 1's first record header. That track cannot be read, and
    // the disk counts as mixed.
    cut.resize(twoTracks.disks[0].recordOffset(1, 0) + 10);
    useImage(cut);
    EXPECT_EQ(layoutOf(peek({imagePath()}).out), "mixed:2");
}

// Track 0: a deleted mark on one record and a status on two; track 1: the
// first two records single density.
FixtureDisk markedDisk() {
    FixtureDisk disk = uniformDisk(2, 4, 1, true);
    // A nonzero deleted mark counts in the deleted column. The nonzero statuses on records 2 and 3
    // make the status count 2.
    disk.tracks[0][1].deletedMark = 0x10;
    disk.tracks[0][2].status = 0xB0;
    disk.tracks[0][3].status = 0xA0;
    disk.tracks[1][0].density = kSingleDensity;
    disk.tracks[1][1].density = kSingleDensity;
    return disk;
}

TEST_F(ImgpeekTest, TheTrackListCountsDeletedMarksAndStatusesAndShowsTheDensity) {
    FixtureDisk disk = markedDisk();
    // Adds index 2 (cylinder 1, head 0) with every record FM.
    disk.tracks[2] = singleDensity(fixtureTrack(1, 0, sectorRange(1, 4), 1));
    useImage(buildFixtureImage({disk}).bytes);
    const ProgramResult run = peek({imagePath(), "0"});
    EXPECT_EQ(run.exitStatus, 0);
    const std::vector<std::string> lines = linesOf(run.out);
    // Disk heading, disk line, track heading and the three tracks.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3], trackLine("    0    0     0        4     1      4", "1", "256", "MFM", "1", "2"));
    // Only two of four records are FM, so the density column says mixed.
    EXPECT_EQ(lines[4], trackLine("    1    0     1        4     1      4", "1", "256", "mixed", "0", "0"));
    EXPECT_EQ(lines[5], trackLine("    2    1     0        4     1      4", "1", "256", "FM", "0", "0"));
}

// The whole document of a small disk, written out: field names, numbers as
// numbers, the name's escapes, null where a column shows "-".
TEST_F(ImgpeekTest, JsonListingsHoldTheColumnsAndEveryRecord) {
    FixtureDisk disk;
    // Length 6 keeps the control byte. In the output the quote is JSON-escaped, and the backslash
    // and control byte become \x5C and \x01, whose backslashes are then escaped again.
    disk.name = std::string("A\"B\\C\x01", 6);
    disk.mediaCode = 0x20;
    disk.tracks[0] = {{0, 0, 1, 0, 2, 128, 0, kSingleDensity, 0x10, 0}, {0, 0, 2, 0, 2, 128, 0, kSingleDensity, 0, 0xB0}};
    // A negative entry at index 3 still lists that track, with null columns and the "range" mark.
    disk.entryOverrides[3] = -16;
    const Bytes bytes = useImage(buildFixtureImage({disk}).bytes);
    const std::string size = std::to_string(bytes.size());
    // mediaCode 0x20 shows as media 32, named 2HD. "fs" is null where the columns would show "-".
    const std::string diskObject = "{\"disk\":0,\"media\":32,\"mediaName\":\"2HD\",\"protect\":false,\"size\":" + size +
                                   ",\"tracks\":1,\"marks\":[],\"layout\":\"1x1x2x128+fm\",\"fs\":null,"
                                   "\"name\":\"A\\\"B\\\\x5CC\\\\x01\"}";

    ProgramResult run = peek({"--json", imagePath()});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "{\"disks\":[" + diskObject + "],\"soundDisks\":1}\n");

    // With a disk number, the document holds that disk's object and a "tracks" array with each
    // record as a sector object.
    run = peek({"--json", imagePath(), "0"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "{\"disk\":" + diskObject +
                  ",\"tracks\":[{\"track\":0,\"cylinder\":0,\"head\":0,\"records\":2,\"lowR\":1,\"highR\":2,"
                  "\"sizeCodes\":[0],\"lengths\":[128],\"density\":\"FM\",\"deleted\":1,\"status\":1,\"marks\":[],"
                  "\"sectors\":[{\"c\":0,\"h\":0,\"r\":1,\"n\":0,\"density\":\"FM\",\"deleted\":true,\"status\":0,"
                  "\"length\":128},{\"c\":0,\"h\":0,\"r\":2,\"n\":0,\"density\":\"FM\",\"deleted\":false,"
                  "\"status\":176,\"length\":128}]},"
                  "{\"track\":3,\"cylinder\":1,\"head\":1,\"records\":null,\"lowR\":null,\"highR\":null,"
                  "\"sizeCodes\":[],\"lengths\":[],\"density\":null,\"deleted\":null,\"status\":null,"
                  "\"marks\":[\"range\"],\"sectors\":[]}]}\n");
}

TEST_F(ImgpeekTest, TheSummaryIsOneLinePerDisk) {
    // 80 double-sided tracks of 16 sectors of code 1 give the 40x2x16x256 layout.
    FixtureDisk game = uniformDisk(80, 16, 1, true);
    game.name = "GAME \"1\"";
    FixtureDisk blank;
    blank.mediaCode = 0x20;
    Bytes bytes = buildFixtureImage({game, blank}).bytes;
    // Offset 0x1A of the first disk's header, the byte that makes disk 0 list as write-protected.
    bytes[0x1A] = 0x10;
    useImage(bytes);
    const ProgramResult run = peek({"--summary", imagePath()});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    // The blank disk is the 688-byte header alone, so disk 0's size is the file size minus 688.
    // Quotes in the name are shown as \x22.
    EXPECT_EQ(run.out, "0  \"GAME \\x221\\x22\"  40x2x16x256  -  " + std::to_string(bytes.size() - 688) +
                           "  write-protected\n"
                           "1  \"\"  -  -  688  writable\n");
    // With --json it is the disk list's document.
    EXPECT_EQ(peek({"--summary", "--json", imagePath()}).out, peek({"--json", imagePath()}).out);
}

TEST_F(ImgpeekTest, ListingOptionsBelongToTheListingForms) {
    mint({"2dbas"});
    const std::vector<std::vector<std::string>> refused = {
        {"--json", imagePath(), "0", "0", "1", "10", "out.bin"},
        {"--summary", imagePath(), "0"},
        {"--json", "--json", imagePath()},
        {"-s", imagePath()},
        {"-s", "--json", imagePath(), "0"},
        {"--jsn", imagePath()},
    };
    for (const std::vector<std::string>& arguments : refused) {
        // Several cases share a first argument, so the trace also names the argument count.
        SCOPED_TRACE(arguments.front() + " " + std::to_string(arguments.size()));
        const ProgramResult run = peek(arguments);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, kPeekUsage);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.bin")));
}

}  // namespace
