// Record headers come from a mapping of the file: another process that cuts
// the file shorter during a run makes a read failure, never a crash, and the
// program's own writes are seen at once.
#include "image/mapped_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "image/d88_image.h"
#include "image/record_cursor.h"
#include "support/d88_fixture.h"
#include "support/temp_dir.h"

namespace {

std::int64_t walkedRecords(D88Image& image, std::int32_t trackIndex) {
    TrackWalk walk = image.trackWalk(trackIndex);
    RecordHeader record;
    std::int64_t records = 0;
    while (walk.next(record)) {
        ++records;
        if (record.count == walk.taken()) {
            break;
        }
    }
    return records;
}

constexpr std::size_t kFilledLength = 64 * 1024;
constexpr std::uint8_t kFill = 0x5A;

// A file of kFilledLength bytes of kFill, and descriptors open on it that
// are closed with it.
class FilledFile {
public:
    FilledFile() : path_(dir_.file("bytes.bin")) { writeFileBytes(path_, Bytes(kFilledLength, kFill)); }
    ~FilledFile() {
        for (const int descriptor : descriptors_) {
            ::close(descriptor);
        }
    }
    FilledFile(const FilledFile&) = delete;
    FilledFile& operator=(const FilledFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    int open(int flags) {
        const int descriptor = ::open(path_.c_str(), flags | O_CLOEXEC);
        if (descriptor >= 0) {
            descriptors_.push_back(descriptor);
        }
        return descriptor;
    }

private:
    TempDir dir_;
    std::filesystem::path path_;
    std::vector<int> descriptors_;
};

TEST(MappedFileTest, PagesGoneUnderTheMappingReadAsZeroAndAreReported) {
    FilledFile file;
    const auto& path = file.path();
    const int descriptor = file.open(O_RDONLY);
    ASSERT_GE(descriptor, 0);
    MappedFile mapping;
    ASSERT_TRUE(mapping.map(descriptor, false));
    EXPECT_EQ(*mapping.bytes(40000, 16), kFill);
    EXPECT_FALSE(mapping.shrunk());
    EXPECT_EQ(mapping.bytes(kFilledLength - 15, 16), nullptr);

    ASSERT_EQ(::truncate(path.c_str(), 10000), 0);
    EXPECT_TRUE(mapping.shrunk());
    EXPECT_FALSE(mapping.faulted());
    EXPECT_EQ(*mapping.bytes(40000, 16), 0);  // a page past the new end
    EXPECT_TRUE(mapping.faulted());
    EXPECT_EQ(*mapping.bytes(100, 1), kFill);
}

TEST(MappedFileTest, WritesReachTheFileOnlyWhereItHoldsThem) {
    FilledFile file;
    const std::uint8_t written[5] = {1, 2, 3, 4, 5};
    {
        MappedFile mapping;
        ASSERT_TRUE(mapping.map(file.open(O_RDWR), true));
        EXPECT_TRUE(mapping.write(1000, written, sizeof written));
        EXPECT_FALSE(mapping.write(kFilledLength - 2, written, sizeof written));  // would pass the end
        EXPECT_FALSE(mapping.faulted());
    }
    {
        // A descriptor open for reading only is mapped for reading only.
        MappedFile mapping;
        ASSERT_TRUE(mapping.map(file.open(O_RDONLY), true));
        EXPECT_FALSE(mapping.write(2000, written, sizeof written));
        EXPECT_EQ(*mapping.bytes(1002, 1), 3);
    }
    const Bytes after = readFileBytes(file.path());
    ASSERT_EQ(after.size(), kFilledLength);
    EXPECT_TRUE(std::equal(std::begin(written), std::end(written), after.begin() + 1000));
    EXPECT_EQ(after[999], kFill);
    EXPECT_EQ(after[1005], kFill);
    EXPECT_EQ(static_cast<std::size_t>(std::count(after.begin(), after.end(), kFill)), kFilledLength - 5);
}

TEST(MappedFileTest, AWriteToAPageGoneIsReportedNotAFault) {
    FilledFile file;
    MappedFile mapping;
    ASSERT_TRUE(mapping.map(file.open(O_RDWR), true));
    ASSERT_EQ(::truncate(file.path().c_str(), 10000), 0);
    const std::uint8_t written[3] = {7, 7, 7};
    EXPECT_TRUE(mapping.write(40000, written, sizeof written));
    EXPECT_TRUE(mapping.faulted());
    EXPECT_EQ(std::filesystem::file_size(file.path()), 10000u);
}

// A uniform image of 16 sectors a track written to a temporary file.
struct WrittenImage {
    explicit WrittenImage(int tracks) : fixture(buildFixtureImage({uniformDisk(tracks, 16, 1, true)})) {
        writeFileBytes(path, fixture.bytes);
    }
    // Cuts the file at the byte position.
    bool cutAt(std::size_t length) const { return ::truncate(path.c_str(), static_cast<off_t>(length)) == 0; }

    TempDir dir;
    std::filesystem::path path = dir.file("image.d88");
    FixtureImage fixture;
};

// The file is cut inside the data of the sector a run writes, on its last
// page: the copy past the new end is lost without a fault, and the run
// says its write failed.
TEST(MappedFileTest, AFileCutShorterUnderARunsWriteIsAWriteFailure) {
    const WrittenImage written(4);
    D88Image image;
    ASSERT_TRUE(image.open(written.path.c_str()));
    ASSERT_TRUE(image.selectDisk(0));
    ASSERT_TRUE(written.cutAt(written.fixture.disks[0].dataOffset(2, 5) + 100));
    const std::vector<std::uint8_t> sector(256, 0xC3);
    image.writeSector({2, 1, 0, 6, 1}, sector.data(), 256);
    EXPECT_FALSE(image.close());
}

TEST(MappedFileTest, AFileCutShorterDuringARunIsAReadFailure) {
    const WrittenImage written(20);
    D88Image image;
    ASSERT_TRUE(image.openReadOnly(written.path.c_str()));
    ASSERT_TRUE(image.selectDisk(0));
    EXPECT_EQ(walkedRecords(image, 0), 16);
    EXPECT_FALSE(image.readFailed());

    ASSERT_TRUE(written.cutAt(written.fixture.disks[0].recordOffset(4, 3)));
    EXPECT_EQ(walkedRecords(image, 19), 0);
    EXPECT_TRUE(image.readFailed());
}

// Track 1's entry points into the data of track 0's sector 2: a header that
// a write of the same run has just put there is what track 1 lists, before
// the write has reached the file.
TEST(MappedFileTest, HeadersShowTheRunsOwnWrites) {
    TempDir dir;
    const auto path = dir.file("image.d88");
    FixtureDisk disk;
    disk.tracks[0] = fixtureTrack(0, 0, {1, 2, 3, 4}, 1);
    const std::size_t planted = buildFixtureImage({disk}).disks[0].recordOffset(0, 1) + 16;
    disk.entryOverrides[1] = static_cast<std::int32_t>(planted);
    writeFileBytes(path, buildFixtureImage({disk}).bytes);
    D88Image image;
    ASSERT_TRUE(image.open(path.c_str()));
    ASSERT_TRUE(image.selectDisk(0));

    std::uint8_t identities[16] = {};
    // Before the write, the fill bytes read as a header.
    ASSERT_GE(image.readSectorIds(1, identities, sizeof identities), 4);
    EXPECT_NE(identities[0], 9);
    std::vector<std::uint8_t> sector(256, 0);
    const std::uint8_t header[16] = {9, 8, 7, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::copy(std::begin(header), std::end(header), sector.begin());
    ASSERT_EQ(image.writeSector({0, 0, 0, 2, 1}, sector.data(), 256), 256);
    ASSERT_GE(image.readSectorIds(1, identities, sizeof identities), 4);
    EXPECT_EQ(identities[0], 9);
    EXPECT_EQ(identities[1], 8);
    EXPECT_EQ(identities[2], 7);
    EXPECT_EQ(identities[3], 1);
    EXPECT_TRUE(image.close());
}

// A cursor reads headers straight from the mapping while the window holds
// nothing there; once the window holds them, a write it has not yet
// flushed is what the cursor reads next, not the bytes under it in the file.
TEST(MappedFileTest, ACursorReadsTheWindowsUnflushedWrite) {
    TempDir dir;
    const auto path = dir.file("records.bin");
    // Three empty records R1, R2, R3 with a count of 3.
    Bytes bytes(3 * 16, 0);
    for (std::size_t record = 0; record < 3; ++record) {
        bytes[16 * record + 2] = static_cast<std::uint8_t>(record + 1);
        bytes[16 * record + 4] = 3;
    }
    writeFileBytes(path, bytes);
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    {
        ImageWindow window;
        window.attach(file, true);
        RecordCursor cursor(window, 0);
        RecordHeader header;
        ASSERT_TRUE(cursor.next(header));
        EXPECT_EQ(header.id.sectorNumber, 1);
        // The window now holds the records, so the write stays in it.
        std::uint8_t held[16];
        ASSERT_EQ(window.read(16, held, sizeof held), sizeof held);
        const std::uint8_t rewritten[16] = {0, 0, 9, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        ASSERT_EQ(window.write(16, rewritten, sizeof rewritten), sizeof rewritten);
        ASSERT_TRUE(cursor.next(header));
        EXPECT_EQ(header.id.sectorNumber, 9);
        ASSERT_TRUE(cursor.next(header));
        EXPECT_EQ(header.id.sectorNumber, 3);
        EXPECT_TRUE(window.flush());
    }
    std::fclose(file);
    EXPECT_EQ(readFileBytes(path)[18], 9);
}

}  // namespace
