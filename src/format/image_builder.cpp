/*
 * Checks that a geometry can be laid out and builds its whole D88 image in memory. checkGeometry
 * must pass first: its range checks keep imageLength's 64-bit arithmetic free of negative counts,
 * and keep every offset and 16-bit field that buildImage writes in range. buildImage allocates
 * exactly imageLength bytes. It writes each track's records one after another, as a header
 * followed by data filled with the fill byte, and records each track's start in the disk header's
 * track table. It encodes that header last, once the table is complete.
 */
#include "format/image_builder.h"

#include <cstring>
#include <new>

#include "d88/d88_format.h"
#include "d88/disk_header.h"
#include "d88/record_header.h"
#include "format/track_layout.h"

namespace {

// Widened to 64 bits so the length sums below cannot overflow.
constexpr std::int64_t kRecordHeader = static_cast<std::int64_t>(d88::SectorRecord::headerSize);

// The header every record of the track shares but for its sector number.
// checkGeometry keeps the count and the data length within 16 bits.
d88::RecordHeaderFields trackRecordHeader(const TrackPosition& position, const TrackLayout& layout,
                                          std::int32_t sectors) {
    d88::RecordHeaderFields header;
    header.id.cylinder = position.cylinder;
    header.id.head = position.head;
    header.id.sizeCode = layout.sizeCode;
    header.sectorCount = static_cast<std::uint16_t>(sectors);
    header.density = layout.density;
    header.dataLength = static_cast<std::uint16_t>(layout.dataLength);
    return header;
}

}  // namespace

GeometryProblem checkGeometry(const ImageGeometry& geometry) {
    // Every sign and range check comes before imageLength, so that function only ever sees
    // non-negative counts and a valid size code.
    if (geometry.tracks > d88::kTrackTableEntries) {
        return GeometryProblem::TooManyTracks;
    }
    if (geometry.sectors < 0) {
        return GeometryProblem::NegativeSectors;
    }
    if (geometry.tracks < 0) {
        return GeometryProblem::NegativeTracks;
    }
    if (geometry.sizeCode < 0 || geometry.sizeCode > d88::kMaxSizeCode) {
        return GeometryProblem::SizeCodeOutOfRange;
    }
    if (geometry.sectors > d88::kMaxSectorsPerTrack) {
        return GeometryProblem::TooManySectors;
    }
    if (!geometry.doubleSided && geometry.tracks > d88::kMaxSingleSidedTracks) {
        return GeometryProblem::TooManySingleSidedTracks;
    }
    if (imageLength(geometry) > d88::kMaxFileOffset) {
        return GeometryProblem::ImageTooLarge;
    }
    return GeometryProblem::None;
}

std::int64_t imageLength(const ImageGeometry& geometry) {
    const std::int64_t header = static_cast<std::int64_t>(d88::DiskHeader::size);
    const std::int64_t sectors = geometry.sectors;
    const std::int64_t record = d88::sectorLength(geometry.sizeCode) + kRecordHeader;
    // The first track uses kSingleDensityLength per sector. For example, 2 tracks of 16 sectors
    // give 16 × (single + header) + record × 16 × 1 + disk header.
    if (geometry.singleDensityFirstTrack && geometry.tracks > 0) {
        return sectors * (d88::kSingleDensityLength + kRecordHeader) +
               record * sectors * (geometry.tracks - 1) + header;
    }
    return record * sectors * geometry.tracks + header;
}

bool buildImage(const ImageGeometry& geometry, ImageBuffer& image) {
    // Every byte is written exactly once below (each record's header and
    // data back to back, then the disk header with the track table they
    // filled in), so the buffer is not cleared first.
    const auto length = static_cast<std::size_t>(imageLength(geometry));
    // nothrow makes an allocation failure come back as false instead of an exception.
    image.bytes.reset(new (std::nothrow) std::uint8_t[length]);
    if (!image.bytes) {
        image.length = 0;
        return false;
    }
    image.length = length;
    std::uint8_t* const bytes = image.bytes.get();

    // checkGeometry keeps the length, and so every track's offset, within a
    // signed 32-bit field.
    d88::DiskHeaderFields header;
    header.mediaCode = geometry.mediaCode;
    header.diskSize = static_cast<std::int32_t>(length);

    std::size_t position = d88::DiskHeader::size;
    for (std::int32_t track = 0; track < geometry.tracks; ++track) {
        const TrackLayout layout = trackLayout(geometry, track);
        const TrackPosition where = trackPosition(geometry, track);
        // The table slot is the index that trackPosition gives, which need not equal the loop
        // count.
        header.trackEntries[static_cast<std::size_t>(where.index)] = static_cast<std::int32_t>(position);
        d88::RecordHeaderFields record = trackRecordHeader(where, layout, geometry.sectors);
        for (std::int32_t sector = 0; sector < geometry.sectors; ++sector) {
            // Sectors are numbered from 1; the mask wraps the 256th sector to 0.
            record.id.sectorNumber = static_cast<std::uint8_t>((sector + 1) & 0xFF);
            d88::encodeRecordHeader(record, std::span<std::uint8_t, d88::SectorRecord::headerSize>(
                                                bytes + position, d88::SectorRecord::headerSize));
            position += d88::SectorRecord::headerSize;
            std::memset(bytes + position, geometry.fill, static_cast<std::size_t>(layout.dataLength));
            position += static_cast<std::size_t>(layout.dataLength);
        }
    }
    // Encoded last, because the track table is only complete after the loop.
    d88::encodeDiskHeader(header, std::span<std::uint8_t, d88::DiskHeader::size>(bytes, d88::DiskHeader::size));
    return true;
}
