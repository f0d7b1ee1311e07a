/*
 * Reads a DIM container into the disk model. It checks the header's length and signature, maps the
 * media byte to one plain grid geometry, and checks that the data after the header is whole
 * tracks. It then copies each track whose present flag is set from its fixed place in the file.
 * readDimImage passes readDimBody to readContainerFile, which supplies the bytes and the model to
 * fill; every refusal is recorded in the Refusal and ends the read with false.
 */
#include "conv/dim_reader.h"

#include "conv/container_file.h"
#include "conv/dim_format.h"
#include "conv/grid_disk.h"
#include "d88/d88_format.h"

namespace {

constexpr const char* kName = "DIM";

// One readable media byte with its sectors per track and its size code N; the sector length is 128
// << N, so N=3 gives 1,024 bytes.
struct DimMedia {
    std::uint8_t media;
    std::int32_t sectors;
    std::int32_t sizeCode;
};

// Every DIM layout is a high-density one.
constexpr DimMedia kMedia[] = {
    {dim::kMedia2HD, 8, 3},
    {dim::kMedia2HC, 15, 2},
    {dim::kMedia2HQ, 18, 2},
    {dim::kMedia2HD26, 26, 1},
};

// Every match yields the D88 2HD media code and the full track table, whatever the DIM layout. An
// unlisted byte (2HS, 2HDE or any other) returns false and leaves geometry as it was.
bool geometryOf(std::uint8_t media, ImageGeometry& geometry) {
    for (const DimMedia& entry : kMedia) {
        if (entry.media == media) {
            geometry = ImageGeometry{};
            geometry.mediaCode = d88::kMedia2HD;
            geometry.tracks = d88::kTrackTableEntries;
            geometry.sectors = entry.sectors;
            geometry.sizeCode = entry.sizeCode;
            return true;
        }
    }
    return false;
}

bool readDimBody(const ContainerBytes& bytes, DiskModel& disk, Refusal& refusal) {
    using dim::Header;
    const auto headerSize = static_cast<std::int64_t>(Header::size);
    const std::uint8_t* header = containerHeader(bytes, headerSize, kName, refusal);
    if (header == nullptr) {
        return false;
    }
    if (!bytes.matches(Header::signatureOffset, dim::kSignature)) {
        return refuse(refusal, Problem::ContainerNoSignature, kName);
    }
    ImageGeometry geometry;
    if (!geometryOf(header[Header::mediaOffset], geometry)) {
        return refuseValues(refusal, Problem::ContainerUnknownMedia, header[Header::mediaOffset], 0, 0, 0, kName);
    }
    // The layout is the same on every track, so track 0's length L is used for all, and track t
    // starts at the header plus t x L.
    const std::int64_t trackLength = gridTrackLength(geometry, 0);
    const std::int64_t dataSize = bytes.size() - headerSize;
    // With track length L, data of 3L bytes passes here but 3L + 1 is refused.
    if (dataSize % trackLength != 0) {
        return refuseValues(refusal, Problem::DimDataNotWholeTracks, dataSize, trackLength);
    }
    disk.mediaCode = geometry.mediaCode;
    std::int64_t described = 0;  // up to the end of the last present track
    for (std::int32_t track = 0; track < Header::presentFlags; ++track) {
        if (header[Header::presentFlagsOffset + static_cast<std::size_t>(track)] == 0) {
            continue;
        }
        // There are 170 flags but the track table has fewer places, so a flag set past the table
        // is refused instead of being dropped.
        if (track >= geometry.tracks) {
            return refuseTrack(refusal, Problem::ContainerTrackOutsideMedia, track, geometry.tracks);
        }
        // Because tracks are visited in ascending order, this ends as the data length needed
        // through the last present track; if track 3 is last, it is 4L.
        described = (track + 1) * trackLength;
        // A null result means the file ends inside this track, which can only happen when a later
        // track is flagged but the file is shorter.
        const std::uint8_t* data = bytes.at(headerSize + track * trackLength, trackLength);
        if (data == nullptr) {
            return refuseValues(refusal, Problem::ContainerDataShort, described, dataSize, 0, 0, kName);
        }
        placeGridTrack(geometry, track, data, disk);
    }
    // Tracks after the last present one would be dropped: the flags and the
    // data disagree.
    if (described != dataSize) {
        // With no track flagged, described stays 0, so any data is refused as left over, while a
        // file that is only a header gives an empty disk.
        return refuseValues(refusal, Problem::ContainerDataLeftOver, described, dataSize, 0, 0, kName);
    }
    return true;
}

}  // namespace

bool readDimImage(const char* path, DiskModel& disk, Refusal& refusal) {
    // readContainerFile calls this with the bytes and the model; refusal is captured by reference
    // so the body reports into the caller's record.
    return readContainerFile(path, disk, refusal, [&refusal](const ContainerBytes& bytes, DiskModel& read) {
        return readDimBody(bytes, read, refusal);
    });
}
