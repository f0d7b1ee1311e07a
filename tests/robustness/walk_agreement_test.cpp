// The track listing and the sector searches walk a track the same way. For
// every image of the fuzz seed corpus, for cuts of imgmint's images and for
// long chains of repeated records, a
// plain walk written here (bytes read straight from the file under the
// search's stop rules and the cap of 65,535 records) is compared with what
// the listing reports for each track and with what readSector finds for
// each identity on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "d88_image_fuzz_body.h"
#include "image/d88_image.h"
#include "peek/track_summary.h"
#include "support/d88_fixture.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

struct PlainRecord {
    std::size_t offset;
    int c, h, r, n;
    std::size_t dataLength;
    std::uint32_t count;
    int density, deletedMark, status;
};

enum class PlainEnd { CountZero, Counted, EndOfFile, Cap };

constexpr std::size_t kCap = 65535;

struct PlainWalk {
    std::vector<PlainRecord> records;
    PlainEnd end = PlainEnd::EndOfFile;
};

std::uint32_t le16(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }

PlainWalk walkPlainly(const Bytes& file, std::size_t start) {
    PlainWalk walk;
    std::size_t at = start;
    for (std::size_t position = 0;; ++position) {
        if (position == kCap && at + 16 <= file.size()) {
            walk.end = PlainEnd::Cap;
            return walk;
        }
        if (at + 16 > file.size()) {
            walk.end = PlainEnd::EndOfFile;
            return walk;
        }
        const std::uint32_t count = le16(file, at + 4);
        if (count == 0) {
            walk.end = PlainEnd::CountZero;
            return walk;
        }
        walk.records.push_back({at, file[at], file[at + 1], file[at + 2], file[at + 3], le16(file, at + 14), count,
                                file[at + 6], file[at + 7], file[at + 8]});
        if (position + 1 == count) {
            walk.end = PlainEnd::Counted;
            return walk;
        }
        at += 16 + le16(file, at + 14);
    }
}

// What the listing says of a track's records, worked out here from the
// plain walk and compared with the listing's summary.
void expectSummaryOfPlainWalk(const PlainWalk& walk, const TrackSummary& summary, std::int32_t index,
                              const RecordsSummary::Bounds& bounds, std::size_t fileSize) {
    const RecordsSummary& walked = summary.walked;
    const std::vector<PlainRecord>& records = walk.records;
    bool outOfOrder = false, cylinderDiffers = false, headDiffers = false, lengthDisagrees = false;
    bool outsideDisk = false, cut = walk.end == PlainEnd::EndOfFile, countDisagrees = walk.end == PlainEnd::CountZero;
    std::int64_t single = 0, deleted = 0, status = 0;
    std::bitset<256> sizeCodes;
    std::set<std::int32_t> lengths;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const PlainRecord& record = records[i];
        outOfOrder |= i > 0 && record.r <= records[i - 1].r;
        cylinderDiffers |= record.c != index / 2;
        headDiffers |= record.h != index % 2;
        lengthDisagrees |= !(record.n <= 20 && record.dataLength == (std::size_t{128} << record.n));
        const auto dataStart = static_cast<std::int64_t>(record.offset + 16);
        const auto dataEnd = dataStart + static_cast<std::int64_t>(record.dataLength);
        outsideDisk |= dataStart < bounds.area.start || dataEnd > bounds.area.end;
        cut |= static_cast<std::size_t>(dataEnd) > fileSize;
        countDisagrees |= record.count != records.size();
        single += record.density == 0x40;
        deleted += record.deletedMark != 0;
        status += record.status != 0;
        sizeCodes[static_cast<std::size_t>(record.n)] = true;
        lengths.insert(static_cast<std::int32_t>(record.dataLength));
    }
    EXPECT_EQ(summary.outOfOrder, outOfOrder);
    EXPECT_EQ(summary.cylinderDiffers, cylinderDiffers);
    EXPECT_EQ(summary.headDiffers, headDiffers);
    EXPECT_EQ(summary.lengthDisagrees, lengthDisagrees);
    EXPECT_EQ(summary.outsideDisk, outsideDisk);
    EXPECT_EQ(summary.cutByEndOfFile, cut);
    EXPECT_EQ(summary.countDisagrees, countDisagrees);
    EXPECT_EQ(walked.singleDensityRecords, single);
    EXPECT_EQ(walked.deletedRecords, deleted);
    EXPECT_EQ(walked.statusRecords, status);
    EXPECT_EQ(walked.sizeCodes, sizeCodes);
    // The smallest lengths, as many as the listing keeps.
    const std::vector<std::int32_t> smallest(lengths.begin(),
                                             std::next(lengths.begin(), static_cast<std::ptrdiff_t>(std::min(
                                                                            lengths.size(), SmallestValues::kKept))));
    EXPECT_EQ(std::vector<std::int32_t>(walked.dataLengths.values.begin(),
                                        walked.dataLengths.values.begin() +
                                            static_cast<std::ptrdiff_t>(walked.dataLengths.size)),
              smallest);
    for (std::size_t i = 0; i < std::min<std::size_t>(records.size(), RecordsSummary::kStoredOrderShown); ++i) {
        EXPECT_EQ(walked.storedOrder[i], records[i].r) << "stored order at " << i;
    }
}

std::int32_t le32(const Bytes& b, std::size_t at) {
    return static_cast<std::int32_t>(le16(b, at) | le16(b, at + 2) << 16);
}

void checkImage(const Bytes& file, const std::string& label) {
    TempDir dir;
    const auto path = dir.file("image.d88");
    writeFileBytes(path, file);
    D88Image image;
    ASSERT_TRUE(image.openReadOnly(path.c_str()));
    for (std::int32_t disk = 0; disk < std::min(image.diskCount(), 4); ++disk) {
        ASSERT_TRUE(image.selectDisk(disk));
        const RecordsSummary::Bounds bounds = summaryBounds(image);
        for (std::int32_t index = 0; index < d88::kTrackTableEntries; ++index) {
            if (!image.hasTrack(index)) {
                continue;
            }
            SCOPED_TRACE(label + " disk " + std::to_string(disk) + " track " + std::to_string(index));
            const std::size_t start = static_cast<std::size_t>(image.diskFileOffset()) +
                                      static_cast<std::size_t>(le32(file, static_cast<std::size_t>(image.diskFileOffset()) +
                                                                              0x20 + 4 * static_cast<std::size_t>(index)));
            const PlainWalk walk = walkPlainly(file, start);
            const TrackSummary summary = summarizeTrack(image, index, bounds);
            ASSERT_EQ(summary.walked.records, static_cast<std::int64_t>(walk.records.size()));
            EXPECT_EQ(summary.capped, walk.end == PlainEnd::Cap);
            expectSummaryOfPlainWalk(walk, summary, index, bounds, file.size());
            if (!walk.records.empty()) {
                const auto [low, high] = std::minmax_element(
                    walk.records.begin(), walk.records.end(),
                    [](const PlainRecord& a, const PlainRecord& b) { return a.r < b.r; });
                EXPECT_EQ(summary.walked.lowestSectorNumber, low->r);
                EXPECT_EQ(summary.walked.highestSectorNumber, high->r);
            }
            // Each identity on the walk is found at its first record; one
            // that is not on it is not found.
            std::map<std::uint32_t, const PlainRecord*> first;
            for (const PlainRecord& record : walk.records) {
                first.emplace(static_cast<std::uint32_t>(record.c << 24 | record.h << 16 | record.r << 8 | record.n),
                              &record);
            }
            std::vector<std::uint8_t> got(0x10000);
            for (const auto& [key, record] : first) {
                const std::int32_t read =
                    image.readSector({index, record->c, record->h, record->r, record->n}, got.data(), 0x10000);
                const std::size_t dataStart = record->offset + 16;
                const std::size_t expected = std::min(record->dataLength, file.size() - std::min(file.size(), dataStart));
                ASSERT_EQ(static_cast<std::size_t>(read), expected) << "sector " << record->r;
                EXPECT_TRUE(std::equal(got.begin(), got.begin() + read, file.begin() + static_cast<std::ptrdiff_t>(dataStart)));
            }
            for (int r = 0; r < 256; r += 17) {
                const int c = walk.records.empty() ? index / 2 : walk.records.front().c;
                const int h = walk.records.empty() ? index % 2 : walk.records.front().h;
                const int n = walk.records.empty() ? 1 : walk.records.front().n;
                const auto key = static_cast<std::uint32_t>(c << 24 | h << 16 | r << 8 | n);
                if (first.count(key) == 0) {
                    EXPECT_EQ(image.readSector({index, c, h, r, n}, got.data(), 0x10000), 0) << "sector " << r;
                }
            }
        }
    }
}

TEST(WalkAgreementTest, ListingAndSearchesAgreeOnTheSeedImages) {
    const std::filesystem::path corpus = std::filesystem::path(IMGTOOLS_FUZZ_DIR) / "corpus" / "d88_image_fuzz";
    int images = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const Bytes data = readFileBytes(entry.path());
        const Bytes file(data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), kD88ImageFuzzControlBytes)),
                         data.end());
        checkImage(file, entry.path().filename().string());
        ++images;
    }
    EXPECT_GT(images, 5);
}

TEST(WalkAgreementTest, ListingAndSearchesAgreeOnCutImages) {
    for (const char* keyword : {"2dbas", "2hdbas"}) {
        TempDir dir;
        ASSERT_EQ(runProgram(IMGMINT_PATH, {keyword}, dir.path()).exitStatus, 0);
        const Bytes whole = readFileBytes(dir.file("NEW.D88"));
        // Cuts through the first records of tracks 0 and 1, then a stride.
        std::vector<std::size_t> cuts;
        for (std::size_t length = 688; length < 688 + 600; length += 7) {
            cuts.push_back(length);
        }
        for (std::size_t length = 688; length < whole.size(); length += 4099) {
            cuts.push_back(length);
        }
        for (const std::size_t length : cuts) {
            checkImage(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)),
                       std::string(keyword) + " cut at " + std::to_string(length));
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
        }
    }
}

// One track of long runs of records with the same header, from a few
// headers whose small count fields end walks in the middle of runs, and
// track-table entries pointing at records along it, inside their data, or
// nowhere. Walks from different entries meet, part at count stops and run
// past the window's reach, some of them to the cap.
Bytes chainOfRepeatedRecords(std::uint32_t seed, std::size_t records) {
    std::mt19937 random(seed);
    const auto pick = [&](std::uint32_t below) { return static_cast<std::uint32_t>(random() % below); };
    // A count of 1 ends only a walk that starts on it, so most records carry
    // it and walks run long; a count of 0 ends every walk that reaches it,
    // so it comes at most once, near the end.
    const std::uint16_t counts[] = {1, 1, 1, 1, 1, 2, 9, 300, 300, 60000};
    const std::uint16_t lengths[] = {0, 0, 0, 5, 256};
    FixtureTrack chain;
    while (chain.size() < records) {
        FixtureRecord record;
        record.cylinder = static_cast<std::uint8_t>(pick(2));
        record.sectorNumber = static_cast<std::uint8_t>(1 + pick(3));
        record.head = static_cast<std::uint8_t>(pick(8) == 0 ? 1 : 0);
        record.sizeCode = static_cast<std::uint8_t>(pick(4) == 0 ? 2 : 1);
        record.density = pick(6) == 0 ? 0x40 : 0;
        record.deletedMark = pick(7) == 0 ? 0x10 : 0;
        record.status = pick(9) == 0 ? 0xA0 : 0;
        record.count = chain.size() > records * 9 / 10 && pick(8) == 0 ? 0 : counts[pick(10)];
        record.dataLength = lengths[pick(5)];
        record.fill = static_cast<std::uint8_t>(pick(256));
        const std::size_t run = pick(4) == 0 ? 1 + pick(20000) : 1 + pick(40);
        chain.insert(chain.end(), std::min(run, records - chain.size()), record);
    }
    FixtureDisk disk;
    disk.tracks[0] = chain;
    FixtureImage image = buildFixtureImage({disk});
    const std::vector<std::size_t>& offsets = image.disks[0].records.at(0);
    for (std::size_t index = 1; index < d88::kTrackTableEntries; ++index) {
        const std::uint32_t choice = pick(10);
        std::size_t entry = 0;
        if (choice < 7) {
            entry = offsets[pick(static_cast<std::uint32_t>(offsets.size()))];
        } else if (choice < 9) {
            entry = offsets[pick(static_cast<std::uint32_t>(offsets.size()))] + 1 + pick(20);
        }
        storeLE32(image.bytes, 0x20 + 4 * index, static_cast<std::uint32_t>(std::min(entry, image.bytes.size())));
    }
    return image.bytes;
}

TEST(WalkAgreementTest, ListingAndSearchesAgreeOnChainsOfRepeatedRecords) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        // The first two chains are longer than a walk's cap of 65,535
        // records.
        const std::size_t records = seed <= 2 ? 90000 : 12000;
        checkImage(chainOfRepeatedRecords(seed, records), "chain of seed " + std::to_string(seed));
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

}  // namespace
