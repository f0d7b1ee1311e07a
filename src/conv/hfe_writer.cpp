/*
 * Writes a disk model as an HFE file. layOutDisk picks the bit rate, encoding, cylinder and side
 * counts and the side length, and lays out every track's gaps to fit one turn. writeHfeImage then
 * emits the header, the track list and, for each cylinder, both sides encoded and interleaved into
 * blocks. The layout is finished before any byte is written, so a refused disk writes nothing.
 */
#include "conv/hfe_writer.h"

#include <array>
#include <vector>

#include "conv/hfe_file.h"
#include "conv/track_encoder.h"
#include "conv/track_gaps.h"
#include "d88/d88_format.h"

namespace {

constexpr int kRpmFast = 360;
constexpr int kRpmSlow = 300;
constexpr std::int64_t kCellsPerDataBit = 2;  // MFM: a clock cell and a data cell
constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::int64_t kBitsPerKilobit = 1000;

struct DiskLayout {
    HfeGeometry geometry;
    std::array<TrackGaps, d88::kTrackTableEntries> tracks;
    ibm::Density fillDensity = ibm::Density::Mfm;
};

// The bytes of one side of a track: one turn's cells, whole bytes.
std::size_t sideBytesFor(int bitRate, int rpm) {
    // Cells per turn are 2 * kbit/s * 1000 * 60 / rpm. For example, 500 kbit/s at 360 rpm gives
    // 166,666 cells (20,833 bytes), and 250 kbit/s at 300 rpm gives 100,000 cells (12,500 bytes).
    const std::int64_t cells = kCellsPerDataBit * bitRate * kBitsPerKilobit * kSecondsPerMinute / rpm;
    return static_cast<std::size_t>(cells / 8);
}

// FM is chosen only if the disk has at least one sector and every sector is single density; an
// empty disk or any MFM sector gives false.
bool allSingleDensity(const DiskModel& disk) {
    bool any = false;
    for (const ModelTrack& track : disk.tracks) {
        for (const ModelSector& sector : track) {
            if (sector.density != d88::kDensitySingle) {
                return false;
            }
            any = true;
        }
    }
    return any;
}

// Every track laid out in a turn of `sideBytes`; false with the refusal for
// the first that does not fit.
bool layOutTracks(const DiskModel& disk, DiskLayout& layout, Refusal& refusal) {
    const auto cellsPerTurn = static_cast<std::int64_t>(layout.geometry.sideBytes) * 8;
    for (int index = 0; index < d88::kTrackTableEntries; ++index) {
        TrackGaps& track = layout.tracks[static_cast<std::size_t>(index)];
        // Every slot is laid out, including tracks the disk lacks; the refusal reports
        // track.usedCells against the turn.
        if (!layOutGaps(disk.tracks[static_cast<std::size_t>(index)], cellsPerTurn, track)) {
            // In MFM bytes of 16 cells, as track capacities are told.
            const std::int64_t mfmByte = ibm::kMfm.cellsPerByte;
            // Both counts are rounded to MFM bytes of 16 cells, so a turn of 100,000 cells reads
            // as 6,250.
            return refuseTrack(refusal, Problem::HfeTrackTooLong, index, (track.usedCells + mfmByte - 1) / mfmByte,
                               cellsPerTurn / mfmByte);
        }
    }
    return true;
}

bool layOutDisk(const DiskModel& disk, int rpm, DiskLayout& layout, Refusal& refusal) {
    HfeGeometry& geometry = layout.geometry;
    const bool highDensity = disk.mediaCode == d88::kMedia2HD;
    // 2HD always gets 500 kbit/s whatever the rpm; only double-density media at 360 rpm take 300
    // kbit/s.
    geometry.bitRate = highDensity         ? hfe::kRateHighDensity
                       : rpm == kRpmFast ? hfe::kRateDoubleDensityAt360
                                         : hfe::kRateDoubleDensity;
    // Any nonzero write-protect value makes the image read-only.
    geometry.writeAllowed = disk.writeProtect == 0;
    const bool fm = allSingleDensity(disk);
    geometry.encoding = fm ? hfe::kEncodingIbmFm : hfe::kEncodingIbmMfm;
    layout.fillDensity = fm ? ibm::Density::Fm : ibm::Density::Mfm;
    int lastTrack = 0;
    bool secondSide = false;
    // lastTrack ends as the highest present index, and secondSide records any odd index. For
    // example, tracks 0 to 159 give 80 cylinders and 2 sides.
    for (int index = 0; index < d88::kTrackTableEntries; ++index) {
        if (disk.hasTrack(index)) {
            lastTrack = index;
            secondSide = secondSide || index % 2 == 1;
        }
    }
    geometry.cylinders = lastTrack / 2 + 1;
    geometry.sides = secondSide ? 2 : 1;
    // With no rpm given, 2HD first tries the 360 rpm turn; a failure is thrown away and falls
    // through to the longer turn below.
    if (rpm == 0 && highDensity) {
        // 1.44 MB tracks only fit the slower turn.
        geometry.sideBytes = sideBytesFor(geometry.bitRate, kRpmFast);
        Refusal ignored;
        if (layOutTracks(disk, layout, ignored)) {
            return true;
        }
    }
    // 2D and 2DD at 360 rpm: the faster bit rate keeps the track's length.
    geometry.sideBytes = sideBytesFor(geometry.bitRate, rpm != 0 ? rpm : kRpmSlow);
    return layOutTracks(disk, layout, refusal);
}

}  // namespace

bool writeHfeImage(const DiskModel& disk, int rpm, ByteSink& sink, Refusal& refusal) {
    DiskLayout layout;
    if (!layOutDisk(disk, rpm, layout, refusal)) {
        return false;
    }
    const HfeGeometry& geometry = layout.geometry;
    std::array<std::uint8_t, hfe::Header::size> header;
    encodeHfeHeader(geometry, header);
    sink.write(header.data(), header.size());
    const std::vector<std::uint8_t> list = encodeHfeTrackList(geometry);
    sink.write(list.data(), list.size());
    // The padded cylinder: 12,500-byte sides give 25 blocks, 12,800 bytes, so each side buffer is
    // 6,400 bytes.
    const std::size_t blockBytes = hfeCylinderBlocks(geometry.sideBytes) * hfe::kBlockSize;
    // encodeTrack writes every byte of a side, to its end.
    std::vector<std::uint8_t> sides[2] = {std::vector<std::uint8_t>(blockBytes / 2),
                                          std::vector<std::uint8_t>(blockBytes / 2)};
    std::vector<std::uint8_t> blocks(blockBytes);
    for (int cylinder = 0; cylinder < geometry.cylinders; ++cylinder) {
        // Both heads are always encoded and interleaved, matching the track list's length of 2 *
        // sideBytes even when the header says one side.
        for (int head = 0; head < 2; ++head) {
            const auto index = static_cast<std::size_t>(cylinder * 2 + head);
            encodeTrack(disk.tracks[index], layout.tracks[index], layout.fillDensity, sides[head]);
        }
        interleaveSides(sides[0], sides[1], blocks);
        sink.write(blocks.data(), blocks.size());
    }
    return true;
}
