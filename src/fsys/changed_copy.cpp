/*
 * Copies the image file in 64 KiB chunks into a ReplacementFile, laying each change over the bytes
 * it covers before the chunk is written. The changes are visited in position order from the map,
 * and an iterator remembers the first one not yet finished. The copy is committed only when
 * reading stopped at the end of the file without error; otherwise the replacement is abandoned and
 * the image stays as it was.
 */
#include "fsys/changed_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

constexpr std::size_t kCopyChunk = 64 * 1024;

}  // namespace

bool writeCopyWithChanges(const char* imagePath, const FileChanges& changes, FileError& error) {
    std::FILE* source = std::fopen(imagePath, "rb");
    if (source == nullptr) {
        error = {errno, {}};
        return false;
    }
    ReplacementFile output;
    if (!output.begin(imagePath)) {
        error = output.error();
        std::fclose(source);
        return false;
    }
    std::vector<std::uint8_t> chunk(kCopyChunk);
    std::int64_t position = 0;
    auto change = changes.begin();
    bool copied = true;
    while (true) {
        const std::size_t length = std::fread(chunk.data(), 1, chunk.size(), source);
        if (length == 0) {
            copied = std::ferror(source) == 0;
            break;
        }
        const std::int64_t chunkEnd = position + static_cast<std::int64_t>(length);
        // A change may straddle two chunks: each chunk takes its part.
        for (auto it = change; it != changes.end() && it->first < chunkEnd; ++it) {
            const std::int64_t changeEnd = it->first + static_cast<std::int64_t>(it->second.size());
            const std::int64_t from = std::max(it->first, position);
            const std::int64_t to = std::min(changeEnd, chunkEnd);
            if (from < to) {
                std::copy(it->second.begin() + (from - it->first), it->second.begin() + (to - it->first),
                          chunk.begin() + (from - position));
            }
        }
        // Moves past changes that end inside this chunk; a change that straddles into the next
        // chunk stays current.
        while (change != changes.end() &&
               change->first + static_cast<std::int64_t>(change->second.size()) <= chunkEnd) {
            ++change;
        }
        if (!output.write(chunk.data(), length)) {
            break;
        }
        position = chunkEnd;
    }
    // Taken before fclose, which may itself set errno.
    const int readError = errno;
    std::fclose(source);
    if (!copied) {
        output.abandon();
        error = {readError, {}};
        return false;
    }
    if (!output.commit()) {
        error = output.error();
        return false;
    }
    return true;
}
