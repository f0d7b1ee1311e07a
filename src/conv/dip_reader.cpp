/*
 * Reads a DIP container: a header of fixed size followed by every track of one fixed 2HD geometry
 * stored back to back, with no flags and no sector identities. The body checks the header's length
 * and that the data fits the whole grid, then places the tracks in index order from consecutive
 * stretches of the data.
 */
#include "conv/dip_reader.h"

#include "conv/container_file.h"
#include "conv/dip_format.h"
#include "conv/grid_disk.h"
#include "d88/d88_format.h"

namespace {

constexpr const char* kName = "DIP";

ImageGeometry dipGeometry() {
    ImageGeometry geometry;
    geometry.mediaCode = d88::kMedia2HD;
    geometry.tracks = dip::kTracks;
    geometry.sectors = dip::kSectors;
    geometry.sizeCode = dip::kSizeCode;
    return geometry;
}


bool readDipBody(const ContainerBytes& bytes, DiskModel& disk, Refusal& refusal) {
    const auto headerSize = static_cast<std::int64_t>(dip::kHeaderSize);
    if (containerHeader(bytes, headerSize, kName, refusal) == nullptr) {
        return false;
    }
    const ImageGeometry geometry = dipGeometry();
    const std::int64_t dataSize = bytes.size() - headerSize;
    // The data area is compared with the size the full grid needs; on a mismatch the refusal is
    // already recorded and the read stops.
    if (!containerDataFits(gridDataSize(geometry), dataSize, kName, refusal)) {
        return false;
    }
    disk.mediaCode = geometry.mediaCode;
    const std::uint8_t* data = bytes.at(headerSize, dataSize);
    for (std::int32_t track = 0; track < geometry.tracks; ++track) {
        placeGridTrack(geometry, track, data, disk);
        // Advancing by this track's own length makes the next track start right after it.
        data += gridTrackLength(geometry, track);
    }
    return true;
}

}  // namespace

bool readDipImage(const char* path, DiskModel& disk, Refusal& refusal) {
    return readContainerFile(path, disk, refusal, [&refusal](const ContainerBytes& bytes, DiskModel& read) {
        return readDipBody(bytes, read, refusal);
    });
}
