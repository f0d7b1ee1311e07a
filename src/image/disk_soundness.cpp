/*
 * Judges whether the bytes at a disk's offset can be a D88 disk header, given its decoded fields,
 * its raw bytes or the open file; the byte and file forms decode and hand on to the field form,
 * which returns the first fault found.
 */
#include "image/disk_soundness.h"

#include <algorithm>

#include "image/file_seek.h"

namespace {

constexpr std::int64_t kHeaderSize = static_cast<std::int64_t>(d88::DiskHeader::size);

// An entry of 0 means the track is absent; a negative one points before the
// disk, which is another fault than pointing into its header.
bool pointsInsideHeader(std::int32_t entry) { return entry > 0 && entry < kHeaderSize; }

}  // namespace

DiskProblem findDiskProblem(const d88::DiskHeaderFields& header, std::int64_t diskOffset, std::int64_t fileLength) {
    const std::int64_t size = header.diskSize;
    // The order sets which fault is named: a size of 100 reports SizeBelowHeader even if the disk
    // also runs past the file's end.
    if (size < kHeaderSize) {
        return DiskProblem::SizeBelowHeader;
    }
    // A disk at offset 688 with size 10,000 in a 5,000-byte file stops here.
    if (diskOffset + size > fileLength) {
        return DiskProblem::PastEndOfFile;
    }
    if (std::any_of(header.trackEntries.begin(), header.trackEntries.end(), pointsInsideHeader)) {
        return DiskProblem::TrackInsideHeader;
    }
    return DiskProblem::None;
}

DiskProblem findDiskProblem(std::span<const std::uint8_t, d88::DiskHeader::size> header, std::int64_t diskOffset,
                            std::int64_t fileLength) {
    return findDiskProblem(d88::decodeDiskHeader(header), diskOffset, fileLength);
}

DiskProblem findDiskProblem(std::FILE* file, std::int64_t diskOffset) {
    d88::DiskHeaderBytes header{};
    const std::int64_t fileLength = measureFileLength(file);
    if (!seekTo(file, diskOffset) || std::fread(header.data(), 1, header.size(), file) != header.size()) {
        // An unreachable offset or a header the file cannot supply whole counts as running past
        // the end.
        return DiskProblem::PastEndOfFile;
    }
    return findDiskProblem(header, diskOffset, fileLength);
}
