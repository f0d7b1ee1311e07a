// What the HFE tests share: D88 disks whose every sector holds its own
// pattern, padding a disk to the 43 cylinders floptool reads, the bytes of
// one turn of a track per medium, and the sectors a D88 holds set beside the
// sectors floptool decoded from our HFE file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "conv_images.h"
#include "d88_read_back.h"
#include "support/d88_fixture.h"
#include "support/mfi_sectors.h"
#include "support/temp_dir.h"

// One side of one track in an HFE file: the cells of one turn, 8 to a byte.
inline constexpr std::size_t kSideBytes2HD = 20833;      // 500 kbit/s at 360 rpm
inline constexpr std::size_t kSideBytes2HD300 = 25000;   // 500 kbit/s at 300 rpm
inline constexpr std::size_t kSideBytes2DD = 12500;      // 250 kbit/s at 300 rpm, or 300 at 360

// The byte `k` of the sector R of track `index`.
inline std::uint8_t sectorPatternByte(int index, int record, std::size_t k) {
    return static_cast<std::uint8_t>(index * 29 + record * 7 + k * 3 + (k >> 8));
}

// Every record's data set to its own pattern, through the image layer's
// reader (not imgconv's).
inline void fillEverySector(const std::filesystem::path& path) {
    const ReadBackDisk disk = readBackD88(path);
    Bytes bytes = readFileBytes(path);
    for (const auto& [index, records] : disk.tracks) {
        for (const ReadBackRecord& record : records) {
            for (std::size_t k = 0; k < record.data.size(); ++k) {
                bytes.at(static_cast<std::size_t>(record.header.dataPosition()) + k) =
                    sectorPatternByte(index, record.header.id.sectorNumber, k);
            }
        }
    }
    writeFileBytes(path, bytes);
}

// floptool refuses an HFE file of fewer than 43 cylinders: a one-sector
// track at cylinder 42, side 0, appended to the (single-disk) D88 file.
inline void padTo43Cylinders(const std::filesystem::path& path) {
    constexpr int kTrack = 84;
    constexpr std::size_t kTrackTable = 0x20;
    constexpr std::size_t kSizeField = 0x1C;
    constexpr std::size_t kDataLength = 256;
    Bytes bytes = readFileBytes(path);
    if (loadLE32(bytes, kTrackTable + 4 * kTrack) != 0) {
        return;
    }
    const std::size_t at = bytes.size();
    storeLE32(bytes, kTrackTable + 4 * kTrack, static_cast<std::uint32_t>(at));
    Bytes record(kFixtureRecordHeaderSize, 0);
    record[0] = 42;  // C
    record[2] = 1;   // R
    record[3] = 1;   // N
    record[4] = 1;   // count
    storeLE16(record, 14, kDataLength);
    bytes.insert(bytes.end(), record.begin(), record.end());
    for (std::size_t k = 0; k < kDataLength; ++k) {
        bytes.push_back(sectorPatternByte(kTrack, 1, k));
    }
    storeLE32(bytes, kSizeField, static_cast<std::uint32_t>(bytes.size()));
    writeFileBytes(path, bytes);
}

// CRC-16/CCITT as the controllers compute it (polynomial 0x1021, from
// 0xFFFF), written out here for the tests.
inline std::uint16_t controllerCrc(const Bytes& bytes, std::uint16_t crc = 0xFFFF) {
    for (const std::uint8_t byte : bytes) {
        crc = static_cast<std::uint16_t>(crc ^ (byte << 8));
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    }
    return crc;
}

// The sectors floptool decoded, track by track, against the D88's records:
// the same count in the same order, each with the record's C H R N, density,
// mark and data, and good CRCs where the record's status says so. The data
// and data CRC of a record whose data length is not 128 << N are left to
// the caller.
inline void expectSectorsAsStored(const ReadBackDisk& disk, const std::vector<MfiTrack>& tracks) {
    for (const MfiTrack& track : tracks) {
        const int index = track.cylinder * 2 + track.head;
        SCOPED_TRACE(::testing::Message() << "track " << index);
        const auto found = disk.tracks.find(index);
        if (found == disk.tracks.end()) {
            EXPECT_TRUE(track.sectors.empty()) << "sectors on a track the D88 does not have";
            continue;
        }
        const std::vector<ReadBackRecord>& records = found->second;
        ASSERT_EQ(track.sectors.size(), records.size());
        for (std::size_t s = 0; s < records.size(); ++s) {
            SCOPED_TRACE(::testing::Message() << "sector " << s);
            const RecordHeader& header = records[s].header;
            const MfiSector& sector = track.sectors[s];
            EXPECT_EQ(sector.cylinder, header.id.cylinder);
            EXPECT_EQ(sector.head, header.id.head);
            EXPECT_EQ(sector.record, header.id.sectorNumber);
            EXPECT_EQ(sector.sizeCode, header.id.sizeCode);
            EXPECT_EQ(sector.singleDensity, header.density == 0x40);
            EXPECT_EQ(sector.deleted, header.deletedMark == 0x10 || header.status == 0x10);
            EXPECT_EQ(sector.idCrcGood, header.status != 0xA0);
            const bool nominal = static_cast<std::size_t>(header.dataLength) == (std::size_t{128} << header.id.sizeCode);
            if (nominal) {
                EXPECT_EQ(sector.dataCrcGood, header.status != 0xB0);
                EXPECT_TRUE(sector.data == records[s].data) << "data differ";
            }
        }
    }
}

// Which tracks floptool decoded, by track index: every index the D88 has
// must be among them.
inline void expectEveryTrackDecoded(const ReadBackDisk& disk, const std::vector<MfiTrack>& tracks) {
    for (const auto& [index, records] : disk.tracks) {
        bool decoded = false;
        for (const MfiTrack& track : tracks) {
            decoded = decoded || track.cylinder * 2 + track.head == index;
        }
        EXPECT_TRUE(decoded) << "floptool has no track " << index;
    }
}

// A 2HD disk of what a D88 can hold beyond a plain grid, each sector's data
// patterned:
//  - track 0 mixes densities: R 1-4 FM 128 bytes, then R 5-8 MFM 256 bytes;
//  - track 1, MFM N=1: R1 deleted, R2 with a data CRC error, R3 with an ID
//    CRC error, R4 storing 128 bytes, R5 storing 512 bytes, R6 plain;
//  - track 2 absent, track 3 plain, and track 84 (cylinder 42) so that
//    floptool reads the file.
namespace feature_disk {
inline constexpr int kMixedTrack = 0;
inline constexpr int kOddTrack = 1;
inline constexpr int kAbsentTrack = 2;
inline constexpr std::size_t kDeleted = 0, kDataCrcError = 1, kIdCrcError = 2, kShort = 3, kLong = 4, kPlain = 5;
inline constexpr std::uint16_t kShortLength = 128;
inline constexpr std::uint16_t kLongLength = 512;
}  // namespace feature_disk

inline Bytes featureDisk() {
    using namespace feature_disk;
    FixtureDisk disk;
    disk.mediaCode = 0x20;
    FixtureTrack mixed = fixtureTrack(0, 0, sectorRange(1, 4), 0);
    const FixtureTrack mfm = fixtureTrack(0, 0, sectorRange(5, 8), 1);
    mixed.insert(mixed.end(), mfm.begin(), mfm.end());
    for (FixtureRecord& record : mixed) {
        record.count = static_cast<std::uint16_t>(mixed.size());
    }
    disk.tracks[kMixedTrack] = mixed;
    FixtureTrack odd = fixtureTrack(0, 1, sectorRange(1, 6), 1);
    odd[kShort].dataLength = kShortLength;
    odd[kLong].dataLength = kLongLength;
    disk.tracks[kOddTrack] = odd;
    disk.tracks[3] = fixtureTrack(1, 1, sectorRange(1, 8), 2);
    disk.tracks[84] = fixtureTrack(42, 0, sectorRange(1, 1), 1);
    FixtureImage image = buildFixtureImage({disk});
    for (const auto& [index, records] : image.disks[0].records) {
        const FixtureTrack& track = disk.tracks.at(index);
        for (std::size_t position = 0; position < records.size(); ++position) {
            for (std::size_t k = 0; k < track[position].dataLength; ++k) {
                image.bytes.at(image.disks[0].dataOffset(index, position) + k) =
                    sectorPatternByte(index, track[position].sectorNumber, k);
            }
        }
    }
    for (std::size_t position = 0; position < 4; ++position) {
        image.bytes.at(image.disks[0].recordOffset(kMixedTrack, position) + kDensityByte) = 0x40;
    }
    image.bytes.at(image.disks[0].recordOffset(kOddTrack, kDeleted) + kDeletedMarkByte) = 0x10;
    image.bytes.at(image.disks[0].recordOffset(kOddTrack, kDataCrcError) + kStatusByte) = 0xB0;
    image.bytes.at(image.disks[0].recordOffset(kOddTrack, kIdCrcError) + kStatusByte) = 0xA0;
    return image.bytes;
}
