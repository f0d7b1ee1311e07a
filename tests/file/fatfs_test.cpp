// The FAT12 layer in process, on disks held in memory: FAT12 entries, 8.3
// names, detection (the DOS rows, a zeroed or damaged BPB), directories
// that grow, and the check on a table of crafted damages.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fatfs/check.h"
#include "fatfs/fat_table.h"
#include "fatfs/layout.h"
#include "fatfs/short_name.h"
#include "fatfs/volume.h"

namespace {

// A name with a number after it.
std::string numbered(const char* prefix, int number) {
    std::string name = prefix;
    name += std::to_string(number);
    return name;
}

using Bytes = std::vector<std::uint8_t>;

// A disk of uniform tracks held in memory; sectors can be made missing.
class MemoryDisk : public fatfs::DiskSectors {
public:
    // Always two heads. All sectors lie in one flat buffer filled with 0xE5, sized cylinders × 2 ×
    // sectors per track × sector length.
    MemoryDisk(int cylinders, int sectorsPerTrack, int sectorLength)
        : shape_{cylinders, 2, sectorsPerTrack, sectorLength},
          bytes_(static_cast<std::size_t>(cylinders) * 2 * sectorsPerTrack * sectorLength, 0xE5) {}

    fatfs::SectorState read(const fatfs::SectorPlace& place, std::span<std::uint8_t> bytes) override {
        const long at = offset(place);
        // Unknown places are tested before the size, so a missing sector reads Missing whatever
        // buffer size is asked for.
        if (at < 0 || missing.count(at) != 0) {
            return fatfs::SectorState::Missing;
        }
        // Any buffer whose length is not the disk's one sector length reads as OtherSize.
        if (bytes.size() != static_cast<std::size_t>(shape_.sectorLength)) {
            return fatfs::SectorState::OtherSize;
        }
        std::copy_n(bytes_.begin() + at, bytes.size(), bytes.begin());
        return fatfs::SectorState::Present;
    }
    bool write(const fatfs::SectorPlace& place, std::span<const std::uint8_t> bytes) override {
        const long at = offset(place);
        if (at < 0 || missing.count(at) != 0 || bytes.size() != static_cast<std::size_t>(shape_.sectorLength)) {
            return false;
        }
        std::copy(bytes.begin(), bytes.end(), bytes_.begin() + at);
        return true;
    }
    fatfs::DiskShape shape() override { return shape_; }

    // Logical sector s, numbered as DOS numbers them: record, then head, then cylinder.
    std::uint8_t* sector(int s) { return bytes_.data() + static_cast<std::size_t>(s) * shape_.sectorLength; }
    // Missing sectors are stored by byte offset, the same key that offset() gives for a place.
    void makeMissing(int s) { missing.insert(static_cast<long>(s) * shape_.sectorLength); }

private:
    // Returns -1 for a place outside the shape, heads 0–1 and records 1..sectorsPerTrack.
    // Otherwise it gives the byte offset of logical sector ((cylinder × 2 + head) ×
    // sectorsPerTrack + record − 1). For example, cylinder 1, head 0, record 1 with 8 sectors a
    // track is sector 16.
    long offset(const fatfs::SectorPlace& place) const {
        if (place.cylinder < 0 || place.cylinder >= shape_.cylinders || place.head < 0 || place.head > 1 ||
            place.record < 1 || place.record > shape_.sectorsPerTrack) {
            return -1;
        }
        return ((static_cast<long>(place.cylinder) * 2 + place.head) * shape_.sectorsPerTrack + place.record - 1) *
               shape_.sectorLength;
    }

    fatfs::DiskShape shape_;
    Bytes bytes_;
    std::set<long> missing;
};

// FAT12 packs entry n at byte n × 3 / 2. An even entry takes that byte plus the low nibble of the
// next. An odd entry takes the high nibble plus the next byte. Entries 4 (0xABC) and 5 (0x123)
// share bytes 6 to 8 as 0xBC, 0x3A, 0x12.
TEST(FatTableTest, TwoEntriesShareThreeBytesLowNibbleFirst) {
    Bytes fat(9, 0);
    fatfs::setFatEntry(fat, 0, 0xFF0);
    fatfs::setFatEntry(fat, 1, 0xFFF);
    fatfs::setFatEntry(fat, 2, 0x003);
    fatfs::setFatEntry(fat, 3, 0xFFF);
    fatfs::setFatEntry(fat, 4, 0xABC);
    fatfs::setFatEntry(fat, 5, 0x123);
    EXPECT_EQ(fat, (Bytes{0xF0, 0xFF, 0xFF, 0x03, 0xF0, 0xFF, 0xBC, 0x3A, 0x12}));
    EXPECT_EQ(fatfs::fatEntry(fat, 4), 0xABC);
    EXPECT_EQ(fatfs::fatEntry(fat, 5), 0x123);
    // Clearing entry 4 must change only its own nibble of the shared byte 7.
    fatfs::setFatEntry(fat, 4, 0);  // its neighbour keeps its nibble
    EXPECT_EQ(fatfs::fatEntry(fat, 5), 0x123);
}

// One case: the typed name, whether it fits 8.3, the 11 stored bytes, the case flags, and the name
// shownShortName gives back.
struct NameCase {
    const char* typed;
    bool fits;
    const char* stored;  // 11 bytes
    std::uint8_t caseBits;
    const char* shown;
};

// Flag 0x08 marks an all-lowercase base and 0x10 an all-lowercase extension. A mixed-case part
// gets no flag and is shown in upper case ("ReadMe.txt" comes back as "README.txt"). A two-byte
// character must fit whole, and its trail byte is never read as a backslash or a letter.
TEST(ShortNameTest, NamesAreStoredAsEightDotThreeOrRefused) {
    const NameCase cases[] = {
        {"README.TXT", true, "README  TXT", 0x00, "README.TXT"},
        {"readme.txt", true, "README  TXT", 0x18, "readme.txt"},
        {"ReadMe.txt", true, "README  TXT", 0x10, "README.txt"},
        {"a", true, "A          ", 0x08, "a"},
        {"ABCDEFGH.ABC", true, "ABCDEFGHABC", 0x00, "ABCDEFGH.ABC"},
        {"1-_!~.$$$", true, "1-_!~   $$$", 0x00, "1-_!~.$$$"},
        {"\x93\xFA\x96\x7B\x8C\xEA.TXT", true, "\x93\xFA\x96\x7B\x8C\xEA  TXT", 0x00, "\x93\xFA\x96\x7B\x8C\xEA.TXT"},
        // A trail byte is no backslash and no lower-case letter.
        {"\x95\x5C", true, "\x95\x5C         ", 0x00, "\x95\x5C"},
        {"\x88\x61x", true, "\x88\x61X        ", 0x08, "\x88\x61x"},
        // A first byte 0xE5 is stored as 0x05.
        {"\xE5\x41.a", true, "\x05\x41      A  ", 0x10, "\xE5\x41.a"},
        {"\xB1\xB2\xB3", true, "\xB1\xB2\xB3        ", 0x00, "\xB1\xB2\xB3"},
        {"ABCDEFGHI", false, "", 0, ""},
        {"A.ABCD", false, "", 0, ""},
        {"A.B.C", false, "", 0, ""},
        {"", false, "", 0, ""},
        {".", false, "", 0, ""},
        {"..", false, "", 0, ""},
        {".X", false, "", 0, ""},
        {"A.", false, "", 0, ""},
        {"A B", false, "", 0, ""},
        {"A*", false, "", 0, ""},
        {"A+B", false, "", 0, ""},
        {"A\\B", false, "", 0, ""},
        {"A\x01", false, "", 0, ""},
        {"ABCDEFG\x93\xFA", false, "", 0, ""},  // the character would be cut
        {"ABC\x93", false, "", 0, ""},          // a lead byte without its trail
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.typed);
        fatfs::ShortName name;
        ASSERT_EQ(fatfs::makeShortName(c.typed, name), c.fits);
        if (!c.fits) {
            continue;
        }
        EXPECT_EQ(std::string(name.stored.begin(), name.stored.end()), std::string(c.stored, 11));
        EXPECT_EQ(name.caseBits, c.caseBits);
        // shownShortName reads a 32-byte directory entry: the stored name in bytes 0–10 and the
        // case flags in byte 12.
        std::uint8_t entry[32] = {};
        std::copy(name.stored.begin(), name.stored.end(), entry);
        entry[12] = name.caseBits;
        EXPECT_EQ(fatfs::shownShortName(entry), c.shown);
    }
}

struct Row {
    int cylinders;
    int sectorsPerTrack;
    int sectorLength;
    const char* name;
    int clusters;
};

// The DOS rows: a fresh file system on each shape is found again with its
// name, and its numbers are the row's.
const Row kRows[] = {
    {77, 8, 1024, "fat12-1232k", 1221}, {80, 8, 512, "fat12-640k", 634},   {80, 9, 512, "fat12-720k", 713},
    {80, 15, 512, "fat12-1200k", 2371}, {80, 18, 512, "fat12-1440k", 2847},
};

// Builds a layout from the disk's shape and its preset BPB. The EXPECT does not stop the test, so
// a missing preset leaves the BPB default instead of being dereferenced.
fatfs::Layout freshLayout(MemoryDisk& disk) {
    fatfs::Layout layout;
    layout.shape = disk.shape();
    layout.preset = fatfs::presetForShape(layout.shape);
    EXPECT_NE(layout.preset, nullptr);
    if (layout.preset != nullptr) {
        layout.bpb = layout.preset->bpb;
    }
    return layout;
}

TEST(FatDetectionTest, EachRowIsFoundWithItsName) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        MemoryDisk disk(row.cylinders, row.sectorsPerTrack, row.sectorLength);
        // A disk filled with 0xE5 must give no name, so the name found after formatting comes from
        // what makeFileSystem wrote.
        EXPECT_EQ(fatfs::fat12LayoutName(disk), nullptr);  // 0xE5 everywhere: no file system
        ASSERT_TRUE(fatfs::makeFileSystem(disk, freshLayout(disk)));
        ASSERT_NE(fatfs::fat12LayoutName(disk), nullptr);
        EXPECT_STREQ(fatfs::fat12LayoutName(disk), row.name);
        const auto layout = fatfs::detectLayout(disk);
        ASSERT_TRUE(layout.has_value());
        EXPECT_EQ(layout->source, fatfs::BpbSource::BootSector);
        EXPECT_EQ(layout->clusterCount(), row.clusters);
        const std::uint8_t* boot = disk.sector(0);
        // The boot sector must start with a short jump and a NOP, carry the 8-byte name at offsets
        // 3–10, and end with the 0x55 0xAA signature at 510.
        EXPECT_EQ(boot[0], 0xEB);
        EXPECT_EQ(boot[1], 0x3C);
        EXPECT_EQ(boot[2], 0x90);
        EXPECT_EQ(std::string(boot + 3, boot + 11), "IMGTOOLS");
        EXPECT_EQ(boot[510], 0x55);
        EXPECT_EQ(boot[511], 0xAA);
    }
}

// Each damage makes one field of the boot sector's BPB impossible. These are the standard BPB
// offsets: 11–12 bytes per sector, 13 sectors per cluster, 14 reserved, 16 FAT count, 17 root
// entries, 19–20 total sectors, 22 sectors per FAT. Detection must then fall back to the row for
// the disk's shape.
TEST(FatDetectionTest, ZeroedOrDamagedBpbTakesTheRowOfTheShapeAndMediaByte) {
    struct Damage {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
    };
    const Damage damages[] = {
        {"bytes per sector 512 on 1024-byte sectors", 12, 0x02},
        {"no sectors per cluster", 13, 0},
        {"three sectors per cluster", 13, 3},
        {"no reserved sectors", 14, 0},
        {"no FAT", 16, 0},
        {"no root entries", 17, 0},
        {"no sectors per FAT", 22, 0},
        {"more sectors than the disk", 20, 0x10},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        MemoryDisk disk(77, 8, 1024);
        ASSERT_TRUE(fatfs::makeFileSystem(disk, freshLayout(disk)));
        disk.sector(0)[damage.offset] = damage.value;
        const auto layout = fatfs::detectLayout(disk);
        ASSERT_TRUE(layout.has_value());
        // With the fallback, the 1232K row gives 192 root entries and 2 sectors a FAT.
        EXPECT_EQ(layout->source, fatfs::BpbSource::ShapeRow);
        EXPECT_EQ(layout->bpb.rootEntries, 192);
        EXPECT_EQ(layout->bpb.sectorsPerFat, 2);
    }
    MemoryDisk zeroed(77, 8, 1024);
    ASSERT_TRUE(fatfs::makeFileSystem(zeroed, freshLayout(zeroed)));
    // A fully zeroed boot sector still leaves a name: the shape alone picks the row.
    std::fill(zeroed.sector(0), zeroed.sector(0) + 1024, 0);
    EXPECT_STREQ(fatfs::fat12LayoutName(zeroed), "fat12-1232k");
    // The first FAT sector's first byte is the media byte. A value belonging to another row means
    // the shape row no longer applies, so nothing is detected.
    zeroed.sector(1)[0] = 0xF9;  // a media byte of another row
    EXPECT_FALSE(fatfs::detectLayout(zeroed).has_value());
    zeroed.sector(1)[0] = 0xFE;
    // With the right media byte restored but the first FAT sector unreadable, the media byte
    // cannot be confirmed, so detection fails again.
    zeroed.makeMissing(1);  // the first FAT sector
    EXPECT_FALSE(fatfs::detectLayout(zeroed).has_value());
}

// Builds a path part whose two name fields are the same text.
fatfs::PathPart part(const std::string& name) { return {name, name}; }

fatfs::ShortName shortName(const std::string& name) {
    fatfs::ShortName made;
    EXPECT_TRUE(fatfs::makeShortName(name, made)) << name;
    return made;
}

// i × 7 alone would repeat every 256 bytes, so every 1024-byte cluster would be the same. The i /
// 251 term shifts each cluster by 4 or 5, so a cluster read from the wrong place does not match.
Bytes pattern(std::size_t length) {
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }
    return bytes;
}

// A 1232K disk (1024-byte sectors, a cluster a sector: data from sector 11,
// cluster n at sector n + 9) holding A (3000 bytes: clusters 2-4), B (1000
// bytes: 5), directory D (6) and in it C (2000 bytes: 7-8).
class FatVolumeTest : public ::testing::Test {
public:
    // Layout of the 1232K disk: boot sector 0, FAT copies at 1–2 and 3–4, then 192 root entries of
    // 32 bytes filling sectors 5–10.
    static constexpr int kFatSector = 1;
    static constexpr int kSecondFatSector = 3;
    static constexpr int kRootSector = 5;

    // Builds A, B, D and C as the fixture describes. Adding C needs D's directory read from
    // cluster 6, where makeDirectory put it. The flush and reload then make the tests start from
    // what is stored on disk, checked clean.
    void SetUp() override {
        ASSERT_TRUE(fatfs::makeFileSystem(disk, freshLayout(disk)));
        load();
        fatfs::Directory root;
        fatfs::SectorFault fault;
        ASSERT_TRUE(volume.readDirectory(0, root, fault));
        // DOS packing: the date holds years, month and day in bits 9–15, 5–8 and 0–4. The time
        // holds hours, minutes and two-second units in bits 11–15, 5–10 and 0–4.
        const fatfs::DosStamp stamp{(46 << 9) | (12 << 5) | 13, (10 << 11) | (20 << 5) | 15};
        ASSERT_EQ(volume.addFile(root, shortName("A"), pattern(3000), stamp), fatfs::ChangeOutcome::Done);
        ASSERT_EQ(volume.addFile(root, shortName("B"), pattern(1000), stamp), fatfs::ChangeOutcome::Done);
        ASSERT_EQ(volume.makeDirectory(root, shortName("D"), stamp), fatfs::ChangeOutcome::Done);
        fatfs::Directory d;
        ASSERT_TRUE(volume.readDirectory(6, d, fault));
        ASSERT_EQ(volume.addFile(d, shortName("C"), pattern(2000), stamp), fatfs::ChangeOutcome::Done);
        ASSERT_TRUE(volume.flush());
        load();
        ASSERT_TRUE(fatfs::checkVolume(volume).empty());
    }

    void load() {
        const auto layout = fatfs::detectLayout(disk);
        ASSERT_TRUE(layout.has_value());
        ASSERT_TRUE(volume.load(disk, *layout));
    }

    // Sets a FAT entry in both copies, as a damaged disk would hold it.
    void setEntry(int cluster, int value) {
        // Both copies are read as 2048 bytes (two sectors), changed and written back, so the
        // copies agree and only the crafted link shows in the check.
        for (const int first : {kFatSector, kSecondFatSector}) {
            Bytes fat(disk.sector(first), disk.sector(first) + 2048);
            fatfs::setFatEntry(fat, cluster, value);
            std::copy(fat.begin(), fat.end(), disk.sector(first));
        }
    }

    // Slots are 32 bytes. Byte 11 is the attribute, 26–27 the first cluster and 28–31 the size,
    // little-endian.
    std::uint8_t* rootSlot(int index) { return disk.sector(kRootSector) + index * 32; }

    MemoryDisk disk{77, 8, 1024};
    fatfs::Volume volume;
};

TEST_F(FatVolumeTest, FilesLieInTheirClustersAndReadBack) {
    EXPECT_EQ(rootSlot(0)[26], 2);
    EXPECT_EQ(rootSlot(1)[26], 5);
    EXPECT_EQ(rootSlot(2)[26], 6);
    // 0x10 marks D as a directory.
    EXPECT_EQ(rootSlot(2)[11], 0x10);
    // A's bytes in clusters 2, 3 and 4 (sectors 11-13), the rest of 13 zero.
    const Bytes a = pattern(3000);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), disk.sector(11)));
    // 3000 bytes use 952 bytes of cluster 4 (sector 13). The rest of that sector must be zero, not
    // left at the disk's 0xE5.
    EXPECT_EQ(disk.sector(13)[3000 - 2048], 0);
    // D's "." and "..".
    EXPECT_EQ(std::string(disk.sector(15), disk.sector(15) + 11), ".          ");
    // D lives in cluster 6, sector 15. "." points at 6 and ".." at 0, because D's parent is the
    // root.
    EXPECT_EQ(disk.sector(15)[26], 6);
    EXPECT_EQ(std::string(disk.sector(15) + 32, disk.sector(15) + 43), "..         ");
    EXPECT_EQ(disk.sector(15)[32 + 26], 0);
    fatfs::Directory root;
    fatfs::SectorFault fault;
    ASSERT_TRUE(volume.readDirectory(0, root, fault));
    fatfs::Entry entry;
    // Searching with the lower-case "a" finds the entry stored as "A".
    ASSERT_TRUE(volume.find(root, part("a"), entry));
    Bytes read;
    ASSERT_TRUE(volume.readFile(entry, volume.chain(entry.firstCluster()), read, fault));
    EXPECT_EQ(read, a);
    EXPECT_EQ(entry.date(), (46 << 9) | (12 << 5) | 13);
    EXPECT_EQ(entry.time(), (10 << 11) | (20 << 5) | 15);
}

TEST_F(FatVolumeTest, ASubdirectoryGrowsByAClusterAndTheRootDoesNot) {
    fatfs::Directory d;
    fatfs::SectorFault fault;
    ASSERT_TRUE(volume.readDirectory(6, d, fault));
    // 32 entries a cluster: ".", "..", C, and 29 more fill it; the next one takes a new cluster.
    for (int i = 0; i < 30; ++i) {
        // 30 more entries: the 30th no longer fits in the 32 slots of cluster 6 and takes the next
        // free cluster, 9, after C's 7 and 8.
        ASSERT_EQ(volume.addFile(d, shortName(numbered("F", i)), {}, {}), fatfs::ChangeOutcome::Done);
    }
    EXPECT_EQ(volume.chain(6).clusters, (std::vector<int>{6, 9}));
    EXPECT_EQ(d.slots(), 64U);
    fatfs::Directory root;
    ASSERT_TRUE(volume.readDirectory(0, root, fault));
    // The root already holds A, B and D. Adding 3 through 191 fills its fixed 192 slots, and the
    // root never grows, so the next add is refused.
    for (int i = 3; i < 192; ++i) {
        ASSERT_EQ(volume.addFile(root, shortName(numbered("R", i)), {}, {}), fatfs::ChangeOutcome::Done);
    }
    EXPECT_EQ(volume.addFile(root, shortName("FULL"), {}, {}), fatfs::ChangeOutcome::DirectoryFull);
    ASSERT_TRUE(volume.flush());
    load();
    EXPECT_TRUE(fatfs::checkVolume(volume).empty());
}

TEST_F(FatVolumeTest, AFileLargerThanTheFreeClustersIsRefused) {
    fatfs::Directory root;
    fatfs::SectorFault fault;
    ASSERT_TRUE(volume.readDirectory(0, root, fault));
    const int free = volume.freeClusters();
    // Clusters 2 to 8 are in use, so 7 of the 1221 are taken.
    EXPECT_EQ(free, 1221 - 7);
    // One byte beyond free × 1024 needs one more cluster than is left. The refusal must leave the
    // free count as it was.
    EXPECT_EQ(volume.addFile(root, shortName("BIG"), Bytes(static_cast<std::size_t>(free) * 1024 + 1), {}),
              fatfs::ChangeOutcome::DiskFull);
    EXPECT_EQ(volume.freeClusters(), free);
    EXPECT_EQ(volume.addFile(root, shortName("BIG"), Bytes(static_cast<std::size_t>(free) * 1024), {}),
              fatfs::ChangeOutcome::Done);
    EXPECT_EQ(volume.freeClusters(), 0);
}

struct Expected {
    fatfs::ProblemKind kind;
    const char* path;
    int cluster;
    int value;
    std::int64_t size;
    const char* other;
};

// The sizes are asserted first, so indexing both vectors below stays in range.
void expectProblems(const std::vector<fatfs::Problem>& problems, const std::vector<Expected>& expected) {
    ASSERT_EQ(problems.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(problems[i].kind, expected[i].kind);
        EXPECT_EQ(problems[i].path, expected[i].path);
        EXPECT_EQ(problems[i].cluster, expected[i].cluster);
        EXPECT_EQ(problems[i].value, expected[i].value);
        EXPECT_EQ(problems[i].size, expected[i].size);
        EXPECT_EQ(problems[i].other, expected[i].other);
    }
}

using fatfs::ProblemKind;

TEST_F(FatVolumeTest, CheckReportsEachCraftedDamageExactly) {
    struct Case {
        const char* what;
        void (*damage)(FatVolumeTest&);
        std::vector<Expected> expected;
    };
    // Reading the cases: B's 5 → 3 runs into A's 3 and 4, and its 3072-byte chain outgrows its
    // 1000 bytes. 0xFF0 is a reserved value and 1223 is past the last cluster, 1222. Both cut A
    // off and leave the rest lost. A link to 0 (free) or 0xFF7 ends a chain without an end mark.
    // Size bytes 0x1388 make 5000 and 0x0400 makes 1024, against A's 3072-byte chain.
    const Case cases[] = {
        {"A's last cluster links back to its first",
         [](FatVolumeTest& t) { t.setEntry(4, 2); },
         {{ProblemKind::Loop, "/A", 4, 2, 0, ""}}},
        {"A's last cluster links to itself",
         [](FatVolumeTest& t) { t.setEntry(4, 4); },
         {{ProblemKind::Loop, "/A", 4, 4, 0, ""}}},
        {"B's cluster links into A's chain",
         [](FatVolumeTest& t) { t.setEntry(5, 3); },
         {{ProblemKind::CrossLink, "/B", 3, 0, 0, "/A"},
          {ProblemKind::CrossLink, "/B", 4, 0, 0, "/A"},
          {ProblemKind::ChainBeyondSize, "/B", 0, 3072, 1000, ""}}},
        {"a link to a reserved value",
         [](FatVolumeTest& t) { t.setEntry(3, 0xFF0); },
         {{ProblemKind::LinkOutOfRange, "/A", 3, 0xFF0, 0, ""}, {ProblemKind::LostCluster, "", 4, 0xFFF, 0, ""}}},
        {"a link past the last cluster",
         [](FatVolumeTest& t) { t.setEntry(2, 1223); },
         {{ProblemKind::LinkOutOfRange, "/A", 2, 1223, 0, ""},
          {ProblemKind::LostCluster, "", 3, 4, 0, ""},
          {ProblemKind::LostCluster, "", 4, 0xFFF, 0, ""}}},
        {"a chain into a free cluster",
         [](FatVolumeTest& t) { t.setEntry(3, 0); },
         {{ProblemKind::Unterminated, "/A", 3, 0, 0, ""}, {ProblemKind::LostCluster, "", 4, 0xFFF, 0, ""}}},
        {"a chain into a bad cluster",
         [](FatVolumeTest& t) { t.setEntry(5, 0xFF7); },
         {{ProblemKind::Unterminated, "/B", 5, 0xFF7, 0, ""}}},
        {"a size longer than the chain",
         [](FatVolumeTest& t) { t.rootSlot(0)[28] = 0x88; t.rootSlot(0)[29] = 0x13; },  // 5000
         {{ProblemKind::SizeBeyondChain, "/A", 0, 3072, 5000, ""}}},
        {"a chain longer than the size",
         [](FatVolumeTest& t) { t.rootSlot(0)[28] = 0x00; t.rootSlot(0)[29] = 0x04; },  // 1024
         {{ProblemKind::ChainBeyondSize, "/A", 0, 3072, 1024, ""}}},
        {"a first cluster past the last",
         [](FatVolumeTest& t) { t.rootSlot(1)[26] = 0x88; t.rootSlot(1)[27] = 0x13; },  // 5000
         {{ProblemKind::FirstOutOfRange, "/B", -1, 5000, 0, ""}, {ProblemKind::LostCluster, "", 5, 0xFFF, 0, ""}}},
        {"the FAT copies differ",
         [](FatVolumeTest& t) { t.disk.sector(kSecondFatSector)[10 * 3 / 2] = 0x77; },
         {{ProblemKind::FatCopyDiffers, "", 10, 0, 0, ""}}},
        {"a cluster in use by no entry",
         [](FatVolumeTest& t) { t.setEntry(100, 0xFFF); },
         {{ProblemKind::LostCluster, "", 100, 0xFFF, 0, ""}}},
        {"a subdirectory that points at its own directory",
         [](FatVolumeTest& t) {
             // Slot 3 of D's cluster gets a directory entry named SELF whose first cluster is 6, D
             // itself, so walking it would enter D again.
             std::uint8_t* slot = t.disk.sector(15) + 3 * 32;  // after ".", ".." and C
             std::copy_n("SELF       ", 11, slot);
             slot[11] = 0x10;
             slot[26] = 6;
         },
         {{ProblemKind::DirectoryLoop, "/D/SELF", 6, 0, 0, ""}}},
    };
    // The whole disk is copied once, and restored before each case, so each damage starts from the
    // same clean volume.
    const Bytes pristine(disk.sector(0), disk.sector(0) + 1232 * 1024);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::copy(pristine.begin(), pristine.end(), disk.sector(0));
        c.damage(*this);
        // The volume must be loaded again from the damaged disk, or the check would see the old
        // state.
        load();
        const std::vector<fatfs::Problem> problems = fatfs::checkVolume(volume);
        expectProblems(problems, c.expected);
        // Byte 15 of the second copy holds entry 10's low byte, so copy index 1 is reported at
        // cluster 10.
        if (c.expected[0].kind == ProblemKind::FatCopyDiffers) {
            EXPECT_EQ(problems[0].copy, 1);
        }
    }
}

TEST_F(FatVolumeTest, AMissingSectorIsNamedWithItsFile) {
    // Cluster n is at sector n + 9, so C's cluster 7 is sector 16.
    disk.makeMissing(7 + 9);  // C's first cluster
    load();
    const std::vector<fatfs::Problem> problems = fatfs::checkVolume(volume);
    ASSERT_EQ(problems.size(), 1U);
    EXPECT_EQ(problems[0].kind, ProblemKind::SectorMissing);
    EXPECT_EQ(problems[0].path, "/D/C");
    // Sector 16: cylinder 1, head 0, record 1.
    EXPECT_EQ(problems[0].place.cylinder, 1);
    EXPECT_EQ(problems[0].place.head, 0);
    EXPECT_EQ(problems[0].place.record, 1);
}

// Cluster n links to n − 1 and 2 links to 1222, so every cluster from 2 to 1222 lies on one loop.
TEST_F(FatVolumeTest, EveryChainOfAFatOfLoopsEnds) {
    // Each cluster links to the one before it, and cluster 2 to the last: one long loop.
    for (int cluster = 2; cluster <= 1222; ++cluster) {
        setEntry(cluster, cluster == 2 ? 1222 : cluster - 1);
    }
    load();
    const fatfs::Chain chain = volume.chain(1222);
    EXPECT_EQ(chain.problem, fatfs::ChainProblem::Loop);
    // The walk from 1222 visits all 1221 clusters once and stops when 1222 comes round again.
    EXPECT_EQ(chain.clusters.size(), 1221U);
    EXPECT_FALSE(fatfs::checkVolume(volume).empty());
}

TEST_F(FatVolumeTest, RemovingAFileTakesItsLongNameAndFreesItsClusters) {
    // A long name piece for B, as a writer of long names stores it before the short entry.
    fatfs::Directory root;
    fatfs::SectorFault fault;
    ASSERT_TRUE(volume.readDirectory(0, root, fault));
    // Slot 1 is copied to slot 4 and then marked deleted (0xE5), which leaves slot 3 free for the
    // long-name piece before it.
    std::copy(root.slot(1), root.slot(1) + 32, root.slot(4));  // B moves to slot 4
    std::uint8_t* piece = root.slot(3);
    std::fill(piece, piece + 32, 0xFF);
    // 0x41 is sequence number 1 with the last-piece flag, so one piece holds the whole long name.
    piece[0] = 0x41;
    const char16_t units[] = u"Bee.data";
    // The piece holds 13 UTF-16 units at the standard offsets. The 8 units of "Bee.data" come
    // first, then a 0 terminator, then 0xFFFF padding.
    for (std::size_t i = 0; i < 13; ++i) {
        static constexpr std::size_t kOffsets[] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
        const std::uint16_t unit = i < 8 ? static_cast<std::uint16_t>(units[i]) : i == 8 ? 0 : 0xFFFF;
        piece[kOffsets[i]] = static_cast<std::uint8_t>(unit & 0xFF);
        piece[kOffsets[i] + 1] = static_cast<std::uint8_t>(unit >> 8);
    }
    // Attribute 0x0F marks a long-name piece. Byte 13 must equal the checksum of the short entry
    // it belongs to, here slot 4. Bytes 26–27 must be zero.
    piece[11] = 0x0F;
    piece[12] = 0;
    piece[13] = fatfs::shortNameChecksum(root.slot(4));
    piece[26] = 0;
    piece[27] = 0;
    root.slot(1)[0] = 0xE5;
    // Written and read back so the volume parses the crafted slots.
    ASSERT_TRUE(volume.writeDirectory(root));
    ASSERT_TRUE(volume.readDirectory(0, root, fault));
    fatfs::Entry entry;
    // The long name "Bee.data" is found by the upper-case "BEE.DATA". The entry spans slots 3 to
    // 4.
    ASSERT_TRUE(volume.find(root, part("BEE.DATA"), entry));
    EXPECT_EQ(entry.longName, "Bee.data");
    EXPECT_EQ(entry.firstSlot, 3U);
    EXPECT_EQ(entry.slot, 4U);
    ASSERT_TRUE(volume.removeEntry(root, entry));
    // The test expects both slots marked deleted on disk already, before the flush. B's cluster 5
    // is free in the volume's FAT.
    EXPECT_EQ(disk.sector(kRootSector)[3 * 32], 0xE5);
    EXPECT_EQ(disk.sector(kRootSector)[4 * 32], 0xE5);
    EXPECT_EQ(volume.fat(5), 0);
    ASSERT_TRUE(volume.flush());
    load();
    EXPECT_TRUE(fatfs::checkVolume(volume).empty());
}

}  // namespace
