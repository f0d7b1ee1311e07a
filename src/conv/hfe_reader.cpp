/*
 * Reads an HFE container into the disk model. After checking the signature and geometry, it walks
 * the track list, gathers each side's cells from the interleaved blocks and passes them to
 * decodeTrack. Decoded sectors go into the track slot cylinder * 2 + side. Each decoded track's
 * bytes are copied into storage the model keeps, so the decoder's buffers can be reused. The bit
 * rate and cylinder count choose the medium code. The first offending track ends the read with a
 * refusal.
 */
#include "conv/hfe_reader.h"

#include <vector>

#include "conv/container_file.h"
#include "conv/hfe_format.h"
#include "conv/track_decoder.h"
#include "d88/d88_format.h"

namespace {

constexpr const char* kName = "HFE";
// Each cylinder uses two track-table slots, so half the table's entries bound the cylinder count.
constexpr int kMaxCylinders = d88::kTrackTableEntries / 2;
constexpr int kMaxSides = 2;
constexpr int kLargestDoubleDensityRate = hfe::kRateDoubleDensityAt360;
// Double-density disks with at most 42 cylinders are read as 2D; any with more are read as 2DD.
constexpr int kLargest2DCylinders = 42;

std::int64_t le16(const std::uint8_t* at) { return at[0] | at[1] << 8; }

std::int64_t blockBytes(std::int64_t length) {
    const auto block = static_cast<std::int64_t>(hfe::kBlockSize);
    // Rounds a track's length up to whole blocks: a 12,500-byte cylinder occupies 12,800 bytes.
    return (length + block - 1) / block * block;
}

std::uint8_t mediaCodeFor(std::int64_t bitRate, int cylinders) {
    // Only rates above 300 kbit/s mean 2HD; the 300 kbit/s of double density at 360 rpm stays
    // double density.
    if (bitRate > kLargestDoubleDensityRate) {
        return d88::kMedia2HD;
    }
    return cylinders > kLargest2DCylinders ? d88::kMedia2DD : d88::kMedia2D;
}

// One side's cells, gathered from the first or second half of each block.
void gatherSide(const std::uint8_t* blocks, std::size_t sideBytes, int side, std::vector<std::uint8_t>& cells) {
    cells.resize(sideBytes);
    for (std::size_t at = 0; at < sideBytes; ++at) {
        // Side byte `at` lies in block at/256, at offset side*256 + at%256 within that block. For
        // example, byte 300 of side 1 is found 512 + 256 + 44 = 812 bytes into the cylinder's
        // blocks.
        const std::size_t block = at / hfe::kSideBlockBytes;
        cells[at] = blocks[block * hfe::kBlockSize + static_cast<std::size_t>(side) * hfe::kSideBlockBytes +
                           at % hfe::kSideBlockBytes];
    }
}

void placeTrack(const DecodedTrack& decoded, int index, DiskModel& disk) {
    // `decoded` is reused for the next side, so its data is copied into storage the model owns
    // before any sector points into it.
    const std::uint8_t* data = disk.keep(std::vector<std::uint8_t>(decoded.data));
    ModelTrack& track = disk.tracks[static_cast<std::size_t>(index)];
    for (const DecodedSector& found : decoded.sectors) {
        ModelSector sector;
        sector.id = found.id;
        sector.density = found.density;
        sector.deletedMark = found.deletedMark;
        sector.status = found.status;
        sector.data = data + found.dataOffset;
        sector.dataLength = found.dataLength;
        track.push_back(sector);
    }
}

bool readHfeBody(const ContainerBytes& bytes, DiskModel& disk, Refusal& refusal) {
    using hfe::Header;
    const std::uint8_t* header = containerHeader(bytes, static_cast<std::int64_t>(Header::size), kName, refusal);
    if (header == nullptr) {
        return false;
    }
    if (!bytes.matches(Header::signatureOffset, hfe::kSignature)) {
        return refuse(refusal, Problem::ContainerNoSignature, kName);
    }
    const int cylinders = header[Header::cylindersOffset];
    const int sides = header[Header::sidesOffset];
    // Both counts come from single bytes and are checked before the list length is derived; a
    // count of zero is refused rather than read as an empty disk.
    if (cylinders < 1 || cylinders > kMaxCylinders || sides < 1 || sides > kMaxSides) {
        return refuseValues(refusal, Problem::HfeGeometryInvalid, cylinders, sides);
    }
    // The header gives the list's position in 512-byte blocks.
    const std::int64_t listOffset = le16(header + Header::trackListOffset) * static_cast<std::int64_t>(hfe::kBlockSize);
    const std::int64_t listLength = static_cast<std::int64_t>(cylinders) * hfe::TrackEntry::size;
    const std::uint8_t* list = bytes.at(listOffset, listLength);
    if (list == nullptr) {
        return refuseValues(refusal, Problem::ContainerDataShort, listOffset + listLength, bytes.size(), 0, 0, kName);
    }
    disk.mediaCode = mediaCodeFor(le16(header + Header::bitRateOffset), cylinders);
    disk.writeProtect =
        header[Header::writeAllowedOffset] == hfe::kWriteNotAllowed ? d88::kWriteProtected : d88::kWriteUnprotected;
    // Tracks of a sound file never share blocks: all of them together fit
    // the file, which keeps the decoding linear in its size.
    std::int64_t total = 0;
    std::vector<std::uint8_t> cells;
    DecodedTrack decoded;
    for (int cylinder = 0; cylinder < cylinders; ++cylinder) {
        const std::uint8_t* entry = list + static_cast<std::size_t>(cylinder) * hfe::TrackEntry::size;
        const std::int64_t offset = le16(entry + hfe::TrackEntry::blockOffset) * static_cast<std::int64_t>(hfe::kBlockSize);
        const std::int64_t length = le16(entry + hfe::TrackEntry::lengthOffset);
        const std::uint8_t* blocks = bytes.at(offset, blockBytes(length));
        if (blocks == nullptr) {
            return refuseTrack(refusal, Problem::HfeTrackOutside, cylinder * 2, offset, length, bytes.size());
        }
        // Overlap is inferred without comparing offsets: padded lengths that add up to more than
        // the file can only fit if some blocks are shared.
        total += blockBytes(length);
        if (total > bytes.size()) {
            return refuseTrack(refusal, Problem::HfeTracksOverlap, cylinder * 2);
        }
        for (int side = 0; side < sides; ++side) {
            const int index = cylinder * 2 + side;
            // The entry's length covers both sides, so each side has length/2 bytes. A one-sided
            // file is still read from the first half of each block.
            gatherSide(blocks, static_cast<std::size_t>(length / 2), side, cells);
            const TrackKind kind = decodeTrack(cells, decoded);
            // NotIbm ends the whole read; a kind that is neither NotIbm nor Ibm leaves the slot
            // absent.
            if (kind == TrackKind::NotIbm) {
                return refuseTrack(refusal, Problem::HfeTrackNotIbm, index);
            }
            if (kind == TrackKind::Ibm) {
                placeTrack(decoded, index, disk);
            }
        }
    }
    return true;
}

}  // namespace

bool readHfeImage(const char* path, DiskModel& disk, Refusal& refusal) {
    // readContainerFile supplies the bytes and the model; the lambda reports failures into the
    // caller's refusal.
    return readContainerFile(path, disk, refusal, [&refusal](const ContainerBytes& bytes, DiskModel& read) {
        return readHfeBody(bytes, read, refusal);
    });
}
