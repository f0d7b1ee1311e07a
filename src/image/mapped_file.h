// A shared mapping of an image file, for reading record headers wherever
// they lie at the cost of a memory access, and for writing changed bytes
// back into the file where it already holds them. It shows the file as the
// page cache holds it, so every write made through the file descriptor is
// seen at once, and what is written into it is the file's at once; bytes
// the file gains after it was mapped are not in it.
//
// A write of a few bytes through the mapping costs a store, where a write
// call into a page the system keeps in a large block can cost the whole
// block: a paste of many small sectors stays as fast as one of few large
// ones.
//
// Another process may cut the file shorter while it is mapped, and a page
// of a file that has no room on its disk cannot take a write. Touching such
// a page would end the program with SIGBUS; instead, a handler puts
// zero-filled pages in place of the rest of the mapping and marks it
// faulted, so a reader or writer that checks faulted() afterwards treats
// what it read as a failed read and what it wrote as a failed write;
// shrunk() tells afterwards whether anything read may have come from past
// the new end.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile() { unmap(); }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the whole regular file open on the descriptor, as long as it is
    // now, for writing too when `writable` and the descriptor allows it.
    // False, with nothing mapped, for an empty file, one that is not a
    // regular file or one the system will not map: reads then go elsewhere.
    bool map(int descriptor, bool writable);
    void unmap();

    // The `length` bytes at the position, or nullptr when the mapping does
    // not hold them all. Check faulted() after reading them.
    const std::uint8_t* bytes(std::int64_t position, std::size_t length) const {
        if (base_ == nullptr || position < 0 || static_cast<std::uint64_t>(position) > length_ ||
            length > length_ - static_cast<std::uint64_t>(position)) {
            return nullptr;
        }
        return base_ + position;
    }

    // Copies `length` bytes into the file at the position. False, with
    // nothing written, when the mapping is not writable or does not hold
    // them all: the writer then writes them another way. Check faulted()
    // after writing.
    bool write(std::int64_t position, const std::uint8_t* in, std::size_t length) {
        if (!writable_ || bytes(position, length) == nullptr) {
            return false;
        }
        std::memcpy(base_ + position, in, length);
        return true;
    }

    // Asks the processor to start loading the byte at the position, if the
    // mapping holds it; a hint with no effect on what is read, and harmless
    // on a page that is gone.
    void prefetch(std::int64_t position) const {
        if (base_ != nullptr && position >= 0 && static_cast<std::uint64_t>(position) < length_) {
            __builtin_prefetch(base_ + position);
        }
    }

    // The bytes mapped; 0 when nothing is.
    std::int64_t length() const { return static_cast<std::int64_t>(length_); }

    // Whether a page of the mapping was gone when it was read or written.
    bool faulted() const { return faulted_ != nullptr && faulted_->load(std::memory_order_relaxed); }
    // Whether the file is now shorter than the mapping, or a page was gone:
    // bytes past the new end within its last page read as 0 without a
    // fault, so a reader asks this once its work is done.
    bool shrunk() const;

private:
    int descriptor_ = -1;
    std::uint8_t* base_ = nullptr;
    std::uint64_t length_ = 0;
    bool writable_ = false;
    int slot_ = -1;  // in the table the fault handler reads
    const std::atomic<bool>* faulted_ = nullptr;  // the slot's mark, set by the handler
};
