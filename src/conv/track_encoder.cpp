#include "conv/track_encoder.h"

#include <algorithm>

#include "conv/crc_fold.h"
#include "d88/d88_format.h"

namespace {

using ibm::Density;

// Every field starts on a 16-cell boundary (an MFM byte; an FM byte is 32
// cells), so the cells go out a whole stored byte at a time.
constexpr std::uint8_t reversedBits(std::uint8_t value) {
    std::uint8_t reversed = 0;
    for (int bit = 0; bit < 8; ++bit) {
        reversed = static_cast<std::uint8_t>(reversed << 1 | (value >> bit & 1));
    }
    return reversed;
}

// 16 cells, the earliest in bit 15, as the two bytes they are stored in
// (earliest in bit 0 of the first, which is the low byte here).
constexpr std::uint16_t storedCells(std::uint16_t cells) {
    return static_cast<std::uint16_t>(reversedBits(static_cast<std::uint8_t>(cells >> 8)) |
                                      reversedBits(static_cast<std::uint8_t>(cells)) << 8);
}

// MFM: a clock cell is 1 only between two 0 data bits. By the data bit
// before the byte and the byte: its 16 cells, stored.
constexpr std::uint16_t mfmCells(bool lastData, std::uint8_t value) {
    std::uint16_t cells = 0;
    for (int bit = 7; bit >= 0; --bit) {
        const bool data = (value >> bit & 1) != 0;
        cells = static_cast<std::uint16_t>(cells << 2 | (!lastData && !data ? 2 : 0) | (data ? 1 : 0));
        lastData = data;
    }
    return storedCells(cells);
}

struct MfmTable {
    std::uint16_t cells[2][256];
};

constexpr MfmTable makeMfmTable() {
    MfmTable table{};
    for (int last = 0; last < 2; ++last) {
        for (int value = 0; value < 256; ++value) {
            table.cells[last][value] = mfmCells(last != 0, static_cast<std::uint8_t>(value));
        }
    }
    return table;
}

constexpr MfmTable kMfmTable = makeMfmTable();

// A byte's data cells alone, stored: the odd cells of its MFM cells.
struct MfmDataCells {
    std::uint16_t cells[256];
};

constexpr MfmDataCells makeMfmDataCells() {
    MfmDataCells table{};
    for (int value = 0; value < 256; ++value) {
        table.cells[value] = static_cast<std::uint16_t>(kMfmTable.cells[1][value] & 0xAAAA);
    }
    return table;
}

constexpr MfmDataCells kMfmDataCells = makeMfmDataCells();

class CellWriter {
public:
    explicit CellWriter(std::span<std::uint8_t> out) : out_(out) {}

    bool full() const { return next_ >= out_.size(); }

    void byte(Density density, std::uint8_t value) {
        if (density == Density::Mfm) {
            mfmByte(value);
        } else {
            fmByte(value, ibm::kFmDataClock);
        }
    }

    // After its first byte a run repeats one pattern of cells.
    void bytes(Density density, std::uint8_t value, int count) {
        if (density == Density::Fm || count <= 0) {
            for (int i = 0; i < count; ++i) {
                byte(density, value);
            }
            return;
        }
        mfmByte(value);
        const std::uint16_t cells = kMfmTable.cells[value & 1][value];
        const auto low = static_cast<std::uint8_t>(cells);
        const auto high = static_cast<std::uint8_t>(cells >> 8);
        const std::size_t end = std::min(out_.size(), next_ + 2 * static_cast<std::size_t>(count - 1));
        for (std::size_t at = next_; at + 1 < end; at += 2) {
            out_[at] = low;
            out_[at + 1] = high;
        }
        if (end > next_ && (end - next_) % 2 == 1) {
            out_[end - 1] = low;
        }
        next_ += 2 * static_cast<std::size_t>(count - 1);
    }

    void bytes(Density density, const std::uint8_t* values, std::size_t count) {
        if (density == Density::Mfm && next_ + 2 * count <= out_.size()) {
            std::size_t i = 0;
            for (; i + 4 <= count; i += 4) {
                mfmFourBytes(values + i);
            }
            for (; i < count; ++i) {
                mfmByte(values[i]);
            }
            return;
        }
        for (std::size_t i = 0; i < count; ++i) {
            byte(density, values[i]);
        }
    }

    // A mark: MFM's three sync bytes and the mark byte, FM's mark byte with
    // its clock. kNoMark is written as a plain byte.
    void mark(Density density, std::uint8_t value, std::uint8_t fmClock = ibm::kFmMarkClock) {
        if (density == Density::Mfm) {
            syncCells(ibm::kMfmSyncCells);
            mfmByte(value);
        } else {
            fmByte(value, value == ibm::kNoMark ? ibm::kFmDataClock : fmClock);
        }
    }

    void indexMark(Density density) {
        if (density == Density::Mfm) {
            syncCells(ibm::kMfmIndexSyncCells);
            mfmByte(ibm::kIndexMark);
        } else {
            fmByte(ibm::kIndexMark, ibm::kFmIndexClock);
        }
    }

    void fillToEnd(Density density) {
        if (!full()) {
            const std::size_t left = out_.size() - next_;
            const std::size_t perByte = density == Density::Mfm ? 2 : 4;
            bytes(density, ibm::layoutOf(density).gapByte, static_cast<int>((left + perByte - 1) / perByte));
        }
    }

private:
    // Stored cells; those past the end of the side are dropped.
    void put(std::uint16_t stored) {
        for (int half = 0; half < 2; ++half, ++next_) {
            if (next_ < out_.size()) {
                out_[next_] = static_cast<std::uint8_t>(stored >> (8 * half));
            }
        }
    }

    // Four bytes' 64 cells at once, as a little-endian word whose bit k is
    // the k-th cell in time: the data cells (odd bits) by table, then each
    // clock cell (even bits) 1 where neither data cell beside it is.
    void mfmFourBytes(const std::uint8_t* values) {
        std::uint64_t data = 0;
        for (int i = 3; i >= 0; --i) {
            data = data << 16 | kMfmDataCells.cells[values[i]];
        }
        const std::uint64_t clocks = ~(data >> 1 | data << 1 | (lastData_ ? 1U : 0U)) & kClockCells;
        const std::uint64_t cells = data | clocks;
        for (int at = 0; at < 8; ++at) {
            out_[next_ + static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(cells >> (8 * at));
        }
        next_ += 8;
        lastData_ = (data >> 63) != 0;
    }

    static constexpr std::uint64_t kClockCells = 0x5555555555555555ULL;

    void mfmByte(std::uint8_t value) {
        put(kMfmTable.cells[lastData_ ? 1 : 0][value]);
        lastData_ = (value & 1) != 0;
    }

    void syncCells(std::uint16_t cells) {
        for (int i = 0; i < ibm::kMfmSyncBytes; ++i) {
            put(storedCells(cells));
        }
        lastData_ = (cells & 1) != 0;
    }

    // FM cells at twice the rate: each cell c stored as (0, c); a clock
    // and a data cell per bit, so four cells per bit.
    void fmByte(std::uint8_t value, std::uint8_t clock) {
        for (int nibble = 1; nibble >= 0; --nibble) {
            std::uint16_t cells = 0;
            for (int bit = 4 * nibble + 3; bit >= 4 * nibble; --bit) {
                cells = static_cast<std::uint16_t>(cells << 4 | (clock >> bit & 1) << 2 | (value >> bit & 1));
            }
            put(storedCells(cells));
        }
        lastData_ = (value & 1) != 0;
    }

    std::span<std::uint8_t> out_;
    std::size_t next_ = 0;  // in stored bytes of 8 cells
    bool lastData_ = false;
};

void crcBytes(CellWriter& writer, Density density, std::uint16_t crc, bool damaged) {
    if (damaged) {
        crc = static_cast<std::uint16_t>(~crc);
    }
    writer.byte(density, static_cast<std::uint8_t>(crc >> 8));
    writer.byte(density, static_cast<std::uint8_t>(crc));
}

std::uint8_t dataMarkOf(const ModelSector& sector) {
    if (sector.status == d88::kStatusNoDataMark) {
        return ibm::kNoMark;
    }
    const bool deleted = sector.deletedMark == d88::kDeletedDataMark || sector.status == d88::kStatusDeleted;
    return deleted ? ibm::kDeletedDataMark : ibm::kDataMark;
}

void encodeSector(CellWriter& writer, const ModelSector& sector, int gap3) {
    const Density density = sectorDensity(sector);
    const ibm::DensityLayout& layout = ibm::layoutOf(density);
    const std::uint8_t idMark = sector.status == d88::kStatusNoIdMark ? ibm::kNoMark : ibm::kIdMark;
    const std::uint8_t id[ibm::kIdBytes] = {sector.id.cylinder, sector.id.head, sector.id.sectorNumber,
                                           sector.id.sizeCode};
    writer.bytes(density, 0x00, layout.sync);
    writer.mark(density, idMark);
    writer.bytes(density, id, sizeof id);
    crcBytes(writer, density, ibm::crcOver(ibm::crcAfterMark(density, idMark), id, sizeof id),
             sector.status == d88::kStatusIdCrcError);
    writer.bytes(density, layout.gapByte, layout.gap2);
    const std::uint8_t dataMark = dataMarkOf(sector);
    writer.bytes(density, 0x00, layout.sync);
    writer.mark(density, dataMark);
    writer.bytes(density, sector.data, sector.dataLength);
    crcBytes(writer, density,
             ibm::crcOverField(ibm::crcAfterMark(density, dataMark), sector.data, sector.dataLength),
             sector.status == d88::kStatusDataCrcError);
    writer.bytes(density, layout.gapByte, gap3);
}

}  // namespace

void encodeTrack(const ModelTrack& track, const TrackGaps& layout, ibm::Density fillDensity,
                 std::span<std::uint8_t> side) {
    CellWriter writer(side);
    if (track.empty()) {
        writer.fillToEnd(fillDensity);
        return;
    }
    const ibm::DensityLayout& first = ibm::layoutOf(layout.density);
    writer.bytes(layout.density, first.gapByte, layout.gap4a);
    writer.bytes(layout.density, 0x00, first.sync);
    writer.indexMark(layout.density);
    writer.bytes(layout.density, first.gapByte, first.gap1);
    for (std::size_t i = 0; i < track.size(); ++i) {
        encodeSector(writer, track[i], layout.gap3[i]);
    }
    writer.fillToEnd(sectorDensity(track.back()));
}
