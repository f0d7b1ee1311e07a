#include "image/mapped_file.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>

namespace {

// The mappings the fault handler knows, by slot. A process maps an image or
// two at a time; a further one is simply not mapped.
constexpr std::size_t kSlots = 8;

struct Slot {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};  // 0: the slot is free
    std::atomic<bool> faulted{false};
    std::atomic<bool> writable{false};  // the pages put in place must take writes
};

std::array<Slot, kSlots> slots;
struct sigaction previousAction;
std::atomic<bool> handlerInstalled{false};

// A read past the end of a file that shrank: zero-filled pages replace the
// rest of the mapping and the read goes on; anything else goes to the
// handler that was there before, or ends the program as it would have.
void onBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Slot& slot : slots) {
        const std::uintptr_t end = slot.end.load();
        const std::uintptr_t begin = slot.begin.load();
        if (end == 0 || address < begin || address >= end) {
            continue;
        }
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        const std::uintptr_t from = address - address % page;
        const int protection = slot.writable.load() ? PROT_READ | PROT_WRITE : PROT_READ;
        if (::mmap(reinterpret_cast<void*>(from), end - from, protection, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
                   0) != MAP_FAILED) {
            slot.faulted.store(true);
            return;
        }
        break;
    }
    if ((previousAction.sa_flags & SA_SIGINFO) != 0 && previousAction.sa_sigaction != nullptr) {
        previousAction.sa_sigaction(signal, info, context);
        return;
    }
    // Returning faults again, under the previous (or the default) action.
    ::sigaction(SIGBUS, &previousAction, nullptr);
}

void installHandler() {
    if (handlerInstalled.exchange(true)) {
        return;
    }
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previousAction);
}

}  // namespace

bool MappedFile::map(int descriptor, bool writable) {
    unmap();
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0 ||
        static_cast<std::uint64_t>(status.st_size) > std::numeric_limits<std::size_t>::max()) {
        return false;
    }
    int free = -1;
    for (std::size_t i = 0; i < kSlots && free < 0; ++i) {
        free = slots[i].end.load() == 0 ? static_cast<int>(i) : -1;
    }
    if (free < 0) {
        return false;
    }
    const auto length = static_cast<std::size_t>(status.st_size);
    // A descriptor open for reading only cannot be mapped for writing; it
    // is then mapped for reading, and writes go through the descriptor.
    void* mapped = writable ? ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0) : MAP_FAILED;
    writable = mapped != MAP_FAILED;
    if (mapped == MAP_FAILED) {
        mapped = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, descriptor, 0);
    }
    if (mapped == MAP_FAILED) {
        return false;
    }
    installHandler();
    Slot& slot = slots[static_cast<std::size_t>(free)];
    slot.faulted.store(false);
    slot.writable.store(writable);
    slot.begin.store(reinterpret_cast<std::uintptr_t>(mapped));
    slot.end.store(reinterpret_cast<std::uintptr_t>(mapped) + length);
    descriptor_ = descriptor;
    base_ = static_cast<std::uint8_t*>(mapped);
    length_ = length;
    writable_ = writable;
    slot_ = free;
    faulted_ = &slot.faulted;
    return true;
}

void MappedFile::unmap() {
    if (base_ == nullptr) {
        return;
    }
    Slot& slot = slots[static_cast<std::size_t>(slot_)];
    slot.end.store(0);
    slot.begin.store(0);
    ::munmap(base_, static_cast<std::size_t>(length_));
    descriptor_ = -1;
    base_ = nullptr;
    length_ = 0;
    writable_ = false;
    slot_ = -1;
    faulted_ = nullptr;
}

bool MappedFile::shrunk() const {
    if (base_ == nullptr) {
        return false;
    }
    struct stat status {};
    return faulted() || ::fstat(descriptor_, &status) != 0 || status.st_size < 0 ||
           static_cast<std::uint64_t>(status.st_size) < length_;
}
