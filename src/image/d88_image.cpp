#include "image/d88_image.h"

#include <algorithm>
#include <cstring>

#include "d88/byte_order.h"
#include "d88/disk_header.h"
#include "image/file_seek.h"

namespace {

using d88::DiskHeader;
using d88::SectorRecord;
using DiskHeaderBytes = std::array<std::uint8_t, DiskHeader::size>;
using RecordHeaderBytes = std::array<std::uint8_t, SectorRecord::headerSize>;

constexpr int kIdentityByteLimit = 0xFF;

bool isIdentityByte(std::int32_t value) { return value >= 0 && value <= kIdentityByteLimit; }

}  // namespace

bool D88Image::open(const char* path) { return openWithMode(path, true); }

bool D88Image::openWithMode(const char* path, bool writable, DirectoryWalk walk) {
    close();
    directory = DiskDirectory{};
    headerReadFailed = false;
    clearSelection();
    if (path == nullptr) {
        return true;
    }
    file = std::fopen(path, writable ? "r+b" : "rb");
    if (file == nullptr) {
        return false;
    }
    // The window does the buffering; a second buffer in the stream would
    // only copy the bytes again.
    std::setvbuf(file, nullptr, _IONBF, 0);
    window.attach(file, writable);
    // Measured once; only writes into a record that the end of the file cuts
    // short change it, and they keep it up to date.
    fileLength = measureFileLength(file);
    directory = readDiskDirectory(file, walk);
    headerReadFailed = directory.readFailed;
    return true;
}

// Reads a disk header from the file itself, noting a read error.
bool D88Image::readDiskHeader(std::int64_t position, DiskHeaderBytes& header) {
    if (!seekTo(file, position)) {
        return false;
    }
    std::clearerr(file);
    const bool whole = std::fread(header.data(), 1, header.size(), file) == header.size();
    headerReadFailed = headerReadFailed || (!whole && std::ferror(file) != 0);
    return whole;
}

bool D88Image::close() {
    runTrack.clear();
    if (file == nullptr) {
        return true;
    }
    const bool writesSucceeded = window.flush() && std::ferror(file) == 0;
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    window.attach(nullptr, false);
    return writesSucceeded && closed;
}

void D88Image::clearSelection() {
    diskOffset = -1;
    mediaCode = -1;
    problem = DiskProblem::None;
    writeProtect = -1;
    diskSize = 0;
    trackOffsets.fill(0);
    nameBuffer.fill('\0');
    runTrack.clear();
}

bool D88Image::selectDisk(std::int32_t number) {
    if (file == nullptr) {
        return false;
    }
    clearSelection();
    // The header is read from the file itself, as it stands now.
    window.discard();
    if (number < 0 || number >= directory.count) {
        return false;
    }
    const std::int32_t offset = directory.offsets[static_cast<std::size_t>(number)];
    DiskHeaderBytes header;
    if (!readDiskHeader(offset, header)) {
        return false;
    }
    diskOffset = offset;
    const d88::DiskHeaderFields fields = d88::decodeDiskHeader(header);
    trackOffsets = fields.trackEntries;
    mediaCode = fields.mediaCode;
    problem = findDiskProblem(fields, offset, fileLength);
    writeProtect = fields.writeProtect;
    diskSize = fields.diskSize;
    const std::string_view name = fields.name();
    std::copy(name.begin(), name.end(), nameBuffer.begin());
    return true;
}

// A track is there when its entry is positive, not beyond the disk's size,
// and the disk offset plus the entry stays a valid signed 32-bit offset.
std::int64_t D88Image::trackStart(std::int32_t trackIndex) const {
    if (file == nullptr || diskOffset < 0 || trackIndex < 0 || trackIndex > d88::kLastTrackIndex) {
        return -1;
    }
    const std::int32_t entry = trackOffsets[static_cast<std::size_t>(trackIndex)];
    if (entry <= 0 || entry > diskSize) {
        return -1;
    }
    const std::int64_t start = static_cast<std::int64_t>(diskOffset) + entry;
    return start > d88::kMaxFileOffset ? -1 : start;
}

std::int32_t D88Image::trackEntry(std::int32_t trackIndex) const {
    if (trackIndex < 0 || trackIndex > d88::kLastTrackIndex) {
        return 0;
    }
    return trackOffsets[static_cast<std::size_t>(trackIndex)];
}

// Each record's own count is its stop test; a count of 0 or any other
// mismatch lets the listing go on, bounded by the buffer, the file and the
// walk's cap.
std::int32_t D88Image::readSectorIds(std::int32_t trackIndex, std::uint8_t* out, std::int32_t capacity) {
    const std::int64_t start = trackStart(trackIndex);
    if (start < 0) {
        return 0;
    }
    TrackWalk walk(window, start);
    RecordHeader record;
    std::int32_t stored = 0;
    for (std::int64_t i = 0; stored + static_cast<std::int64_t>(d88::SectorId::size) <= capacity; ++i) {
        if (!walk.next(record)) {
            break;
        }
        std::uint8_t* id = out + stored;
        id[0] = record.id.cylinder;
        id[1] = record.id.head;
        id[2] = record.id.sectorNumber;
        id[3] = record.id.sizeCode;
        stored += static_cast<std::int32_t>(d88::SectorId::size);
        if (i == static_cast<std::int64_t>(record.count) - 1) {
            break;
        }
    }
    return stored;
}

// Inside a run, one walk of the track answers every search on it
// (track_search.h); elsewhere each search walks afresh.
RecordData D88Image::findRecord(const SectorAddress& address) {
    const std::int64_t start = trackStart(address.trackIndex);
    if (start < 0 || !isIdentityByte(address.cylinder) || !isIdentityByte(address.head) ||
        !isIdentityByte(address.sectorNumber) || !isIdentityByte(address.sizeCode)) {
        return {};
    }
    const d88::SectorId wanted{static_cast<std::uint8_t>(address.cylinder), static_cast<std::uint8_t>(address.head),
                               static_cast<std::uint8_t>(address.sectorNumber),
                               static_cast<std::uint8_t>(address.sizeCode)};
    if (!inRun) {
        return searchTrack(window, start, wanted);
    }
    if (!runTrack.hold(address.trackIndex, wanted)) {
        runTrack.walk(window, start, address.trackIndex, wanted);
    }
    return runTrack.find(wanted.sectorNumber);
}

// After the selected disk's header and before its declared end, starting
// inside the file: a damaged track cannot make a write change a header or
// another disk. A write may run past the end of the file, into a record
// that the end of the file cut short, and so lengthen it.
bool D88Image::insideWritableArea(std::int64_t position, std::int64_t length) const {
    return dataArea().holds(position, length) && position <= fileLength;
}

RecordData D88Image::pasteShare(const SectorAddress& address, std::int32_t limit) {
    const RecordData data = findRecord(address);
    const std::int32_t share = std::min(data.length, limit);
    if (share <= 0 || !insideWritableArea(data.position, share)) {
        return {0, 0};
    }
    return {data.position, share};
}

std::int32_t D88Image::writeShare(const RecordData& share, const std::uint8_t* source) {
    if (share.length <= 0) {
        return 0;
    }
    const std::int64_t position = share.position;
    const auto written =
        static_cast<std::int32_t>(window.write(position, source, static_cast<std::size_t>(share.length)));
    if (written > 0 && position + written > fileLength) {
        fileLength = position + written;
    }
    return written;
}

std::int32_t D88Image::writeSector(const SectorAddress& address, const std::uint8_t* source, std::int32_t limit) {
    return writeShare(pasteShare(address, limit), source);
}

std::int32_t D88Image::readSector(const SectorAddress& address, std::uint8_t* destination, std::int32_t limit) {
    const RecordData data = findRecord(address);
    const std::int32_t transfer = std::min(data.length, limit);
    if (transfer <= 0) {
        return 0;
    }
    return static_cast<std::int32_t>(window.read(data.position, destination, static_cast<std::size_t>(transfer)));
}
