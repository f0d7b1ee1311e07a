// A read-only shared mapping of an image file, for reading record headers
// wherever they lie at the cost of a memory access. It shows the file as the
// page cache holds it, so every write made through the file descriptor is
// seen at once; bytes the file gains after it was mapped are not in it.
//
// Another process may cut the file shorter while it is mapped. Touching a
// page past the new end would end the program with SIGBUS; instead, a
// handler puts zero-filled pages in place of the rest of the mapping and
// marks it faulted, so a reader that checks faulted() after reading treats
// what it read as a failed read; shrunk() tells afterwards whether anything
// read may have come from past the new end.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile() { unmap(); }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the whole regular file open on the descriptor, as long as it is
    // now. False, with nothing mapped, for an empty file, one that is not a
    // regular file or one the system will not map: reads then go elsewhere.
    bool map(int descriptor);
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

    // Asks the processor to start loading the byte at the position, if the
    // mapping holds it; a hint with no effect on what is read, and harmless
    // on a page that is gone.
    void prefetch(std::int64_t position) const {
        if (base_ != nullptr && position >= 0 && static_cast<std::uint64_t>(position) < length_) {
            __builtin_prefetch(base_ + position);
        }
    }

    // Whether a page of the mapping was gone when it was read.
    bool faulted() const { return faulted_ != nullptr && faulted_->load(std::memory_order_relaxed); }
    // Whether the file is now shorter than the mapping, or a page was gone:
    // bytes past the new end within its last page read as 0 without a
    // fault, so a reader asks this once its work is done.
    bool shrunk() const;

private:
    int descriptor_ = -1;
    const std::uint8_t* base_ = nullptr;
    std::uint64_t length_ = 0;
    int slot_ = -1;  // in the table the fault handler reads
    const std::atomic<bool>* faulted_ = nullptr;  // the slot's mark, set by the handler
};
