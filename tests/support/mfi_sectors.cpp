/*
 * Turns each track of an MFI flux image into a vector of bit cells and scans those cells for
 * sectors. readMfiTracks checks the header and walks the track table cylinder by cylinder, head by
 * head. For each track, trackCells inflates the flux times with zlib and sets a 1 in the cell each
 * transition falls in. A CellDecoder then shifts the cells through a register looking for MFM and
 * FM address marks. An ID field it finds is held as pending until the next data mark, which
 * completes a sector with both CRCs checked.
 */
#include "support/mfi_sectors.h"

#include <cstring>

#ifdef IMGTOOLS_HAVE_ZLIB
#include <zlib.h>
#endif

namespace {

// Compared with memcmp over sizeof, so the terminating NUL is part of the match.
constexpr char kSignature[] = "MAMEFLOPPYIMAGE";  // 16 bytes with its NUL
constexpr std::size_t kHeaderSize = 32;           // signature, cylinders, heads, form factor, variant
constexpr std::size_t kTrackEntrySize = 16;       // offset, compressed size, uncompressed size, write splice
constexpr std::uint32_t kCylinderMask = 0x3FFFFFFF;  // the top bits give the track resolution
// Each flux entry's low 28 bits are the time since the previous entry, and the bits from
// kKindShift up give its kind; only kind kFluxTransition sets a cell.
constexpr std::uint32_t kTimeMask = 0x0FFFFFFF;
constexpr int kKindShift = 28;
constexpr std::uint32_t kFluxTransition = 0;
constexpr std::int64_t kTurn = 200000000;

// The address marks as bit cells: MFM's A1 sync byte with a missing clock;
// FM's marks with clock C7.
constexpr std::uint32_t kMfmSync = 0x4489;
constexpr std::uint32_t kFmIdMark = 0xF57E;       // FE
constexpr std::uint32_t kFmDataMark = 0xF56F;     // FB
constexpr std::uint32_t kFmDeletedMark = 0xF56A;  // F8
constexpr std::uint8_t kIdMark = 0xFE;
constexpr std::uint8_t kDataMark = 0xFB;
constexpr std::uint8_t kDeletedMark = 0xF8;
constexpr std::uint8_t kSyncByte = 0xA1;
// Size codes 0 to 7 mean 128 to 16,384 bytes; an ID with a larger code is never kept pending.
constexpr int kLargestSizeCode = 7;

std::uint32_t le32(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// CRC-16 fed most significant bit first with polynomial 0x1021; field() starts it at 0xFFFF.
std::uint16_t crc16(std::uint16_t crc, std::uint8_t byte) {
    crc = static_cast<std::uint16_t>(crc ^ (byte << 8));
    for (int bit = 0; bit < 8; ++bit) {
        crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

// FM cells stored at twice their rate: each cell c as (0, c).
constexpr std::uint32_t doubled(std::uint32_t cells) {
    // Example: cells 0x0003 give 0x00000005, each of the 16 input cells becoming a 0 followed by
    // itself, so the result spans 32 cells.
    std::uint32_t value = 0;
    for (int bit = 15; bit >= 0; --bit) {
        value = value << 2 | (cells >> bit & 1);
    }
    return value;
}

// Keeps the last ID field as state between marks, so each data field is paired with the ID seen
// before it in cell order.
class CellDecoder {
public:
    CellDecoder(std::vector<std::uint8_t> cells, MfiFmCells fmCells)
        : cells_(std::move(cells)), fmDoubled_(fmCells == MfiFmCells::Doubled) {}

    std::vector<MfiSector> sectors() {
        std::vector<MfiSector> found;
        // A doubled FM mark spans 32 cells and one at its own rate 16; fm() puts each mark pattern
        // into the matching form.
        const std::uint32_t fmMask = fmDoubled_ ? 0xFFFFFFFF : 0xFFFF;
        const auto fm = [this](std::uint32_t cells) { return fmDoubled_ ? doubled(cells) : cells; };
        std::uint32_t shift = 0;
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            // shift holds the latest cells with cells_[i] lowest; next is the first cell after
            // them.
            shift = (shift << 1) | cells_[i];
            const std::size_t next = i + 1;
            // Of the three A1 syncs before an MFM mark, only the last one, which is not followed
            // by another, triggers; the mark byte is read from the 16 cells after it, and the
            // field starts 16 cells further on.
            if ((shift & 0xFFFF) == kMfmSync && !is(next, kMfmSync)) {
                std::uint8_t mark = 0;
                if (byteAt(next, mark)) {
                    field(next + 16, mark, false, found);
                }
            } else if (!fmSyncBefore(next)) {
                // In doubled mode an FM pattern without its two sync bytes just before it is taken
                // as MFM data and ignored.
                continue;
            } else if ((shift & fmMask) == fm(kFmIdMark)) {
                // For FM the matched pattern is the mark itself, so the field starts right after
                // it, at next.
                field(next, kIdMark, true, found);
            } else if ((shift & fmMask) == fm(kFmDataMark)) {
                field(next, kDataMark, true, found);
            } else if ((shift & fmMask) == fm(kFmDeletedMark)) {
                field(next, kDeletedMark, true, found);
            }
        }
        return found;
    }

private:
    // Doubled FM marks are MFM data too (F5 7E is an FM ID mark): there a
    // mark counts only after two FM sync bytes, 00 with clock FF.
    bool fmSyncBefore(std::size_t next) const {
        if (!fmDoubled_) {
            return true;
        }
        // Two FM bytes of 00 with clock FF, each 32 cells when doubled.
        constexpr std::uint32_t kSyncByte = doubled(0xAAAA);
        // The mark's 32 cells end at next and the two sync bytes take the 64 before them, 96 cells
        // in all.
        if (next < 96) {
            return false;
        }
        for (std::size_t k = 0; k < 2; ++k) {
            std::uint32_t value = 0;
            for (std::size_t c = 0; c < 32; ++c) {
                value = (value << 1) | cells_[next - 96 + 32 * k + c];
            }
            if (value != kSyncByte) {
                return false;
            }
        }
        return true;
    }

    // Compares the 16 cells from at, first cell highest, with pattern; fails when fewer than 16
    // remain.
    bool is(std::size_t at, std::uint32_t pattern) const {
        if (at + 16 > cells_.size()) {
            return false;
        }
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < 16; ++k) {
            value = (value << 1) | cells_[at + k];
        }
        return value == pattern;
    }

    // A byte whose clock cell comes first: the data bits are every second
    // cell, or every fourth for doubled FM cells.
    bool byteAt(std::size_t at, std::uint8_t& byte, std::size_t step = 2) const {
        // Example: with step 2 the data bits are cells at+1, at+3, ..., at+15; with step 4 they
        // are at+3, at+7, ..., at+31.
        if (at + 8 * step > cells_.size()) {
            return false;
        }
        byte = 0;
        for (std::size_t k = 0; k < 8; ++k) {
            byte = static_cast<std::uint8_t>((byte << 1) | cells_[at + step * k + step - 1]);
        }
        return true;
    }

    bool bytesAt(std::size_t at, std::size_t count, Bytes& bytes, bool fm) const {
        // Only FM fields in doubled mode take 32 cells per byte; MFM fields and FM at its own rate
        // take 16.
        const std::size_t step = fm && fmDoubled_ ? 4 : 2;
        bytes.resize(count);
        for (std::size_t k = 0; k < count; ++k) {
            if (!byteAt(at + 8 * step * k, bytes[k], step)) {
                return false;
            }
        }
        return true;
    }

    // The field after a mark at `at`: an ID remembered, or data completing
    // the sector of the last ID.
    void field(std::size_t at, std::uint8_t mark, bool fm, std::vector<MfiSector>& found) {
        // The CRC covers the sync bytes and the mark: for MFM the three A1 bytes, for FM only the
        // mark.
        std::uint16_t crc = 0xFFFF;
        if (!fm) {
            for (int i = 0; i < 3; ++i) {
                crc = crc16(crc, kSyncByte);
            }
        }
        crc = crc16(crc, mark);
        Bytes bytes;
        if (mark == kIdMark) {
            if (!bytesAt(at, 6, bytes, fm)) {
                return;
            }
            pending_ = MfiSector{};
            pending_.cylinder = bytes[0];
            pending_.head = bytes[1];
            pending_.record = bytes[2];
            pending_.sizeCode = bytes[3];
            pending_.singleDensity = fm;
            // The ID's CRC is computed over C, H, R and N and compared with bytes 4 and 5.
            pending_.idCrcGood = crcMatches(crc, bytes, 4);
            // An ID with a bad CRC still stays pending, with idCrcGood false, so its data field is
            // still read.
            havePending_ = pending_.sizeCode <= kLargestSizeCode;
            return;
        }
        if ((mark != kDataMark && mark != kDeletedMark) || !havePending_) {
            return;
        }
        // Cleared before the read, so a second data mark after one ID yields no sector.
        havePending_ = false;
        // Example: sizeCode 2 gives 512 data bytes, read together with the two CRC bytes as 514.
        const std::size_t length = std::size_t{128} << pending_.sizeCode;
        if (!bytesAt(at, length + 2, bytes, fm)) {
            return;
        }
        MfiSector sector = pending_;
        sector.deleted = mark == kDeletedMark;
        sector.dataCrcGood = crcMatches(crc, bytes, length);
        sector.data.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        found.push_back(sector);
    }

    static bool crcMatches(std::uint16_t crc, const Bytes& bytes, std::size_t length) {
        for (std::size_t k = 0; k < length; ++k) {
            crc = crc16(crc, bytes[k]);
        }
        // The stored CRC follows the data, high byte first.
        return crc == ((bytes[length] << 8) | bytes[length + 1]);
    }

    std::vector<std::uint8_t> cells_;
    bool fmDoubled_;
    MfiSector pending_;
    bool havePending_ = false;
};

#ifdef IMGTOOLS_HAVE_ZLIB
// Sizes cells at cellsPerTurn + 1 so a transition at exactly one full turn still has a cell; a
// track with no compressed data stays all zeros and still counts as read.
bool trackCells(const Bytes& file, std::size_t entry, std::int64_t cellsPerTurn, std::vector<std::uint8_t>& cells) {
    const std::uint32_t offset = le32(file, entry);
    const std::uint32_t compressed = le32(file, entry + 4);
    const std::uint32_t size = le32(file, entry + 8);
    cells.assign(static_cast<std::size_t>(cellsPerTurn + 1), 0);
    if (compressed == 0) {
        return true;
    }
    // Checks that the compressed bytes lie within the file, comparing against the remaining length
    // so the sum is never formed.
    if (offset > file.size() || compressed > file.size() - offset) {
        return false;
    }
    Bytes values(size);
    uLongf length = size;
    // The inflated length must equal the size the entry states.
    if (uncompress(values.data(), &length, file.data() + offset, compressed) != Z_OK || length != size) {
        return false;
    }
    std::int64_t position = 0;
    for (std::size_t at = 0; at + 4 <= values.size(); at += 4) {
        const std::uint32_t value = le32(values, at);
        // Example: with 166,666 cells per turn, a position of 100,000,000 lands in cell 83,333.
        position += value & kTimeMask;
        const auto cell = static_cast<std::size_t>(position * cellsPerTurn / kTurn);
        if ((value >> kKindShift) == kFluxTransition && cell < cells.size()) {
            cells[cell] = 1;
        }
    }
    return true;
}
#endif

}  // namespace

// tracks is cleared first and filled cylinder-major; a track that fails to read makes the whole
// result NotMfi.
MfiRead readMfiTracks(const Bytes& file, std::int64_t cellsPerTurn, std::vector<MfiTrack>& tracks,
                      MfiFmCells fmCells) {
    tracks.clear();
    if (file.size() < kHeaderSize || std::memcmp(file.data(), kSignature, sizeof kSignature) != 0) {
        return MfiRead::NotMfi;
    }
#ifdef IMGTOOLS_HAVE_ZLIB
    // Cylinder and head counts sit at offsets 16 and 20; the mask drops the resolution bits.
    const std::uint32_t cylinders = le32(file, 16) & kCylinderMask;
    const std::uint32_t heads = le32(file, 20);
    // Bounds the table so every entry read below lies inside the file.
    if (heads > 2 || cylinders > 100 || kHeaderSize + kTrackEntrySize * cylinders * heads > file.size()) {
        return MfiRead::NotMfi;
    }
    for (std::uint32_t cylinder = 0; cylinder < cylinders; ++cylinder) {
        for (std::uint32_t head = 0; head < heads; ++head) {
            std::vector<std::uint8_t> cells;
            // Entries run head fastest: with 2 heads, cylinder 1 head 0 is entry 2, at 32 + 16 × 2
            // = 64.
            if (!trackCells(file, kHeaderSize + kTrackEntrySize * (cylinder * heads + head), cellsPerTurn, cells)) {
                return MfiRead::NotMfi;
            }
            tracks.push_back({static_cast<int>(cylinder), static_cast<int>(head), CellDecoder(std::move(cells), fmCells).sectors()});
        }
    }
    return MfiRead::Ok;
#else
    (void)cellsPerTurn;
    (void)fmCells;
    return MfiRead::NoZlib;
#endif
}
