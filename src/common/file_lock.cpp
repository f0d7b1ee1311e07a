/*
 * Locks the regular file behind each named path once. Each lock is held by an open descriptor in
 * held_ until release. lockAll opens and identifies every path, merges paths that name one device
 * and inode into a single entry, sorts the entries, locks them, and then checks that each path
 * still names its entry's file. acquire repeats release and lockAll until that check passes.
 */
#include "common/file_lock.h"

#include "common/replacement_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <tuple>

namespace {

// A descriptor to hang the lock on: reading is enough, writing will do for
// a file the user may only write.
int openForLock(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    // The write-only open is tried only when the read-only one fails.
    return descriptor >= 0 ? descriptor : ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
}

bool lockDescriptor(int descriptor, bool exclusive) {
    // A flock cut short by a signal is tried again; any other failure returns false.
    while (::flock(descriptor, exclusive ? LOCK_EX : LOCK_SH) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool pathNames(const std::string& path, unsigned long long device, unsigned long long inode) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && status.st_dev == device && status.st_ino == inode;
}

}  // namespace

void FileLocks::add(const std::string& path, LockUse use) {
    if (path != kStandardOutputName) {
        named_.emplace_back(path, use);
    }
}

void FileLocks::acquire() {
    while (!lockAll()) {
        release();
    }
}

// One attempt: false when a path no longer names the file locked for it.
bool FileLocks::lockAll() {
    for (const auto& [path, use] : named_) {
        struct stat status {};
        // The stat comes before the open, so a FIFO or device is never opened here.
        if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
            continue;
        }
        const int descriptor = openForLock(path);
        if (descriptor < 0) {
            continue;
        }
        // fstat identifies what was actually opened, which may differ from the earlier stat if the
        // path was replaced between the two calls.
        if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(descriptor);
            continue;
        }
        const bool exclusive = use == LockUse::Change;
        const auto same = std::find_if(held_.begin(), held_.end(), [&status](const Held& held) {
            return held.device == status.st_dev && held.inode == status.st_ino;
        });
        if (same != held_.end()) {
            ::close(descriptor);
            // A second path to the same file shares the first descriptor's lock, which turns
            // exclusive if any use changes the file.
            same->exclusive = same->exclusive || exclusive;
            same->paths.push_back(path);
            continue;
        }
        held_.push_back({descriptor, status.st_dev, status.st_ino, exclusive, {path}});
    }
    // Sorting before any lock is taken gives every run the same order, device then inode.
    std::sort(held_.begin(), held_.end(), [](const Held& a, const Held& b) {
        return std::tie(a.device, a.inode) < std::tie(b.device, b.inode);
    });
    for (const Held& held : held_) {
        lockDescriptor(held.descriptor, held.exclusive);
    }
    for (const Held& held : held_) {
        for (const std::string& path : held.paths) {
            // One stale path fails the whole attempt; acquire then drops every lock and starts
            // again.
            if (!pathNames(path, held.device, held.inode)) {
                return false;
            }
        }
    }
    return true;
}

void FileLocks::release() {
    for (const Held& held : held_) {
        ::close(held.descriptor);
    }
    held_.clear();
}
