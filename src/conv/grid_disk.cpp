/*
 * Builds a disk model from a plain grid of sector bytes without copying them. Each geometry track
 * goes into the model slot the formatter's layout gives it, with sectors numbered from 1 and their
 * data pointers walking through the caller's buffer. gridDisk moves from track to track by
 * gridTrackLength, so that length must keep matching placeGridTrack's stride per sector.
 */
#include "conv/grid_disk.h"

#include "format/track_layout.h"

bool checkGridSectors(const ImageGeometry& geometry, Refusal& refusal) {
    // refuseValues runs only when the count passes 255, and its result becomes the check's result.
    return geometry.sectors <= kMaxGridSectors ||
           refuseValues(refusal, Problem::TooManyGridSectors, geometry.sectors, kMaxGridSectors);
}

std::int64_t gridTrackLength(const ImageGeometry& geometry, std::int32_t track) {
    // Widened to 64 bits before the multiply; for example, 26 sectors of 256 bytes give 6,656.
    return static_cast<std::int64_t>(geometry.sectors) * trackLayout(geometry, track).dataLength;
}

std::int64_t gridDataSize(const ImageGeometry& geometry) {
    std::int64_t size = 0;
    for (std::int32_t track = 0; track < geometry.tracks; ++track) {
        size += gridTrackLength(geometry, track);
    }
    return size;
}

void placeGridTrack(const ImageGeometry& geometry, std::int32_t track, const std::uint8_t* data, DiskModel& disk) {
    const TrackLayout layout = trackLayout(geometry, track);
    const TrackPosition position = trackPosition(geometry, track);
    // The slot comes from trackPosition, not from `track`; sectors are appended to whatever the
    // slot already holds.
    ModelTrack& sectors = disk.tracks[static_cast<std::size_t>(position.index)];
    sectors.reserve(static_cast<std::size_t>(geometry.sectors));
    for (std::int32_t sectorNumber = 1; sectorNumber <= geometry.sectors; ++sectorNumber) {
        ModelSector sector;
        // checkGridSectors keeps R within its byte.
        sector.id = {position.cylinder, position.head, static_cast<std::uint8_t>(sectorNumber), layout.sizeCode};
        sector.density = layout.density;
        sector.data = data;
        sector.dataLength = static_cast<std::size_t>(layout.dataLength);
        // The stride is dataLength, the same per-sector size gridTrackLength multiplies, so the
        // pointer ends exactly where the next track begins.
        data += sector.dataLength;
        sectors.push_back(sector);
    }
}

DiskModel gridDisk(const ImageGeometry& geometry, const std::uint8_t* data) {
    DiskModel disk;
    disk.mediaCode = geometry.mediaCode;
    for (std::int32_t track = 0; track < geometry.tracks; ++track) {
        placeGridTrack(geometry, track, data, disk);
        data += gridTrackLength(geometry, track);
    }
    return disk;
}
