#include "conv/track_encoder.h"

#include "d88/d88_format.h"

namespace {

using ibm::Density;

class CellWriter {
public:
    explicit CellWriter(std::span<std::uint8_t> out) : out_(out), limit_(out.size() * 8) {}

    bool full() const { return next_ >= limit_; }

    void byte(Density density, std::uint8_t value) {
        if (density == Density::Mfm) {
            mfmByte(value);
        } else {
            fmByte(value, ibm::kFmDataClock);
        }
    }

    void bytes(Density density, std::uint8_t value, int count) {
        for (int i = 0; i < count; ++i) {
            byte(density, value);
        }
    }

    void bytes(Density density, const std::uint8_t* values, std::size_t count) {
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
        while (!full()) {
            byte(density, ibm::layoutOf(density).gapByte);
        }
    }

private:
    void cell(bool one) {
        if (next_ < limit_ && one) {
            out_[next_ / 8] = static_cast<std::uint8_t>(out_[next_ / 8] | 1U << (next_ % 8));
        }
        ++next_;
    }

    // MFM: a clock cell is 1 only between two 0 data bits.
    void mfmByte(std::uint8_t value) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool data = (value >> bit & 1) != 0;
            cell(!lastData_ && !data);
            cell(data);
            lastData_ = data;
        }
    }

    void syncCells(std::uint16_t cells) {
        for (int i = 0; i < ibm::kMfmSyncBytes; ++i) {
            for (int bit = 15; bit >= 0; --bit) {
                cell((cells >> bit & 1) != 0);
            }
        }
        lastData_ = (cells & 1) != 0;
    }

    // FM cells at twice the rate: each cell c stored as (0, c).
    void fmByte(std::uint8_t value, std::uint8_t clock) {
        for (int bit = 7; bit >= 0; --bit) {
            cell(false);
            cell((clock >> bit & 1) != 0);
            cell(false);
            cell((value >> bit & 1) != 0);
        }
        lastData_ = (value & 1) != 0;
    }

    std::span<std::uint8_t> out_;
    std::size_t limit_;
    std::size_t next_ = 0;
    bool lastData_ = false;
};

void crcBytes(CellWriter& writer, Density density, std::uint16_t crc, bool damaged) {
    if (damaged) {
        crc = static_cast<std::uint16_t>(~crc);
    }
    writer.byte(density, static_cast<std::uint8_t>(crc >> 8));
    writer.byte(density, static_cast<std::uint8_t>(crc));
}

std::uint16_t crcOver(std::uint16_t crc, const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        crc = ibm::crcStep(crc, bytes[i]);
    }
    return crc;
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
    crcBytes(writer, density, crcOver(ibm::crcAfterMark(density, idMark), id, sizeof id),
             sector.status == d88::kStatusIdCrcError);
    writer.bytes(density, layout.gapByte, layout.gap2);
    const std::uint8_t dataMark = dataMarkOf(sector);
    writer.bytes(density, 0x00, layout.sync);
    writer.mark(density, dataMark);
    writer.bytes(density, sector.data, sector.dataLength);
    crcBytes(writer, density, crcOver(ibm::crcAfterMark(density, dataMark), sector.data, sector.dataLength),
             sector.status == d88::kStatusDataCrcError);
    writer.bytes(density, layout.gapByte, gap3);
}

}  // namespace

void encodeTrack(const ModelTrack& track, const TrackLayout& layout, ibm::Density fillDensity,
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
