#include "image/image_window.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "image/file_seek.h"

void ImageWindow::attach(std::FILE* file, bool writable) {
    ++generation_;
    file_ = file;
    mapping_.unmap();
    if (file != nullptr) {
        mapping_.map(::fileno(file), writable);
    }
    reachesEnd_ = false;
    writable_ = writable;
    readFailed_ = false;
    start_ = 0;
    length_ = 0;
    changed_.clear();
    failed_ = false;
}

bool ImageWindow::load(std::int64_t position) {
    discard();
    ++generation_;
    if (file_ == nullptr || !seekTo(file_, position)) {
        return false;
    }
    start_ = position;
    // Every failed write is already kept in failed_, so the stream's error
    // flag can be cleared to tell a failed read from the end of the file.
    std::clearerr(file_);
    length_ = std::fread(bytes_.data(), 1, bytes_.size(), file_);
    reachesEnd_ = length_ < bytes_.size() && std::feof(file_) != 0;
    if (length_ < bytes_.size() && std::ferror(file_) != 0) {
        readFailed_ = true;
    }
    return true;
}

const std::uint8_t* ImageWindow::viewAfterLoad(std::int64_t position, std::size_t length) {
    if (length > kCapacity || !load(position) || !holds(position, length)) {
        return nullptr;
    }
    return bytes_.data() + (position - start_);
}

ImageWindow::MappedSpan ImageWindow::mappedSpan(std::int64_t position) const {
    const std::int64_t mapped = mapping_.length();
    if (position < 0 || position >= mapped || (length_ > 0 && holds(position, 1))) {
        return {};
    }
    // Before the window, the span stops where the window starts.
    const std::int64_t end = length_ > 0 && position < start_ ? std::min(mapped, start_) : mapped;
    return {mapping_.bytes(0, 0), end};
}

std::size_t ImageWindow::read(std::int64_t position, std::uint8_t* out, std::size_t length) {
    length = std::min(length, kCapacity);
    if (!holds(position, length) && !load(position)) {
        return 0;
    }
    const std::int64_t available = static_cast<std::int64_t>(length_) - (position - start_);
    const auto count = static_cast<std::size_t>(std::clamp<std::int64_t>(available, 0, static_cast<std::int64_t>(length)));
    std::memcpy(out, bytes_.data() + (position - start_), count);
    return count;
}

// A window that holds the end of the file can take bytes that continue the
// file, up to its capacity.
bool ImageWindow::canExtend(std::int64_t position, std::size_t length) const {
    return reachesEnd_ && position >= start_ && position - start_ <= static_cast<std::int64_t>(length_) &&
           position - start_ + static_cast<std::int64_t>(length) <= static_cast<std::int64_t>(kCapacity);
}

// Bytes that no part of the window holds, and that the file already has, go
// straight into the mapping: nothing is read for them first.
std::size_t ImageWindow::write(std::int64_t position, const std::uint8_t* in, std::size_t length) {
    if (!writable_ || length > kCapacity) {
        return 0;
    }
    if (!overlaps(position, length) && mapping_.write(position, in, length)) {
        wroteMapped_ = true;
        failed_ = failed_ || mapping_.faulted();
        return length;
    }
    if (!holds(position, length) && !canExtend(position, length) &&
        (!load(position) || !(holds(position, length) || canExtend(position, length)))) {
        return 0;
    }
    const auto begin = static_cast<std::size_t>(position - start_);
    ++generation_;
    length_ = std::max(length_, begin + length);
    std::memcpy(bytes_.data() + begin, in, length);
    const std::size_t end = begin + length;
    if (length > 0 && !changed_.empty() && begin <= changed_.back().end && end >= changed_.back().begin) {
        changed_.back().begin = std::min(changed_.back().begin, begin);
        changed_.back().end = std::max(changed_.back().end, end);
    } else if (length > 0) {
        changed_.push_back({begin, end});
    }
    return length;
}

// Stretches are written from the window's final bytes, so one that overlaps
// another or comes out of order still writes what the file should hold.
// A file cut shorter under the mapping drops what was copied past its new
// end without a fault: that is a failed write too.
bool ImageWindow::flush() {
    for (const Stretch& stretch : changed_) {
        failed_ = failed_ || !writeAt(start_ + static_cast<std::int64_t>(stretch.begin), bytes_.data() + stretch.begin,
                                      stretch.end - stretch.begin);
    }
    if ((wroteMapped_ || !changed_.empty()) && mapping_.shrunk()) {
        failed_ = true;
    }
    wroteMapped_ = false;
    changed_.clear();
    return !failed_;
}

// A stretch the file already holds is copied into its mapping; another
// takes one positioned write: the stream is unbuffered and every read
// positions itself, so the file offset it leaves does not matter.
bool ImageWindow::writeAt(std::int64_t position, const std::uint8_t* bytes, std::size_t count) {
    if (mapping_.write(position, bytes, count)) {
        return !mapping_.faulted();
    }
    const int descriptor = ::fileno(file_);
    while (count > 0) {
        const ssize_t wrote = ::pwrite(descriptor, bytes, count, static_cast<off_t>(position));
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        bytes += wrote;
        count -= static_cast<std::size_t>(wrote);
        position += wrote;
    }
    return true;
}

void ImageWindow::discard() {
    flush();
    start_ = 0;
    length_ = 0;
    reachesEnd_ = false;
}
