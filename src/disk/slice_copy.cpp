/*
 * Copies one byte slice of a source image into an output in chunks of at most 256 KiB. It uses
 * positioned reads on the source's descriptor, so the stream's own position is neither used nor
 * moved.
 */
#include "disk/slice_copy.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

namespace {

constexpr std::size_t kChunkSize = 256 * 1024;

}  // namespace

CopyOutcome copySlice(const SourceImage& source, ByteSlice slice, ReplacementFile& output) {
    // One static buffer serves every call, which keeps the chunk off the stack.
    static std::array<std::uint8_t, kChunkSize> chunk;
    std::int64_t position = slice.offset;
    std::int64_t left = slice.length;
    while (left > 0) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(left, kChunkSize));
        const ssize_t got = ::pread(source.descriptor(), chunk.data(), wanted, static_cast<off_t>(position));
        // An interrupted read is retried at the same position.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // A file that ends early gives no reason of the system's.
            errno = got == 0 ? 0 : errno;
            return CopyOutcome::ReadFailed;
        }
        if (!output.write(chunk.data(), static_cast<std::size_t>(got))) {
            return CopyOutcome::WriteFailed;
        }
        // A short read advances by only the bytes got; the next pass asks for the rest.
        position += got;
        left -= got;
    }
    return CopyOutcome::Copied;
}
