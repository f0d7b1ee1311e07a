/*
 * Writes a disk model as a raw image or as an FDI container. Both writers first plan the layout
 * with planFlatImage, which refuses a disk that is not a plain grid of sectors. The raw writer
 * then emits only the sector data. The FDI writer also requires a first track like the others and
 * whole cylinders, and it writes a 4,096-byte header before the same data.
 */
#include "conv/flat_image_writers.h"

#include <array>

#include "conv/fdi_format.h"
#include "conv/flat_layout.h"
#include "d88/byte_order.h"

namespace {

// 1.44 MB disks share 2HD's media code and are told apart by their tracks.
bool driveTypeFor(const DiskModel& disk, const FlatLayout& layout, std::uint32_t& driveType) {
    // A media code with no drive type fails here, and the caller records the refusal.
    if (!fdi::driveTypeOfMediaCode(disk.mediaCode, driveType)) {
        return false;
    }
    // A 2HD disk with 18 sectors of 512 bytes is written as the 1.44 MB type; any other 2HD layout
    // keeps the 2HD type.
    if (driveType == fdi::kType2HD && layout.sectorsPerTrack == fdi::k144Sectors &&
        layout.sectorLength == fdi::k144SectorLength) {
        driveType = fdi::kType144;
    }
    return true;
}

}  // namespace

bool writeRawImage(const DiskModel& disk, ByteSink& sink, Refusal& refusal) {
    FlatLayout layout;
    if (!planFlatImage(disk, layout, refusal)) {
        return false;
    }
    writeFlatData(disk, layout, sink);
    return true;
}

bool writeFdiImage(const DiskModel& disk, ByteSink& sink, Refusal& refusal) {
    FlatLayout layout;
    if (!planFlatImage(disk, layout, refusal)) {
        return false;
    }
    // The header has one sector length for every track, so a first track that differs cannot be
    // described.
    if (layout.firstTrackDiffers()) {
        return refuse(refusal, Problem::FdiFirstTrackDiffers);
    }
    const auto tracks = static_cast<std::int64_t>(layout.trackIndexes.size());
    // On a double-sided disk an odd number of tracks leaves half a cylinder; the refusal names the
    // last track.
    if (layout.doubleSided && tracks % 2 != 0) {
        return refuseTrack(refusal, Problem::FdiHalfCylinder, layout.trackIndexes.back());
    }
    std::uint32_t driveType = 0;
    if (!driveTypeFor(disk, layout, driveType)) {
        return refuseValues(refusal, Problem::FdiNoDriveType, disk.mediaCode);
    }
    const std::int64_t heads = layout.doubleSided ? 2 : 1;
    // Zero-filled, so the reserved first field and the padding up to 4,096 bytes stay 0.
    std::array<std::uint8_t, fdi::Header::usualSize> header{};
    d88::writeLE32(header.data() + fdi::Header::driveTypeOffset, driveType);
    d88::writeLE32(header.data() + fdi::Header::headerSizeOffset, fdi::Header::usualSize);
    d88::writeLE32(header.data() + fdi::Header::dataSizeOffset, static_cast<std::uint32_t>(layout.dataSize));
    d88::writeLE32(header.data() + fdi::Header::sectorLengthOffset, static_cast<std::uint32_t>(layout.sectorLength));
    d88::writeLE32(header.data() + fdi::Header::sectorsOffset, static_cast<std::uint32_t>(layout.sectorsPerTrack));
    d88::writeLE32(header.data() + fdi::Header::headsOffset, static_cast<std::uint32_t>(heads));
    // For example, 154 tracks on two heads give 77 cylinders.
    d88::writeLE32(header.data() + fdi::Header::cylindersOffset, static_cast<std::uint32_t>(tracks / heads));
    sink.write(header.data(), header.size());
    writeFlatData(disk, layout, sink);
    return true;
}
