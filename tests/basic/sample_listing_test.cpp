// SAMPLE.BAS of every fixture image (made by an independent writer) listed
// byte for byte as the fixtures' manifest gives it. The file's sectors are
// read through D88Image by their identity, following the cluster chain the
// manifest gives for each image.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "basic/program_listing.h"
#include "image/d88_image.h"
#include "support/temp_dir.h"

namespace {

const std::filesystem::path kFixtures = IMGTOOLS_FAT8_FIXTURES;

// Where a disk's clusters lie (the cluster-to-sector rule of the file system).
struct DiskShape {
    const char* file;
    std::int32_t disk;
    const char* manifestKey;  // the manifest entry that describes the disk
    std::int32_t heads;
    std::int32_t sectorsPerTrack;
    std::int32_t sectorsPerCluster;
};

const DiskShape kDisks[] = {
    {"2d_n88.d88", 0, "2d_n88", 2, 16, 8},         {"2d_n88_c0ff.d88", 0, "2d_n88_c0ff", 2, 16, 8},
    {"2dd_n88.d88", 0, "2dd_n88", 2, 16, 16},      {"2hd_n88.d88", 0, "2hd_n88", 2, 26, 26},
    {"1d_n88.d88", 0, "1d_n88", 1, 16, 8},         {"1d40_n66_c0ff.d88", 0, "1d40_n66_c0ff", 1, 16, 8},
    {"1dd_n66.d88", 0, "1dd_n66", 1, 16, 8},       {"multi_2d_1d.d88", 0, "2d_n88", 2, 16, 8},
    {"multi_2d_1d.d88", 1, "1d_n88", 1, 16, 8},
};

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The JSON string that starts at `at` (its opening quote), unescaped.
std::string jsonString(const std::string& json, std::size_t at) {
    std::string value;
    for (std::size_t i = at + 1; i < json.size() && json[i] != '"'; ++i) {
        if (json[i] != '\\' || i + 1 >= json.size()) {
            value += json[i];
            continue;
        }
        const char escaped = json[++i];
        value += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
    }
    return value;
}

struct ManifestFile {
    std::vector<std::int32_t> clusters;
    std::int32_t sectors = 0;
};

// SAMPLE.BAS's clusters and sectors in the manifest entry of one image.
bool sampleEntry(const std::string& json, const std::string& image, ManifestFile& file) {
    const std::size_t entry = json.find("\"" + image + "\": {");
    const std::size_t sample = json.find("\"SAMPLE.BAS\"", entry);
    const std::size_t clusters = json.find("\"clusters\": [", sample);
    const std::size_t sectors = json.find("\"nsec\":", sample);
    if (entry == std::string::npos || sample == std::string::npos || clusters == std::string::npos ||
        sectors == std::string::npos) {
        return false;
    }
    std::istringstream list(json.substr(clusters + 13, json.find(']', clusters) - clusters - 13));
    std::string item;
    while (std::getline(list, item, ',')) {
        file.clusters.push_back(std::stoi(item));
    }
    file.sectors = std::stoi(json.substr(sectors + 7));
    return !file.clusters.empty();
}

// The file's sectors, cluster by cluster.
std::vector<std::uint8_t> readFile(D88Image& image, const DiskShape& shape, const ManifestFile& file) {
    constexpr std::int32_t kSectorSize = 256;
    const std::int32_t clustersPerTrack = shape.sectorsPerTrack / shape.sectorsPerCluster;
    std::vector<std::uint8_t> bytes;
    std::int32_t left = file.sectors;
    for (const std::int32_t cluster : file.clusters) {
        const std::int32_t track = cluster / clustersPerTrack;
        const std::int32_t cylinder = track / shape.heads;
        const std::int32_t head = track % shape.heads;
        const std::int32_t firstRecord = (cluster % clustersPerTrack) * shape.sectorsPerCluster + 1;
        for (std::int32_t i = 0; i < shape.sectorsPerCluster && left > 0; ++i, --left) {
            // The track index of a cylinder and head is 2C + H, single-sided disks included.
            const SectorAddress address{cylinder * 2 + head, cylinder, head, firstRecord + i, 1};
            std::uint8_t sector[kSectorSize];
            EXPECT_EQ(image.readSector(address, sector, kSectorSize), kSectorSize)
                << "cluster " << cluster << " record " << firstRecord + i;
            bytes.insert(bytes.end(), sector, sector + kSectorSize);
        }
    }
    return bytes;
}

// The half-width katakana of JIS X 0201 (0xA1-0xDF) as UTF-8, U+FF61-U+FF9F;
// every other byte as it is.
std::string katakanaToUtf8(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0xA1 || byte > 0xDF) {
            out += c;
            continue;
        }
        const unsigned codePoint = 0xFF61 + (byte - 0xA1);
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

TEST(SampleListingTest, EveryFixtureImageListsTheManifestsListing) {
    const std::string manifest = readText(kFixtures / "manifest.json");
    if (manifest.empty()) {
        GTEST_SKIP() << "the fixture images are not at " << kFixtures;
    }
    const std::size_t key = manifest.find("\"_listing_of_SAMPLE.BAS\": ");
    ASSERT_NE(key, std::string::npos);
    const std::string expected = jsonString(manifest, manifest.find('"', key + 26));
    ASSERT_EQ(expected.substr(0, 17), "10 PRINT \"HELLO, ");

    TempDir dir;
    for (const DiskShape& shape : kDisks) {
        SCOPED_TRACE(std::string(shape.file) + " disk " + std::to_string(shape.disk));
        ManifestFile file;
        ASSERT_TRUE(sampleEntry(manifest, shape.manifestKey, file));
        // The images are stored compressed.
        const std::filesystem::path unpacked = dir.file(shape.file);
        const std::string command = "gzip -dc '" + (kFixtures / shape.file).string() + ".gz' > '" +
                                    unpacked.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        D88Image image;
        ASSERT_TRUE(image.openReadOnly(unpacked.c_str()));
        ASSERT_TRUE(image.selectDisk(shape.disk));
        const std::vector<std::uint8_t> bytes = readFile(image, shape, file);
        ASSERT_EQ(bytes.size(), static_cast<std::size_t>(file.sectors) * 256);

        const ProgramListing listing = listProgram(bytes);
        EXPECT_EQ(listing.chain.fault, ChainFault::None);
        EXPECT_EQ(listing.chain.base, 0x8021);
        EXPECT_EQ(katakanaToUtf8(listing.text), expected);
    }
}

}  // namespace
