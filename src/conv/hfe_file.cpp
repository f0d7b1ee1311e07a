/*
 * Builds the fixed parts of an HFE file: the header block, the track list and the side
 * interleaving of each cylinder's cells. The track list puts cylinder 0 right after the list's own
 * blocks and each later cylinder hfeCylinderBlocks further on. The writer must therefore emit the
 * header, then the list, then every cylinder's blocks in order, each cylinder padded to that block
 * count, or the stored block numbers point at the wrong data.
 */
#include "conv/hfe_file.h"

#include <algorithm>
#include <cstring>

namespace {

// Keeps only the low 16 bits of value; the casts drop anything above them.
void storeLE16(std::uint8_t* at, std::size_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

// Rounds up to whole blocks: 512 bytes take 1 block and 513 take 2.
std::size_t blocksFor(std::size_t bytes) { return (bytes + hfe::kBlockSize - 1) / hfe::kBlockSize; }

}  // namespace

// Both sides share each block, so a cylinder needs 2 * sideBytes rounded up: 6,250-byte sides give
// 12,500 bytes, which take 25 blocks.
std::size_t hfeCylinderBlocks(std::size_t sideBytes) { return blocksFor(2 * sideBytes); }

std::size_t hfeTrackListBlocks(int cylinders) {
    return blocksFor(static_cast<std::size_t>(cylinders) * hfe::TrackEntry::size);
}

void encodeHfeHeader(const HfeGeometry& geometry, std::span<std::uint8_t, hfe::Header::size> header) {
    using hfe::Header;
    std::fill(header.begin(), header.end(), hfe::kFiller);
    std::memcpy(header.data() + Header::signatureOffset, hfe::kSignature.data(), hfe::kSignature.size());
    header[Header::revisionOffset] = hfe::kRevision;
    header[Header::cylindersOffset] = static_cast<std::uint8_t>(geometry.cylinders);
    header[Header::sidesOffset] = static_cast<std::uint8_t>(geometry.sides);
    header[Header::encodingOffset] = geometry.encoding;
    storeLE16(header.data() + Header::bitRateOffset, static_cast<std::size_t>(geometry.bitRate));
    // Readers take the rotation from the track length and the bit rate.
    storeLE16(header.data() + Header::rpmOffset, 0);
    header[Header::interfaceModeOffset] = hfe::kInterfaceGenericShugart;
    header[Header::unusedOffset] = hfe::kUnusedByte;
    storeLE16(header.data() + Header::trackListOffset, hfe::kTrackListBlock);
    header[Header::writeAllowedOffset] = geometry.writeAllowed ? hfe::kWriteAllowed : hfe::kWriteNotAllowed;
    header[Header::stepOffset] = hfe::kSingleStep;
    std::fill_n(header.data() + Header::alternateEncodingOffset, Header::alternateEncodingLength,
                hfe::kNoAlternateEncoding);
}

std::vector<std::uint8_t> encodeHfeTrackList(const HfeGeometry& geometry) {
    const std::size_t listBlocks = hfeTrackListBlocks(geometry.cylinders);
    std::vector<std::uint8_t> list(listBlocks * hfe::kBlockSize, hfe::kFiller);
    const std::size_t cylinderBlocks = hfeCylinderBlocks(geometry.sideBytes);
    // The header is block 0 and the list starts at kTrackListBlock. For example, 80 cylinders give
    // a 320-byte list of one block, so cylinder 0 starts at block 2.
    std::size_t block = hfe::kTrackListBlock + listBlocks;
    for (std::size_t cylinder = 0; cylinder < static_cast<std::size_t>(geometry.cylinders); ++cylinder) {
        std::uint8_t* entry = list.data() + cylinder * hfe::TrackEntry::size;
        storeLE16(entry + hfe::TrackEntry::blockOffset, block);
        // The stored length is both sides' unpadded bytes, not the padded block size.
        storeLE16(entry + hfe::TrackEntry::lengthOffset, 2 * geometry.sideBytes);
        block += cylinderBlocks;
    }
    return list;
}

void interleaveSides(std::span<const std::uint8_t> side0, std::span<const std::uint8_t> side1,
                     std::span<std::uint8_t> blocks) {
    for (std::size_t at = 0; at < blocks.size(); at += hfe::kBlockSize) {
        // Each block holds 256 bytes of each side, so block offset `at` maps to side offset at/2.
        // Both sides must hold blocks.size()/2 bytes so the last copy stays in bounds.
        const std::size_t from = at / 2;
        std::memcpy(blocks.data() + at, side0.data() + from, hfe::kSideBlockBytes);
        std::memcpy(blocks.data() + at + hfe::kSideBlockBytes, side1.data() + from, hfe::kSideBlockBytes);
    }
}
