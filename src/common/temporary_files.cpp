/*
 * Keeps a fixed table of temporary file paths that a handler for the cleanup signals unlinks
 * before re-raising the signal with its default action. The first listing installs the handlers;
 * callers block those signals with CleanupSignalsHeld around each table change, so the handler
 * does not interrupt one.
 */
#include "common/temporary_files.h"

#include <unistd.h>

#include <array>
#include <climits>
#include <cstring>

namespace {

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};

// A split writes one file per disk, 64 at most, the most of any run: a fixed
// list, so that the handler reads nothing but plain memory.
constexpr std::size_t kMostFiles = 80;

struct ListedFile {
    volatile std::sig_atomic_t used = 0;
    char path[PATH_MAX] = {};
};

std::array<ListedFile, kMostFiles> listed;
bool handlersInstalled = false;

extern "C" void removeTemporaryFilesAndDie(int signalNumber) {
    for (ListedFile& file : listed) {
        if (file.used != 0) {
            ::unlink(file.path);
        }
    }
    // Dies by the same signal once the handler returns and the signal is
    // let through again.
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void installHandlers() {
    for (const int signalNumber : kCleanupSignals) {
        struct sigaction current {};
        if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction cleanup {};
        cleanup.sa_handler = removeTemporaryFilesAndDie;
        ::sigemptyset(&cleanup.sa_mask);
        // Each handler blocks all five cleanup signals, so a second signal does not interrupt the
        // unlinking.
        for (const int other : kCleanupSignals) {
            ::sigaddset(&cleanup.sa_mask, other);
        }
        ::sigaction(signalNumber, &cleanup, nullptr);
    }
    handlersInstalled = true;
}

sigset_t cleanupSignalSet() {
    sigset_t set;
    ::sigemptyset(&set);
    for (const int signalNumber : kCleanupSignals) {
        ::sigaddset(&set, signalNumber);
    }
    return set;
}

}  // namespace

CleanupSignalsHeld::CleanupSignalsHeld() {
    const sigset_t set = cleanupSignalSet();
    ::sigprocmask(SIG_BLOCK, &set, &previous_);
}

// Restores the earlier mask rather than unblocking, so nested guards keep the signals held until
// the outermost one ends.
CleanupSignalsHeld::~CleanupSignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

bool listTemporaryFile(const char* path) {
    if (!handlersInstalled) {
        installHandlers();
    }
    const std::size_t length = std::strlen(path);
    // A path that does not fit a slot with its terminator is refused, not cut.
    if (length >= PATH_MAX) {
        return false;
    }
    for (ListedFile& file : listed) {
        if (file.used == 0) {
            std::memcpy(file.path, path, length + 1);
            // The flag is set after the copy, so a used entry is meant to hold its whole path.
            file.used = 1;
            return true;
        }
    }
    return false;
}

void unlistTemporaryFile(const char* path) {
    for (ListedFile& file : listed) {
        // Clears only the first entry with this path.
        if (file.used != 0 && std::strcmp(file.path, path) == 0) {
            file.used = 0;
            return;
        }
    }
}
