// The temporary files this process has made and not yet renamed into place
// or removed. A fatal signal (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ)
// removes them before the process dies by that same signal, so a run that is
// interrupted leaves every target as it was and no temporary file behind.
// Only SIGKILL, which cannot be caught, may leave one.
#pragma once

#include <csignal>

// Keeps the cleanup signals away while it lives: a temporary file is created
// and listed, or renamed and struck off, as one step. A signal that arrives
// meanwhile is delivered when the guard ends.
class CleanupSignalsHeld {
public:
    CleanupSignalsHeld();
    ~CleanupSignalsHeld();
    CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
    CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// Lists a temporary file to be removed on a fatal signal; the first call
// installs the handlers (a signal the process was started ignoring stays
// ignored). Call it with the signals held. False when the list is full (the
// caller then removes the file and fails).
bool listTemporaryFile(const char* path);

// Strikes the file off the list; call it with the signals held.
void unlistTemporaryFile(const char* path);
