/*
 * Opens a D88 file read-only and walks its disk directory. It reads each listed header to record
 * the disk's slice and its soundness against the file's length. The stream stays open until
 * destruction, so later copies can do positioned reads on its descriptor. The trailing bytes and
 * the first unsound disk are derived from the recorded list of disks.
 */
#include "disk/source_image.h"

#include <cerrno>
#include <utility>

#include "d88/disk_header.h"
#include "image/disk_directory.h"
#include "image/file_seek.h"

namespace {

bool readHeader(std::FILE* file, std::int64_t offset, d88::DiskHeaderBytes& header) {
    return seekTo(file, offset) && std::fread(header.data(), 1, header.size(), file) == header.size();
}

}  // namespace

SourceImage::~SourceImage() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

// The stream moves out and `other` is left with null, so only one destructor closes it. path_
// still points at the same text.
SourceImage::SourceImage(SourceImage&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      path_(other.path_),
      openError_(other.openError_),
      fileLength_(other.fileLength_),
      disks_(std::move(other.disks_)) {}

bool SourceImage::open(const char* path) {
    path_ = path;
    file_ = std::fopen(path, "rb");
    if (file_ == nullptr) {
        openError_ = errno;
        return false;
    }
    // The length is measured once. Every soundness check and trailingBytes use this value.
    fileLength_ = measureFileLength(file_);
    const DiskDirectory directory = readDiskDirectory(file_, DirectoryWalk::EndAtSmallSize);
    for (std::int32_t number = 0; number < directory.count; ++number) {
        const std::int64_t offset = directory.offsets[static_cast<std::size_t>(number)];
        d88::DiskHeaderBytes bytes{};
        Disk disk;
        disk.bytes.offset = offset;
        if (readHeader(file_, offset, bytes)) {
            const d88::DiskHeaderFields header = d88::decodeDiskHeader(bytes);
            // The size field is recorded even when the header has a problem; disk() is meaningful
            // only when `problem` is None.
            disk.bytes.length = header.diskSize;
            disk.problem = findDiskProblem(header, offset, fileLength_);
        } else {
            // The walk saw this header whole; a file cut since then is
            // treated as ending inside the disk.
            disk.problem = DiskProblem::PastEndOfFile;
        }
        disks_.push_back(disk);
    }
    return true;
}

std::int32_t SourceImage::firstUnsoundDisk() const {
    for (std::int32_t number = 0; number < diskCount(); ++number) {
        if (problem(number) != DiskProblem::None) {
            return number;
        }
    }
    return -1;
}

ByteSlice SourceImage::trailingBytes() const {
    if (disks_.empty()) {
        // With no disks, the whole file counts as trailing bytes.
        return {0, fileLength_};
    }
    const Disk& last = disks_.back();
    if (last.problem != DiskProblem::None) {
        // An unsound last disk's size field cannot mark where it ends, so the result is an empty
        // slice at the end of the file.
        return {fileLength_, 0};
    }
    const std::int64_t end = last.bytes.offset + last.bytes.length;
    // Example: a last disk at offset 1000 with length 500, in a 1600-byte file, gives {1500, 100}.
    return {end, fileLength_ - end};
}

// Returns -1 when the file was never opened or failed to open.
int SourceImage::descriptor() const { return file_ == nullptr ? -1 : ::fileno(file_); }
