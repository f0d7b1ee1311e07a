/*
 * Walks the file header by header, each disk's offset plus its size field giving the next offset,
 * and lists every offset until a stop rule ends the walk.
 */
#include "image/disk_directory.h"

#include "d88/disk_header.h"
#include "image/file_seek.h"

DiskDirectory readDiskDirectory(std::FILE* file, DirectoryWalk walk) {
    DiskDirectory directory;
    d88::DiskHeaderBytes header;
    std::int64_t offset = 0;
    while (directory.count < d88::kMaxDisks) {
        if (!seekTo(file, offset)) {
            break;
        }
        std::clearerr(file);
        if (std::fread(header.data(), 1, header.size(), file) != header.size()) {
            // Running out of file is not a failure; only a stream error sets readFailed.
            directory.readFailed = std::ferror(file) != 0;
            break;
        }
        const std::int32_t size = d88::decodeDiskHeader(header).diskSize;
        const std::int64_t next = offset + size;
        // Tested before listing, so a disk whose successor would pass the signed 32-bit limit is
        // itself left out.
        if (size < 0 || next > d88::kMaxFileOffset) {
            break;
        }
        directory.offsets[static_cast<std::size_t>(directory.count)] = static_cast<std::int32_t>(offset);
        ++directory.count;
        if (walk == DirectoryWalk::EndAtSmallSize && size < static_cast<std::int32_t>(d88::DiskHeader::size)) {
            break;
        }
        offset = next;
    }
    return directory;
}
