// The file-system layer in process, on a disk held in memory: where
// clusters lie, the allocation order, chains, the check of crafted damage,
// and the changes.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "basicfs/check.h"
#include "basicfs/layout.h"
#include "basicfs/volume.h"

namespace {

using basicfs::Layout;
using basicfs::ProblemKind;
using basicfs::SectorBytes;
using basicfs::SectorPlace;
using basicfs::SectorState;

// A disk of one layout's shape in memory; sectors can be taken away or
// given another size.
class MemoryDisk : public basicfs::SectorStore {
public:
    // Every cylinder, head and record from 1 to sectorsPerTrack gets a sector filled with 0xE5.
    // The detection tests rely on such a disk showing no file system.
    explicit MemoryDisk(const Layout& layout) : layout_(layout) {
        for (int c = 0; c < layout.cylinders; ++c) {
            for (int h = 0; h < layout.heads; ++h) {
                for (int r = 1; r <= layout.sectorsPerTrack; ++r) {
                    SectorBytes bytes{};
                    bytes.fill(0xE5);
                    sectors_[{c, h, r}] = bytes;
                }
            }
        }
    }

    // A resized sector is tested before presence, so it reports OtherSize even though its bytes
    // still sit in the map. Failed reads are counted too.
    SectorState read(const SectorPlace& place, SectorBytes& bytes) override {
        ++reads;
        const auto key = std::make_tuple(place.cylinder, place.head, place.record);
        if (otherSize_.count(key) != 0) {
            return SectorState::OtherSize;
        }
        const auto found = sectors_.find(key);
        if (found == sectors_.end()) {
            return SectorState::Missing;
        }
        bytes = found->second;
        return SectorState::Present;
    }
    // A sector that was removed or resized refuses the write and keeps its old contents.
    bool write(const SectorPlace& place, const SectorBytes& bytes) override {
        const auto key = std::make_tuple(place.cylinder, place.head, place.record);
        const auto found = sectors_.find(key);
        if (found == sectors_.end() || otherSize_.count(key) != 0) {
            return false;
        }
        found->second = bytes;
        return true;
    }
    // Asking past the last cylinder or head gives the default-constructed shape.
    basicfs::TrackShape trackShape(int cylinder, int head) override {
        if (cylinder >= layout_.cylinders || head >= layout_.heads) {
            return {};
        }
        // On layouts flagged fmFirstTrack only cylinder 0, head 0 differs, with 0 in the third
        // field where every other track has 1.
        const bool fm = layout_.fmFirstTrack && cylinder == 0 && head == 0;
        return {true, layout_.sectorsPerTrack, fm ? 0 : 1};
    }

    // std::map's operator[] creates a zero-filled sector if the place is absent, so tests can also
    // write where no sector was.
    SectorBytes& at(const SectorPlace& place) { return sectors_[{place.cylinder, place.head, place.record}]; }
    // A removed sector reads as Missing, and writes to it fail.
    void remove(const SectorPlace& place) { sectors_.erase({place.cylinder, place.head, place.record}); }
    // Only the place is marked. Its bytes stay in the map, but read and write treat it as being of
    // another size.
    void resize(const SectorPlace& place) { otherSize_.insert({place.cylinder, place.head, place.record}); }

    // Counts read calls, failed ones included, so a test can bound how often a walk touches the
    // disk.
    long reads = 0;

private:
    // A reference: the layout must outlive the disk. Both FreshDisk and the tests use entries of
    // basicfs::layouts().
    const Layout& layout_;
    std::map<std::tuple<int, int, int>, SectorBytes> sectors_;
    std::set<std::tuple<int, int, int>> otherSize_;
};

// Returns the layout whose name matches exactly, comparing by content.
const Layout& layoutNamed(const std::string& name) {
    for (const Layout& layout : basicfs::layouts()) {
        if (name == layout.name) {
            return layout;
        }
    }
    // An unknown name records a failure that does not stop the test and falls back to the first
    // layout, so the caller still gets a valid reference.
    ADD_FAILURE() << "no layout " << name;
    return basicfs::layouts()[0];
}

struct ClusterCase {
    const char* layout;
    int cluster;
    SectorPlace first;
};

// Each case traces one cluster's first sector. On basic-2d the expectations fit two 8-sector
// clusters a track, tracks taken head by head within a cylinder: cluster 75 is track 37, so
// cylinder 18, head 1, and odd clusters start at record 9. basic-2dd and basic-2hd place one
// cluster a track (81 is cylinder 40, head 1), and the single-head layouts run cylinder by
// cylinder (basic-1d 37 is cylinder 18, record 9).
TEST(BasicLayoutTest, ClustersMapToTheirTracksAndRecords) {
    const ClusterCase cases[] = {
        {"basic-2d", 72, {18, 0, 1}},  {"basic-2d", 75, {18, 1, 9}},  {"basic-2d", 1, {0, 0, 9}},
        {"basic-2d", 159, {39, 1, 9}}, {"basic-2dd", 80, {40, 0, 1}}, {"basic-2dd", 81, {40, 1, 1}},
        {"basic-2hd", 70, {35, 0, 1}}, {"basic-2hd", 153, {76, 1, 1}}, {"basic-1d", 36, {18, 0, 1}},
        {"basic-1d", 37, {18, 0, 9}},  {"basic-1dd", 75, {37, 0, 9}},
    };
    for (const ClusterCase& c : cases) {
        const SectorPlace place = layoutNamed(c.layout).clusterSector(c.cluster, 0);
        EXPECT_EQ(std::make_tuple(place.cylinder, place.head, place.record),
                  std::make_tuple(c.first.cylinder, c.first.head, c.first.record))
            << c.layout << " cluster " << c.cluster;
    }
}

// On basic-2d clusters 74 and 75 form the system track (cylinder 18, head 1, by the mapping
// above). Allocation starts beside it and moves outward a track pair at a time, alternating sides:
// 72, 73, then 76, 77, then 70, 71.
TEST(BasicLayoutTest, SystemClustersAndAllocationOrder) {
    const Layout& twoD = layoutNamed("basic-2d");
    EXPECT_TRUE(twoD.isSystemCluster(74));
    EXPECT_TRUE(twoD.isSystemCluster(75));
    EXPECT_FALSE(twoD.isSystemCluster(73));
    const std::vector<int> order = twoD.allocationOrder();
    ASSERT_EQ(order.size(), 158U);  // every cluster but the system track's two
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 8), (std::vector<int>{72, 73, 76, 77, 70, 71, 78, 79}));
    // For basic-2hd, where one cluster fills a track, allocation begins at 69 and goes on at 71,
    // passing over 70.
    EXPECT_EQ(layoutNamed("basic-2hd").allocationOrder().front(), 69);
    EXPECT_EQ(layoutNamed("basic-2hd").allocationOrder()[1], 71);
}

// A fresh file system on a memory disk of the layout.
struct FreshDisk {
    // layout is declared before disk, so it is bound first and disk is built on it. The volume is
    // loaded only after makeFileSystem has written the fresh system.
    explicit FreshDisk(const char* name, basicfs::Family family = basicfs::Family::N88)
        : layout(layoutNamed(name)), disk(layout) {
        EXPECT_TRUE(basicfs::makeFileSystem(disk, layout, family));
        EXPECT_TRUE(volume.load(disk, layout));
    }

    // Adds a file of `sectors` sectors of `fill` bytes.
    void add(const std::string& name, int sectors, std::uint8_t fill = 0x41) {
        // 256-byte sectors: for example, 17 sectors make 4352 bytes.
        const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(sectors) * 256, fill);
        // Attribute 0x01 is passed for every added file. flush writes the volume's changes to the
        // disk, and load reads them back, so later checks see what is really stored.
        ASSERT_EQ(volume.addFile(disk, name, 0x01, bytes, nullptr), basicfs::ChangeOutcome::Done);
        ASSERT_TRUE(volume.flush(disk));
        ASSERT_TRUE(volume.load(disk, layout));
    }

    // A reference to the copy's sector on the disk, not the volume's loaded FAT. Edits take effect
    // only after volume.load.
    SectorBytes& fat(int copy) { return disk.at(layout.systemSector(layout.fatRecord(copy))); }
    // Sets a FAT byte in all three copies and reads the file system again.
    void setFat(int cluster, std::uint8_t value) {
        // Writing all three copies the same keeps FatCopyDiffers out of the report, so only the
        // crafted damage shows.
        for (int copy = 0; copy < 3; ++copy) {
            fat(copy)[static_cast<std::size_t>(cluster)] = value;
        }
        ASSERT_TRUE(volume.load(disk, layout));
    }

    // The last field is the record for sector problems and the cluster for every other kind, so
    // one tuple type can compare expected and found problems.
    std::vector<std::tuple<ProblemKind, std::string, std::string, int>> problems() {
        std::vector<std::tuple<ProblemKind, std::string, std::string, int>> found;
        for (const basicfs::Problem& problem : basicfs::checkVolume(disk, volume)) {
            found.emplace_back(problem.kind, problem.file, problem.other,
                               problem.kind == ProblemKind::SectorMissing || problem.kind == ProblemKind::SectorOtherSize ||
                                       problem.kind == ProblemKind::SystemSectorMissing
                                   ? problem.place.record
                                   : problem.cluster);
        }
        return found;
    }

    const Layout& layout;
    MemoryDisk disk;
    basicfs::Volume volume;
};

// Each layout is formatted on its own blank disk. Detection must find nothing first and the layout
// afterwards, and the fresh volume must be empty, report no problems, and free every cluster but
// the system track's and the layout's leading reserved ones.
TEST(BasicVolumeTest, FreshFileSystemIsDetectedAndEmpty) {
    for (const Layout& layout : basicfs::layouts()) {
        MemoryDisk disk(layout);
        EXPECT_EQ(basicfs::detectFileSystem(disk).kind, basicfs::FileSystemKind::None) << layout.name;
        // The blank disk's track shapes alone must pick out this very layout object.
        EXPECT_EQ(basicfs::layoutForGeometry(disk), &layout) << layout.name;
        ASSERT_TRUE(basicfs::makeFileSystem(disk, layout, basicfs::Family::N88));
        const basicfs::Detection detection = basicfs::detectFileSystem(disk);
        EXPECT_EQ(detection.layout, &layout) << layout.name;
        basicfs::Volume volume;
        ASSERT_TRUE(volume.load(disk, layout));
        EXPECT_TRUE(volume.entries().empty());
        const int reserved = layout.clustersPerTrack() + layout.freshLeadingReserved;
        EXPECT_EQ(volume.freeClusters(), layout.clusters - reserved) << layout.name;
        EXPECT_TRUE(basicfs::checkVolume(disk, volume).empty()) << layout.name;
    }
}

TEST(BasicVolumeTest, FilesTakeClustersInOrderAndChainThem) {
    FreshDisk fresh("basic-2d");
    fresh.add("A.BIN", 17);  // three clusters, one sector of the last
    const basicfs::DirectoryEntry* entry = fresh.volume.find("A.BIN");
    ASSERT_NE(entry, nullptr);
    // 17 sectors take 8 + 8 + 1: clusters 72 and 73, then 76, because 74 and 75 are the system
    // track.
    const basicfs::Chain chain = fresh.volume.chain(entry->firstCluster());
    EXPECT_EQ(chain.clusters, (std::vector<int>{72, 73, 76}));
    EXPECT_EQ(fresh.fat(0)[72], 73);
    EXPECT_EQ(fresh.fat(0)[73], 76);
    // An end mark carries the sector count of the last cluster, here 0xC1 for one sector. The
    // damage cases accept 0xC8 and reject 0xC9 on an 8-sector cluster.
    EXPECT_EQ(fresh.fat(0)[76], 0xC1);
    // All three FAT copies must agree byte for byte after the write.
    EXPECT_EQ(fresh.fat(1), fresh.fat(0));
    EXPECT_EQ(fresh.fat(2), fresh.fat(0));
    // The entry: name, extension, attribute, first cluster, five 0xFF.
    const SectorBytes& directory = fresh.disk.at({18, 1, 1});
    // Entries are 16 bytes. The 17th byte is the first byte of slot 1, whose 0xFF marks the end of
    // the directory.
    const std::vector<std::uint8_t> stored(directory.begin(), directory.begin() + 17);
    EXPECT_EQ(stored, (std::vector<std::uint8_t>{'A', ' ', ' ', ' ', ' ', ' ', 'B', 'I', 'N', 0x01, 72, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF}));
}

// A refused change must leave both the FAT and the directory untouched.
TEST(BasicVolumeTest, AFullDiskOrDirectoryChangesNothing) {
    FreshDisk fresh("basic-1d");
    // basic-1d clusters hold 8 sectors, so the free space in sectors is freeClusters times 8.
    const int freeSectors = fresh.volume.freeClusters() * 8;
    // One byte beyond the free space needs one more cluster than is left.
    const std::vector<std::uint8_t> tooMany(static_cast<std::size_t>(freeSectors) * 256 + 1, 0x11);
    const SectorBytes fatBefore = fresh.fat(0);
    EXPECT_EQ(fresh.volume.addFile(fresh.disk, "BIG", 0x01, tooMany, nullptr), basicfs::ChangeOutcome::DiskFull);
    EXPECT_EQ(fresh.volume.fatCopy(0), fatBefore);
    EXPECT_TRUE(fresh.volume.entries().empty());

    // Every slot of the directory taken: nothing is changed either.
    FreshDisk many("basic-2d");
    // Records 1 to 12 of the system track hold 16 slots each, 192 in all. A 'Z' first byte makes
    // each slot an entry.
    for (int record = 1; record <= 12; ++record) {
        SectorBytes& directory = many.disk.at({18, 1, record});
        for (std::size_t slot = 0; slot < 16; ++slot) {
            directory[slot * 16] = 'Z';
        }
    }
    ASSERT_TRUE(many.volume.load(many.disk, many.layout));
    ASSERT_EQ(many.volume.entries().size(), 192U);
    const SectorBytes fat = many.volume.fatCopy(0);
    EXPECT_EQ(many.volume.addFile(many.disk, "LAST", 0x01, {1}, nullptr), basicfs::ChangeOutcome::DirectoryFull);
    EXPECT_EQ(many.volume.fatCopy(0), fat);
    // A killed slot is taken first.
    many.disk.at({18, 1, 3})[7 * 16] = 0x00;
    ASSERT_TRUE(many.volume.load(many.disk, many.layout));
    ASSERT_EQ(many.volume.addFile(many.disk, "LAST", 0x01, {1}, nullptr), basicfs::ChangeOutcome::Done);
    EXPECT_EQ(many.volume.find("LAST")->slot, 2 * 16 + 7);
}

// A fresh directory has the end mark 0xFF in slot 0. Slot 1 is filled with 0x41 bytes, which must
// stay invisible.
TEST(BasicVolumeTest, TakingTheEndMarkKeepsGarbageBeyondItOut) {
    FreshDisk fresh("basic-2d");
    // Slot 1 holds a stale entry beyond the end mark in slot 0.
    SectorBytes& directory = fresh.disk.at({18, 1, 1});
    std::fill(directory.begin() + 16, directory.begin() + 32, 0x41);
    ASSERT_TRUE(fresh.volume.load(fresh.disk, fresh.layout));
    EXPECT_TRUE(fresh.volume.entries().empty());
    // The new entry takes slot 0. The end mark then has to move to slot 1 (byte 16), or the stale
    // bytes would read as a second entry.
    fresh.add("NEW", 1);
    ASSERT_EQ(fresh.volume.entries().size(), 1U);
    EXPECT_EQ(directory[16], 0xFF);
}

// One crafted damage: what it does to a fresh disk, the exact problems expected in report order,
// and whether any of them blocks changes.
struct DamageCase {
    const char* what;
    void (*damage)(FreshDisk&);
    std::vector<std::tuple<ProblemKind, std::string, std::string, int>> problems;
    bool blocks;
};

// Three files on a 2D disk: A (72, 73), B (76), C (77, 70).
const DamageCase kDamages[] = {
    {"loop", [](FreshDisk& d) { d.setFat(73, 72); }, {{ProblemKind::Loop, "A", "", 73}}, true},
    {"cross-link",
     [](FreshDisk& d) { d.setFat(76, 77); },
     {{ProblemKind::CrossLink, "C", "B", 77}},
     true},
    {"link out of range", [](FreshDisk& d) { d.setFat(72, 0xA0); }, {{ProblemKind::OutOfRange, "A", "", 72},
                                                                     {ProblemKind::LostCluster, "", "", 73}}, true},
    {"last code beyond the cluster", [](FreshDisk& d) { d.setFat(76, 0xC9); }, {{ProblemKind::OutOfRange, "B", "", 76}},
     true},
    {"chain into a free cluster",
     [](FreshDisk& d) { d.setFat(73, 100); },
     {{ProblemKind::Unterminated, "A", "", 100}},
     true},
    {"first cluster free", [](FreshDisk& d) { d.setFat(76, 0xFF); }, {{ProblemKind::FirstClusterFree, "B", "", 76}},
     true},
    {"FAT copies differ",
     [](FreshDisk& d) {
         // Only the third copy is changed, so the copies differ at cluster 76. The disk edit needs
         // a reload to be seen.
         d.fat(2)[76] = 0xFF;
         ASSERT_TRUE(d.volume.load(d.disk, d.layout));
     },
     {{ProblemKind::FatCopyDiffers, "", "", 76}},
     false},
    {"lost clusters",
     [](FreshDisk& d) {
         // 100 → 101 → end mark: a valid chain that no entry starts, so both clusters are reported
         // lost.
         d.setFat(100, 101);
         d.setFat(101, 0xC8);
     },
     {{ProblemKind::LostCluster, "", "", 100}, {ProblemKind::LostCluster, "", "", 101}},
     false},
    {"missing sector", [](FreshDisk& d) { d.disk.remove({18, 0, 2}); }, {{ProblemKind::SectorMissing, "A", "", 2}},
     true},
    {"sector of another size", [](FreshDisk& d) { d.disk.resize({19, 0, 1}); },
     {{ProblemKind::SectorOtherSize, "B", "", 1}}, true},
    {"missing FAT copy",
     [](FreshDisk& d) {
         // Record 16 of the system track holds FAT data. Removing it is reported with the record,
         // not a cluster.
         d.disk.remove({18, 1, 16});
         ASSERT_TRUE(d.volume.load(d.disk, d.layout));
     },
     {{ProblemKind::SystemSectorMissing, "", "", 16}},
     true},
};

// The disk holds A in 72 and 73, B in 76, C in 77 and 70. The cases read: 73 → 72 loops A; 76 → 77
// runs B into C; 0xA0 is past cluster 159 and strands 73; 0xC9 claims 9 sectors of 8; 73 → 100
// ends in a free cluster; 76 set to 0xFF frees B's first cluster. Record 2 of cylinder 18, head 0
// lies in A's cluster 72, and cylinder 19, head 0, record 1 is B's cluster 76.
TEST(BasicCheckTest, ReportsEachCraftedDamageExactly) {
    for (const DamageCase& c : kDamages) {
        FreshDisk fresh("basic-2d");
        fresh.add("A", 9);
        fresh.add("B", 1);
        fresh.add("C", 9);
        // The undamaged disk must check clean, so every problem found afterwards comes from the
        // damage.
        ASSERT_TRUE(fresh.problems().empty());
        c.damage(fresh);
        const auto problems = fresh.problems();
        EXPECT_EQ(problems, c.problems) << c.what;
        // A change is blocked if any problem's kind blocks. FatCopyDiffers and LostCluster are the
        // expected kinds that do not block.
        bool blocks = false;
        for (const basicfs::Problem& problem : basicfs::checkVolume(fresh.disk, fresh.volume)) {
            blocks = blocks || basicfs::blocksChange(problem.kind);
        }
        EXPECT_EQ(blocks, c.blocks) << c.what;
    }
}

// A FAT made of one loop through every usable cluster must be walked once, with bounded reads.
TEST(BasicCheckTest, AChainIsFollowedAtMostOnceRoundTheDisk) {
    FreshDisk fresh("basic-2d");
    fresh.add("A", 1);
    // Every cluster but the system track's links to the next one, the last
    // back to the first: a loop through the whole disk.
    for (int cluster = 0; cluster < 160; ++cluster) {
        if (!fresh.layout.isSystemCluster(cluster)) {
            // Each usable cluster links to the next. A link that would land on system cluster 74
            // jumps three ahead to 76, so 73 → 76. Only copy 0 is edited.
            fresh.fat(0)[static_cast<std::size_t>(cluster)] =
                static_cast<std::uint8_t>(fresh.layout.isSystemCluster(cluster + 1) ? cluster + 3 : (cluster + 1) % 160);
        }
    }
    // Closes the loop: the last cluster, which would wrap to 0, links back to the first allocated
    // cluster.
    fresh.fat(0)[159] = 72;
    ASSERT_TRUE(fresh.volume.load(fresh.disk, fresh.layout));
    const basicfs::Chain chain = fresh.volume.chain(72);
    EXPECT_EQ(chain.problem, basicfs::ChainProblem::Loop);
    // At most the 158 usable clusters, so the walk stops when it comes back to a cluster it has
    // already visited.
    EXPECT_LE(chain.clusters.size(), 158U);
    const long before = fresh.disk.reads;
    std::vector<std::uint8_t> bytes;
    basicfs::SectorFault fault;
    fresh.volume.sectorsReadable(fresh.disk, chain, fault);
    // 160 clusters of 8 sectors bound the reads, so no sector is read twice in a loop.
    EXPECT_LE(fresh.disk.reads - before, 160 * 8);
}

// A name splits at its last dot into a part of at most 6 bytes and an extension of at most 3
// bytes. Too long is refused, not cut. "A.B.C" keeps "A.B" as the name.
TEST(BasicNameTest, NamesAreSplitAtTheLastDotAndNeverCut) {
    using basicfs::NameProblem;
    const std::pair<const char*, NameProblem> cases[] = {
        {"GAME.BIN", NameProblem::None},    {"ABCDEF.GHI", NameProblem::None},  {"RO", NameProblem::None},
        {"A.B.C", NameProblem::None},       {"ABCDEFG", NameProblem::TooLong},  {"A.BINX", NameProblem::TooLong},
        {"A .B", NameProblem::TooLong},     {".BAS", NameProblem::Empty},       {"", NameProblem::Empty},
        {"A:B", NameProblem::BadCharacter}, {"A\x01", NameProblem::BadCharacter}, {"\x7F", NameProblem::BadCharacter},
        {"\xB1\xB2", NameProblem::None},
    };
    for (const auto& [name, problem] : cases) {
        EXPECT_EQ(basicfs::checkName(name), problem) << name;
    }
    const auto stored = basicfs::storedName("A.B.C");
    // Each part is padded with spaces: "A.B" plus three, then "C" plus two.
    EXPECT_EQ(std::string(stored.begin(), stored.end()), "A.B   C  ");
}

// '*' matches any run of characters, dots included, and '?' matches one. A pattern must match the
// whole name, so "R" fails on "RO".
TEST(BasicNameTest, PatternsMatchStarAndQuestionMark) {
    EXPECT_TRUE(basicfs::matchesPattern("*.BAS", "GAME.BAS"));
    EXPECT_FALSE(basicfs::matchesPattern("*.BAS", "GAME.BIN"));
    EXPECT_TRUE(basicfs::matchesPattern("G?ME*", "GAME.BIN"));
    EXPECT_TRUE(basicfs::matchesPattern("*", "RO"));
    EXPECT_FALSE(basicfs::matchesPattern("R", "RO"));
    EXPECT_TRUE(basicfs::matchesPattern("*O*", "RO"));
}

}  // namespace
