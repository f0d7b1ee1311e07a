/*
 * Writes a disk model as one D88 image in two passes. layOut walks every track-table entry,
 * records each non-empty track's offset and checks every field limit before any byte reaches the
 * sink, so a refused disk writes nothing. writeD88Image then emits the header and, in the same
 * track order, each sector's record header followed by its data, so the table offsets match the
 * bytes written.
 */
#include "conv/d88_writer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "d88/d88_format.h"
#include "d88/disk_header.h"
#include "d88/record_header.h"

namespace {

using d88::DiskHeader;
using d88::SectorRecord;

constexpr std::int64_t kRecordHeader = static_cast<std::int64_t>(SectorRecord::headerSize);
constexpr std::size_t kMaxSixteenBit = 0xFFFF;

// Each track's count and data lengths must fit their 16-bit fields, and the
// whole image a signed 32-bit size field. Sets each track's place.
bool layOut(const DiskModel& disk, d88::DiskHeaderFields& header, Refusal& refusal) {
    // Tracks start right after the header; each sector advances the next track's offset by one
    // record header plus its data length.
    std::int64_t length = static_cast<std::int64_t>(DiskHeader::size);
    for (int index = 0; index < d88::kTrackTableEntries; ++index) {
        const ModelTrack& track = disk.tracks[static_cast<std::size_t>(index)];
        if (!track.empty()) {
            // Below 2^31: the length is checked after every track.
            header.trackEntries[static_cast<std::size_t>(index)] = static_cast<std::int32_t>(length);
        }
        for (const ModelSector& sector : track) {
            // Checked per sector, so an empty track never refuses; the refusal names the track,
            // its sector count and that sector's length.
            if (track.size() > kMaxSixteenBit || sector.dataLength > kMaxSixteenBit) {
                return refuseTrack(refusal, Problem::D88TrackTooLarge, index, static_cast<std::int64_t>(track.size()),
                                   static_cast<std::int64_t>(sector.dataLength));
            }
            length += kRecordHeader + static_cast<std::int64_t>(sector.dataLength);
        }
        // Checked after each track, so the offset stored for any later track is known to fit the
        // 32-bit cast above.
        if (length > d88::kMaxFileOffset) {
            return refuse(refusal, Problem::D88ImageTooLarge);
        }
    }
    header.nameField = disk.nameField;
    header.reserved = disk.headerReserved;
    header.writeProtect = disk.writeProtect;
    header.mediaCode = disk.mediaCode;
    header.diskSize = static_cast<std::int32_t>(length);
    return true;
}

// layOut has checked that the count and the data length fit 16 bits.
d88::RecordHeaderFields recordHeader(const ModelSector& sector, std::size_t count) {
    d88::RecordHeaderFields header;
    header.id = sector.id;
    // Every record of a track carries the whole track's sector count, not its own position in the
    // track.
    header.sectorCount = static_cast<std::uint16_t>(count);
    header.density = sector.density;
    header.deletedMark = sector.deletedMark;
    header.status = sector.status;
    header.reserved = sector.reserved;
    header.dataLength = static_cast<std::uint16_t>(sector.dataLength);
    return header;
}

}  // namespace

bool writeD88Image(const DiskModel& disk, ByteSink& sink, Refusal& refusal) {
    d88::DiskHeaderFields header;
    if (!layOut(disk, header, refusal)) {
        return false;
    }
    d88::DiskHeaderBytes headerBytes;
    d88::encodeDiskHeader(header, headerBytes);
    sink.write(headerBytes.data(), headerBytes.size());
    d88::RecordHeaderBytes record;
    for (const ModelTrack& track : disk.tracks) {
        for (const ModelSector& sector : track) {
            d88::encodeRecordHeader(recordHeader(sector, track.size()), record);
            sink.write(record.data(), record.size());
            sink.write(sector.data, sector.dataLength);
        }
    }
    return true;
}
