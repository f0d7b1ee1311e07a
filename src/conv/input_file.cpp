#include "conv/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <new>
#include <utility>

#include "image/mapped_file.h"

namespace {

BetweenInputReads betweenInputReads;

// Closes the descriptor however the read ends.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return descriptor_; }
    int release() { return std::exchange(descriptor_, -1); }

private:
    int descriptor_;
};

// Fills `bytes` from the start of the file; false on an error or when the
// file ends first (it shrank since its size was taken).
bool readWhole(int descriptor, std::uint8_t* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const std::size_t chunk = std::min(kInputReadChunk, size - done);
        const ssize_t got = ::pread(descriptor, bytes + done, chunk, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // A file that ends early gives no reason of the system's.
            errno = got == 0 ? 0 : errno;
            return false;
        }
        done += static_cast<std::size_t>(got);
        if (betweenInputReads) {
            betweenInputReads(static_cast<std::int64_t>(done));
        }
    }
    return true;
}

}  // namespace

BetweenInputReads setBetweenInputReads(BetweenInputReads hook) { return std::exchange(betweenInputReads, std::move(hook)); }

// The mapping and the descriptor it was made from, which shrunk() asks.
struct InputFile::Mapping {
    explicit Mapping(int descriptor) : descriptor(descriptor) {}
    ~Mapping() {
        file.unmap();
        ::close(descriptor);
    }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    int descriptor;
    MappedFile file;
};

InputFile::InputFile() = default;
InputFile::~InputFile() = default;
InputFile::InputFile(InputFile&&) noexcept = default;
InputFile& InputFile::operator=(InputFile&&) noexcept = default;

bool InputFile::open(const std::string& path, Refusal& refusal) {
    mapping_.reset();
    read_.reset();
    data_ = nullptr;
    size_ = 0;
    Descriptor descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (descriptor.get() < 0 || ::fstat(descriptor.get(), &status) != 0) {
        return refuseFile(refusal, Problem::CannotOpenInput, path, errno);
    }
    // Only a regular file has a size to read whole; a directory says so.
    if (!S_ISREG(status.st_mode) || status.st_size < 0) {
        return refuseFile(refusal, Problem::CannotOpenInput, path, S_ISDIR(status.st_mode) ? EISDIR : 0);
    }
    if (static_cast<std::uint64_t>(status.st_size) > std::numeric_limits<std::size_t>::max()) {
        return refuse(refusal, Problem::OutOfMemory);
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    auto mapping = std::make_unique<Mapping>(descriptor.release());
    if (mapping->file.map(mapping->descriptor, false)) {
        // A file cut shorter between the two looks at its size is mapped
        // shorter than it was.
        data_ = mapping->file.bytes(0, size);
        if (data_ == nullptr) {
            return refuseFile(refusal, Problem::InputReadFailed, path, 0);
        }
        size_ = size;
        mapping_ = std::move(mapping);
        if (betweenInputReads) {
            betweenInputReads(static_cast<std::int64_t>(size));
        }
        return true;
    }
    // Left uninitialised: every byte is read over.
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[std::max<std::size_t>(size, 1)]);
    if (bytes == nullptr) {
        return refuse(refusal, Problem::OutOfMemory);
    }
    if (!readWhole(mapping->descriptor, bytes.get(), size)) {
        return refuseFile(refusal, Problem::InputReadFailed, path, errno);
    }
    read_ = std::move(bytes);
    data_ = read_.get();
    size_ = size;
    return true;
}

bool InputFile::shrunk() const { return mapping_ != nullptr && mapping_->file.shrunk(); }
