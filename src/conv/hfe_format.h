// The HFE bitstream file of floppy emulators (version 1): a 512-byte header,
// a track list of one entry per cylinder, then each cylinder's bit cells in
// 512-byte blocks whose first half carries side 0 and second half side 1.
// Within a byte the earliest cell is bit 0; a 1 is a flux transition. FM is
// stored at twice its cell rate, each FM cell c as the pair (0, c).
// Integers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hfe {

struct Header {
    static constexpr std::size_t size = 512;
    static constexpr std::size_t signatureOffset = 0;
    static constexpr std::size_t revisionOffset = 8;
    static constexpr std::size_t cylindersOffset = 9;
    static constexpr std::size_t sidesOffset = 10;
    static constexpr std::size_t encodingOffset = 11;
    static constexpr std::size_t bitRateOffset = 12;        // LE16, kbit/s
    static constexpr std::size_t rpmOffset = 14;            // LE16, unused by readers
    static constexpr std::size_t interfaceModeOffset = 16;
    static constexpr std::size_t unusedOffset = 17;
    static constexpr std::size_t trackListOffset = 18;      // LE16, in blocks
    static constexpr std::size_t writeAllowedOffset = 20;
    static constexpr std::size_t stepOffset = 21;
    static constexpr std::size_t alternateEncodingOffset = 22;  // four bytes: track 0's sides
    static constexpr std::size_t alternateEncodingLength = 4;
    static constexpr std::size_t fieldsEnd = 26;            // 0xFF from here to the end of the block
};

inline constexpr std::string_view kSignature{"HXCPICFE"};
inline constexpr std::uint8_t kRevision = 0;

inline constexpr std::uint8_t kEncodingIbmMfm = 0;
inline constexpr std::uint8_t kEncodingIbmFm = 2;

inline constexpr std::uint8_t kInterfaceGenericShugart = 0x07;
inline constexpr std::uint8_t kUnusedByte = 1;
inline constexpr std::uint8_t kWriteAllowed = 0xFF;
inline constexpr std::uint8_t kWriteNotAllowed = 0x00;
inline constexpr std::uint8_t kSingleStep = 0xFF;
inline constexpr std::uint8_t kNoAlternateEncoding = 0xFF;
inline constexpr std::uint8_t kFiller = 0xFF;

inline constexpr std::size_t kBlockSize = 512;
inline constexpr std::size_t kSideBlockBytes = kBlockSize / 2;  // side 0 first, then side 1
inline constexpr std::uint16_t kTrackListBlock = 1;

// One track-list entry per cylinder: its first block (LE16) and the bytes
// of both sides together (LE16).
struct TrackEntry {
    static constexpr std::size_t size = 4;
    static constexpr std::size_t blockOffset = 0;
    static constexpr std::size_t lengthOffset = 2;
};

inline constexpr int kMaxCylinders = 255;
inline constexpr std::size_t kMaxSideBytes = 0x7FFF;

// Bit rates as written for each medium, in kbit/s. 2D and 2DD media turned
// at 360 rpm pass the head at 300 kbit/s: the same track, played faster.
inline constexpr int kRateHighDensity = 500;
inline constexpr int kRateDoubleDensity = 250;
inline constexpr int kRateDoubleDensityAt360 = 300;

}  // namespace hfe
