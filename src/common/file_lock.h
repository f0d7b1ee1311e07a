// Advisory locks (flock) on the files a run reads and changes, so that two
// runs on one image wait for each other instead of mixing their writes: a
// shared lock for a file that is only read, an exclusive one for a file that
// is changed in place or replaced.
//
// Locks are taken in one fixed order (device, then inode), so that runs
// that lock the same files never wait for each other in a circle. A file
// named twice (both input and output of one run) is locked once, exclusively
// if either use needs it. Once every lock is held, each path must still
// name the file that was locked: a run that replaced the file by renaming
// another over it while this one waited leaves the lock on the old file, so
// the locks are dropped and taken again on what the path names now.
//
// Only existing regular files are locked; an output that does not exist yet,
// a device or a FIFO is not.
#pragma once

#include <string>
#include <vector>

enum class LockUse { Read, Change };

class FileLocks {
public:
    FileLocks() = default;
    ~FileLocks() { release(); }
    FileLocks(const FileLocks&) = delete;
    FileLocks& operator=(const FileLocks&) = delete;

    // Names a file to lock; call acquire() once all are named.
    void add(const std::string& path, LockUse use);

    // Waits until every named file is locked and every path still names its
    // locked file. A file that cannot be opened to be locked is left
    // unlocked: the run's own open reports it.
    void acquire();

    void release();

private:
    struct Held {
        int descriptor = -1;
        unsigned long long device = 0;
        unsigned long long inode = 0;
        bool exclusive = false;
        std::vector<std::string> paths;
    };

    bool lockAll();

    std::vector<std::pair<std::string, LockUse>> named_;
    std::vector<Held> held_;
};
