#include "conv/track_decoder.h"

#include <algorithm>

#include "conv/ibm_track.h"

namespace {

using ibm::Density;

// FM cells as stored: each cell c as the pair (0, c).
constexpr std::uint32_t doubled(std::uint16_t cells) {
    std::uint32_t value = 0;
    for (int bit = 15; bit >= 0; --bit) {
        value = value << 2 | static_cast<std::uint32_t>(cells >> bit & 1);
    }
    return value;
}

// The 16 FM cells of a byte with its clock: clock and data bits in turn.
constexpr std::uint16_t fmCells(std::uint8_t clock, std::uint8_t data) {
    std::uint16_t value = 0;
    for (int bit = 7; bit >= 0; --bit) {
        value = static_cast<std::uint16_t>(value << 2 | (clock >> bit & 1) << 1 | (data >> bit & 1));
    }
    return value;
}

constexpr std::uint64_t kMfmSyncRun = std::uint64_t{ibm::kMfmSyncCells} << 32 |
                                      std::uint64_t{ibm::kMfmSyncCells} << 16 | ibm::kMfmSyncCells;
constexpr std::uint64_t kMfmIndexSyncRun = std::uint64_t{ibm::kMfmIndexSyncCells} << 32 |
                                           std::uint64_t{ibm::kMfmIndexSyncCells} << 16 | ibm::kMfmIndexSyncCells;
constexpr std::uint64_t kMfmSyncRunMask = (std::uint64_t{1} << 48) - 1;
constexpr int kMfmSyncRunCells = 48;
constexpr int kFmMarkCells = 32;
// MFM data bytes F5 7E give the very cells of an FM ID mark: an FM mark
// counts only after two FM sync bytes (AA AA AA AA in MFM, far rarer).
constexpr std::uint32_t kFmSyncByteCells = doubled(fmCells(ibm::kFmDataClock, 0x00));
constexpr std::size_t kFmSyncCheckBytes = 2;

// Checked after a data field's CRC found away from where N puts it.
constexpr std::size_t kGapBytesAfterField = 2;

struct FmMark {
    std::uint32_t cells;
    std::uint8_t mark;
};

constexpr FmMark kFmMarks[] = {
    {doubled(fmCells(ibm::kFmMarkClock, ibm::kIdMark)), ibm::kIdMark},
    {doubled(fmCells(ibm::kFmMarkClock, ibm::kDataMark)), ibm::kDataMark},
    {doubled(fmCells(ibm::kFmMarkClock, ibm::kDeletedDataMark)), ibm::kDeletedDataMark},
    {doubled(fmCells(ibm::kFmIndexClock, ibm::kIndexMark)), ibm::kIndexMark},
};

struct Mark {
    std::size_t start;  // the first cell of its sync run (MFM) or mark byte (FM)
    std::size_t field;  // the first cell after the mark byte
    Density density;
    std::uint8_t mark;
};

class Cells {
public:
    explicit Cells(std::span<const std::uint8_t> side) : side_(side) {}

    std::size_t size() const { return side_.size() * 8; }
    unsigned at(std::size_t cell) const { return side_[cell / 8] >> (cell % 8) & 1U; }

    // The 32 cells from `cell` on, the earliest highest; `cell` + 32 within the track.
    std::uint32_t word(std::size_t cell) const {
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < 32; ++k) {
            value = value << 1 | at(cell + k);
        }
        return value;
    }

    // The byte whose cells start at `cell`: MFM's data bits are every second
    // cell after the clock, FM's every fourth (clock and data, each doubled).
    std::uint8_t byteAt(std::size_t cell, Density density) const {
        const std::size_t step = density == Density::Mfm ? 2 : 4;
        unsigned value = 0;
        for (std::size_t bit = 0; bit < 8; ++bit) {
            value = value << 1 | at(cell + step * bit + step - 1);
        }
        return static_cast<std::uint8_t>(value);
    }

    // How many whole bytes fit between `cell` and `end`.
    static std::size_t bytesBetween(std::size_t cell, std::size_t end, Density density) {
        return cell < end ? (end - cell) / static_cast<std::size_t>(ibm::layoutOf(density).cellsPerByte) : 0;
    }

private:
    std::span<const std::uint8_t> side_;
};

bool afterFmSync(const Cells& cells, std::size_t markStart) {
    constexpr std::size_t kSyncCells = kFmSyncCheckBytes * kFmMarkCells;
    if (markStart < kSyncCells) {
        return false;
    }
    for (std::size_t k = 0; k < kFmSyncCheckBytes; ++k) {
        if (cells.word(markStart - kSyncCells + k * kFmMarkCells) != kFmSyncByteCells) {
            return false;
        }
    }
    return true;
}

std::vector<Mark> findMarks(const Cells& cells) {
    std::vector<Mark> marks;
    const std::size_t mfmByte = static_cast<std::size_t>(ibm::kMfm.cellsPerByte);
    std::uint64_t recent = 0;
    for (std::size_t cell = 0; cell < cells.size(); ++cell) {
        recent = recent << 1 | cells.at(cell);
        const std::size_t next = cell + 1;
        const std::uint64_t syncRun = recent & kMfmSyncRunMask;
        if ((syncRun == kMfmSyncRun || syncRun == kMfmIndexSyncRun) && next + mfmByte <= cells.size() &&
            next >= kMfmSyncRunCells) {
            const std::uint8_t mark = cells.byteAt(next, Density::Mfm);
            // The index sync stands only before the index mark.
            if (syncRun == kMfmSyncRun || mark == ibm::kIndexMark) {
                marks.push_back({next - kMfmSyncRunCells, next + mfmByte, Density::Mfm, mark});
            }
            continue;
        }
        for (const FmMark& fm : kFmMarks) {
            if (static_cast<std::uint32_t>(recent) == fm.cells && next >= kFmMarkCells &&
                afterFmSync(cells, next - kFmMarkCells)) {
                marks.push_back({next - kFmMarkCells, next, Density::Fm, fm.mark});
            }
        }
    }
    return marks;
}

// Nothing but one pattern repeated every 16 cells (an MFM or FM gap filler,
// or no flux at all).
bool isBlank(std::span<const std::uint8_t> side) {
    for (std::size_t i = 2; i < side.size(); ++i) {
        if (side[i] != side[i - 2]) {
            return false;
        }
    }
    return true;
}

class TrackReader {
public:
    TrackReader(const Cells& cells, DecodedTrack& track) : cells_(cells), track_(track) {}

    void read(const std::vector<Mark>& marks) {
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const Mark& mark = marks[i];
            const std::size_t end = i + 1 < marks.size() ? marks[i + 1].start : cells_.size();
            if (mark.mark == ibm::kIdMark) {
                finishPending();
                readId(mark, end);
            } else if ((mark.mark == ibm::kDataMark || mark.mark == ibm::kDeletedDataMark) && pending_) {
                readData(mark, end);
            }
        }
        finishPending();
    }

private:
    std::vector<std::uint8_t> bytes(const Mark& mark, std::size_t count) const {
        std::vector<std::uint8_t> values(count);
        const auto step = static_cast<std::size_t>(ibm::layoutOf(mark.density).cellsPerByte);
        for (std::size_t k = 0; k < count; ++k) {
            values[k] = cells_.byteAt(mark.field + k * step, mark.density);
        }
        return values;
    }

    // Gap 3 after a field's CRC: an agreeing CRC anywhere else in the data
    // is taken for its end only when gap bytes follow it.
    static bool gapFollows(const Mark& mark, const std::vector<std::uint8_t>& values, std::size_t at) {
        const std::uint8_t gap = ibm::layoutOf(mark.density).gapByte;
        return at + kGapBytesAfterField <= values.size() &&
               std::all_of(values.begin() + static_cast<std::ptrdiff_t>(at),
                           values.begin() + static_cast<std::ptrdiff_t>(at + kGapBytesAfterField),
                           [gap](std::uint8_t value) { return value == gap; });
    }

    static bool crcAgrees(std::uint16_t crc, const std::vector<std::uint8_t>& values, std::size_t at) {
        return values[at] == (crc >> 8) && values[at + 1] == (crc & 0xFF);
    }

    void readId(const Mark& mark, std::size_t end) {
        constexpr std::size_t kFieldBytes = ibm::kIdBytes + ibm::kCrcBytes;
        if (Cells::bytesBetween(mark.field, end, mark.density) < kFieldBytes) {
            return;
        }
        const std::vector<std::uint8_t> field = bytes(mark, kFieldBytes);
        std::uint16_t crc = ibm::crcAfterMark(mark.density, mark.mark);
        for (std::size_t k = 0; k < ibm::kIdBytes; ++k) {
            crc = ibm::crcStep(crc, field[k]);
        }
        sector_ = DecodedSector{};
        sector_.id = {field[0], field[1], field[2], field[3]};
        sector_.density = mark.density == Density::Fm ? d88::kDensitySingle : d88::kDensityDouble;
        sector_.status = crcAgrees(crc, field, ibm::kIdBytes) ? d88::kStatusNormal : d88::kStatusIdCrcError;
        pending_ = true;
    }

    void readData(const Mark& mark, std::size_t end) {
        pending_ = false;
        const std::size_t available = Cells::bytesBetween(mark.field, end, mark.density);
        const std::vector<std::uint8_t> field = bytes(mark, available);
        // Size codes past the largest a D88 holds are longer than any track.
        const std::size_t nominal = sector_.id.sizeCode <= d88::kMaxSizeCode
                                        ? static_cast<std::size_t>(d88::sectorLength(sector_.id.sizeCode))
                                        : available;
        // The CRC register after each length, kept so the search stays linear.
        std::uint16_t crc = ibm::crcAfterMark(mark.density, mark.mark);
        std::size_t length = 0;
        bool found = false;
        bool nominalAgrees = false;
        for (std::size_t k = 0; k + ibm::kCrcBytes <= available; ++k) {
            if (crcAgrees(crc, field, k)) {
                if (k == nominal) {
                    nominalAgrees = true;
                    break;
                }
                if (!found && gapFollows(mark, field, k + ibm::kCrcBytes)) {
                    found = true;
                    length = k;
                }
            }
            if (k == nominal && found) {
                break;
            }
            crc = ibm::crcStep(crc, field[k]);
        }
        bool dataGood = true;
        if (nominalAgrees) {
            length = nominal;
        } else if (!found) {
            dataGood = false;
            length = available >= ibm::kCrcBytes ? std::min(nominal, available - ibm::kCrcBytes) : 0;
        }
        sector_.deletedMark = mark.mark == ibm::kDeletedDataMark ? d88::kDeletedDataMark : 0;
        if (!dataGood && sector_.status == d88::kStatusNormal) {
            sector_.status = d88::kStatusDataCrcError;
        }
        sector_.dataOffset = track_.data.size();
        sector_.dataLength = length;
        track_.data.insert(track_.data.end(), field.begin(), field.begin() + static_cast<std::ptrdiff_t>(length));
        track_.sectors.push_back(sector_);
    }

    // An ID whose data field never came.
    void finishPending() {
        if (!pending_) {
            return;
        }
        pending_ = false;
        if (sector_.status == d88::kStatusNormal) {
            sector_.status = d88::kStatusNoDataMark;
        }
        sector_.dataOffset = track_.data.size();
        sector_.dataLength = 0;
        track_.sectors.push_back(sector_);
    }

    const Cells& cells_;
    DecodedTrack& track_;
    DecodedSector sector_;
    bool pending_ = false;
};

}  // namespace

TrackKind decodeTrack(std::span<const std::uint8_t> side, DecodedTrack& track) {
    track = DecodedTrack{};
    const Cells cells(side);
    const std::vector<Mark> marks = findMarks(cells);
    if (marks.empty()) {
        return isBlank(side) ? TrackKind::Blank : TrackKind::NotIbm;
    }
    TrackReader(cells, track).read(marks);
    return TrackKind::Ibm;
}
