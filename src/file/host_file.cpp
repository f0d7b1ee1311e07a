/*
 * Reads a host file, or standard input for "-", into memory, with its modification time when
 * asked. It reads in 64 KiB chunks and stops once more than kLargestHostFile bytes are held, so an
 * oversized input is refused without reading it all. Each failure prints a message naming the path
 * and the system's error.
 */
#include "file/host_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "command/file_messages.h"
#include "common/messages.h"

namespace {

constexpr std::string_view kStandardInputName = "-";

}  // namespace

bool readHostFile(const char* path, std::vector<std::uint8_t>& bytes, std::time_t* modified) {
    const bool standardInput = path == kStandardInputName;
    std::FILE* file = standardInput ? stdin : std::fopen(path, "rb");
    if (file == nullptr) {
        printFileMessage(Message::FileHostCannotOpen, path, {errno, {}});
        return false;
    }
    struct stat status {};
    // When fstat fails, the time falls back to now and no size is reserved.
    const bool known = ::fstat(::fileno(file), &status) == 0;
    if (modified != nullptr) {
        *modified = known ? status.st_mtime : std::time(nullptr);
    }
    if (known && S_ISREG(status.st_mode)) {
        // Room for the whole file at once (or for the first byte too many).
        bytes.reserve(std::min(static_cast<std::size_t>(status.st_size), kLargestHostFile) + 1);
    }
    std::vector<std::uint8_t> chunk(64 * 1024);
    bool failed = false;
    // A file of exactly 2 MiB fills 32 chunks and then gets a zero-length read, so it is accepted.
    // One more byte makes a 33rd read that leaves the size above the limit, and the file is
    // refused.
    while (bytes.size() <= kLargestHostFile) {
        const std::size_t length = std::fread(chunk.data(), 1, chunk.size(), file);
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(length));
        if (length < chunk.size()) {
            failed = std::ferror(file) != 0;
            break;
        }
    }
    // errno is kept before fclose can change it. Standard input is left open for the rest of the
    // run.
    const int error = errno;
    if (!standardInput) {
        std::fclose(file);
    }
    if (failed) {
        printFileMessage(Message::FileHostReadFailed, path, {error, {}});
        return false;
    }
    if (bytes.size() > kLargestHostFile) {
        printMessage<Message::FileHostTooLarge>(stderr, path, static_cast<int>(kLargestHostFile));
        return false;
    }
    return true;
}
