#include "conv/track_gaps.h"

#include <algorithm>

#include "d88/d88_format.h"

namespace {

using ibm::Density;

struct UsualFormat {
    Density density;
    int sizeCode;
    std::size_t sectors;
    int gap3;
};

// Gap 3 as the usual formats of these machines write it.
constexpr UsualFormat kUsualFormats[] = {
    {Density::Mfm, 3, 8, 116},   // PC-98 2HD, 8 x 1,024
    {Density::Mfm, 1, 26, 54},   // 2HD 26 x 256
    {Density::Fm, 0, 26, 27},    // its FM track 0, 26 x 128
    {Density::Mfm, 2, 15, 84},   // 2HC 15 x 512
    {Density::Mfm, 2, 18, 108},  // 1.44 MB 18 x 512
    {Density::Mfm, 2, 9, 80},    // 2DD 9 x 512
    {Density::Mfm, 2, 8, 80},    // 2DD 8 x 512
    {Density::Mfm, 1, 16, 50},   // 2D and 2DD 16 x 256
};

// The µPD765 format table's gap 3 by size code, for other layouts; larger
// size codes take the largest gap and are shrunk to fit.
constexpr int kFmGap3[] = {27, 42, 58, 138};
constexpr int kMfmGap3[] = {27, 54, 84, 116};
constexpr int kLargestGap3 = 255;

std::int64_t preambleCells(Density density, int gap4a) {
    const ibm::DensityLayout& layout = ibm::layoutOf(density);
    const int indexBytes = density == Density::Mfm ? ibm::kMfmSyncBytes + 1 : 1;
    return static_cast<std::int64_t>(gap4a + layout.sync + indexBytes + layout.gap1) * layout.cellsPerByte;
}

std::int64_t trackCells(const ModelTrack& track, const TrackGaps& layout) {
    std::int64_t cells = preambleCells(layout.density, layout.gap4a);
    for (std::size_t i = 0; i < track.size(); ++i) {
        cells += sectorCells(track[i], layout.gap3[i]);
    }
    return cells;
}

// Every sector's gap 3 at most `limit`, never above its table value nor
// below the least its density takes.
void capGap3(const ModelTrack& track, const std::vector<int>& table, int limit, TrackGaps& layout) {
    for (std::size_t i = 0; i < track.size(); ++i) {
        layout.gap3[i] = std::max(std::min(table[i], limit), ibm::layoutOf(sectorDensity(track[i])).minGap3);
    }
}

}  // namespace

ibm::Density sectorDensity(const ModelSector& sector) {
    return sector.density == d88::kDensitySingle ? Density::Fm : Density::Mfm;
}

std::int64_t sectorCells(const ModelSector& sector, int gap3) {
    const ibm::DensityLayout& layout = ibm::layoutOf(sectorDensity(sector));
    const std::int64_t bytes = static_cast<std::int64_t>(layout.sync) + layout.markBytes + ibm::kIdBytes +
                               ibm::kCrcBytes + layout.gap2 + layout.sync + layout.markBytes +
                               static_cast<std::int64_t>(sector.dataLength) + ibm::kCrcBytes + gap3;
    return bytes * layout.cellsPerByte;
}

int tableGap3(const ModelSector& sector, std::size_t sectors) {
    const Density density = sectorDensity(sector);
    const int sizeCode = sector.id.sizeCode;
    for (const UsualFormat& format : kUsualFormats) {
        if (format.density == density && format.sizeCode == sizeCode && format.sectors == sectors) {
            return format.gap3;
        }
    }
    const auto& byCode = density == Density::Fm ? kFmGap3 : kMfmGap3;
    return sizeCode < static_cast<int>(std::size(byCode)) ? byCode[sizeCode] : kLargestGap3;
}

bool layOutGaps(const ModelTrack& track, std::int64_t cellsPerTurn, TrackGaps& layout) {
    layout = TrackGaps{};
    layout.density = track.empty() ? Density::Mfm : sectorDensity(track.front());
    layout.gap4a = ibm::layoutOf(layout.density).gap4a;
    layout.gap3.assign(track.size(), 0);
    if (track.empty()) {
        return true;  // gap filler throughout
    }
    std::vector<int> table(track.size());
    for (std::size_t i = 0; i < track.size(); ++i) {
        table[i] = tableGap3(track[i], track.size());
    }
    // The largest cap on gap 3 that fits: the cells grow with the cap.
    int fits = -1;
    for (int low = 0, high = kLargestGap3; low <= high;) {
        const int middle = (low + high) / 2;
        capGap3(track, table, middle, layout);
        if (trackCells(track, layout) <= cellsPerTurn) {
            fits = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    capGap3(track, table, std::max(fits, 0), layout);
    if (fits < 0) {
        // Gap 3 is at its least: gap 4a gives up what the track lacks.
        const std::int64_t over = trackCells(track, layout) - cellsPerTurn;
        const int cellsPerByte = ibm::layoutOf(layout.density).cellsPerByte;
        const std::int64_t bytesOver = (over + cellsPerByte - 1) / cellsPerByte;
        if (bytesOver > layout.gap4a) {
            layout.gap4a = 0;
            layout.usedCells = trackCells(track, layout);  // what the track needs at least
            return false;
        }
        layout.gap4a -= static_cast<int>(bytesOver);
    }
    layout.usedCells = trackCells(track, layout);
    return true;
}
