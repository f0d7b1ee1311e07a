/*
 * Reads a DCP container into a disk model. The header's media byte picks a row of kMedia, which
 * gives the D88 media code and the grid geometry. Either an all-tracks flag stores every track of
 * that geometry, or a list of per-track flags names the stored ones. The stored tracks' lengths
 * must add up exactly to the bytes after the header; the tracks are then placed from those bytes
 * in order. readContainerFile supplies the file and makes the disk keep it only once this body
 * succeeds.
 */
#include "conv/dcp_reader.h"

#include <vector>

#include "conv/container_file.h"
#include "conv/dcp_format.h"
#include "conv/grid_disk.h"
#include "d88/d88_format.h"

namespace {

constexpr const char* kName = "DCP";

struct DcpMedia {
    std::uint8_t media;
    std::uint8_t mediaCode;  // the D88's
    std::int32_t tracks;
    std::int32_t sectors;
    std::int32_t sizeCode;
    bool singleDensityFirstTrack;
    // For the 26-sector row, 160 tracks normally, or 154 when every track is stored and the data
    // size equals the grid size for 154 tracks.
    std::int32_t fewerTracks;  // another track count the media is written with, or 0

    // Every field comes from the row except the track count, so one row can describe both track
    // counts.
    ImageGeometry geometry(std::int32_t trackCount) const {
        ImageGeometry shape;
        shape.mediaCode = mediaCode;
        shape.tracks = trackCount;
        shape.sectors = sectors;
        shape.sizeCode = sizeCode;
        shape.singleDensityFirstTrack = singleDensityFirstTrack;
        return shape;
    }
};

constexpr bool kSingleDensityTrack0 = true;
constexpr bool kUniform = false;

// The 26 x 256 layout is written with 77 cylinders by some tools and 80 by
// others; the stored flags or the file's size tell which.
constexpr DcpMedia kMedia[] = {
    {dcp::kMedia2HD, d88::kMedia2HD, 154, 8, 3, kUniform, 0},
    {dcp::kMedia2HC, d88::kMedia2HD, 160, 15, 2, kUniform, 0},
    {dcp::kMedia144, d88::kMedia2HD, 160, 18, 2, kUniform, 0},
    {dcp::kMedia2DD8, d88::kMedia2DD, 160, 8, 2, kUniform, 0},
    {dcp::kMedia2DD9, d88::kMedia2DD, 160, 9, 2, kUniform, 0},
    {dcp::kMedia144Large, d88::kMedia2HD, 160, 9, 3, kUniform, 0},
    {dcp::kMediaN88, d88::kMedia2HD, 154, 26, 1, kSingleDensityTrack0, 0},
    {dcp::kMedia2DDBasic, d88::kMedia2DD, 160, 16, 1, kUniform, 0},
    {dcp::kMedia2HD26, d88::kMedia2HD, 160, 26, 1, kUniform, 154},
};

// A linear search; a media byte with no row gives null, which is refused with that byte.
const DcpMedia* findMedia(std::uint8_t media) {
    for (const DcpMedia& entry : kMedia) {
        if (entry.media == media) {
            return &entry;
        }
    }
    return nullptr;
}

// Sums only the stored tracks, so a flag list with gaps expects just the bytes of the flagged
// tracks.
std::int64_t dataLength(const ImageGeometry& geometry, const std::vector<std::int32_t>& tracks) {
    std::int64_t length = 0;
    for (const std::int32_t track : tracks) {
        length += gridTrackLength(geometry, track);
    }
    return length;
}

// The tracks stored, in file order, and the geometry they belong to.
bool storedTracks(const std::uint8_t* header, const DcpMedia& media, std::int64_t dataSize, ImageGeometry& geometry,
                  std::vector<std::int32_t>& tracks, Refusal& refusal) {
    geometry = media.geometry(media.tracks);
    tracks.clear();
    // With the all-tracks flag set, the per-track flags are ignored.
    if (header[dcp::Header::allTracksOffset] != 0) {
        // Any other size keeps the full track count, and the mismatch is then refused by
        // containerDataFits.
        if (media.fewerTracks != 0 && dataSize == gridDataSize(media.geometry(media.fewerTracks))) {
            geometry = media.geometry(media.fewerTracks);
        }
        for (std::int32_t track = 0; track < geometry.tracks; ++track) {
            tracks.push_back(track);
        }
        return true;
    }
    for (std::int32_t track = 0; track < dcp::Header::storedFlags; ++track) {
        if (header[dcp::Header::storedFlagsOffset + static_cast<std::size_t>(track)] == 0) {
            continue;
        }
        // For example, a flag at track 154 on the 154-track 2HD media is refused, naming track 154
        // and the media's 154 tracks.
        if (track >= geometry.tracks) {
            return refuseTrack(refusal, Problem::ContainerTrackOutsideMedia, track, geometry.tracks);
        }
        tracks.push_back(track);
    }
    return true;
}

bool readDcpBody(const ContainerBytes& bytes, DiskModel& disk, Refusal& refusal) {
    const std::uint8_t* header = containerHeader(bytes, dcp::Header::size, kName, refusal);
    if (header == nullptr) {
        return false;
    }
    const DcpMedia* media = findMedia(header[dcp::Header::mediaOffset]);
    if (media == nullptr) {
        return refuseValues(refusal, Problem::ContainerUnknownMedia, header[dcp::Header::mediaOffset], 0, 0, 0,
                            kName);
    }
    // Never negative: a non-null header means the file holds at least the header.
    const std::int64_t dataSize = bytes.size() - static_cast<std::int64_t>(dcp::Header::size);
    ImageGeometry geometry;
    std::vector<std::int32_t> tracks;
    if (!storedTracks(header, *media, dataSize, geometry, tracks, refusal)) {
        return false;
    }
    // This exact size check is what keeps every placeGridTrack read below inside the file.
    if (!containerDataFits(dataLength(geometry, tracks), dataSize, kName, refusal)) {
        return false;
    }
    disk.mediaCode = geometry.mediaCode;
    const std::uint8_t* data = header + dcp::Header::size;
    for (const std::int32_t track : tracks) {
        // Each track's bytes follow the previous one's, in flag order, with no gap between them.
        placeGridTrack(geometry, track, data, disk);
        data += gridTrackLength(geometry, track);
    }
    return true;
}

}  // namespace

bool readDcpImage(const char* path, DiskModel& disk, Refusal& refusal) {
    return readContainerFile(path, disk, refusal, [&refusal](const ContainerBytes& bytes, DiskModel& read) {
        return readDcpBody(bytes, read, refusal);
    });
}
