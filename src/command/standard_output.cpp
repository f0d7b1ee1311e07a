/*
 * Backs the checks of standard_output.h with one test: streamComplete flushes a stream, then reads
 * its error flag, so an earlier failed write counts as much as a failed flush.
 * keepStandardStreamsApart works on descriptors instead.
 */
#include "command/standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "common/messages.h"
#include "common/replacement_file.h"

namespace {

constexpr const char* kNullDevice = "/dev/null";

bool streamComplete(std::FILE* stream) { return std::fflush(stream) == 0 && std::ferror(stream) == 0; }

}  // namespace

std::FILE* resultStreamFor(const char* outputPath) { return namesStandardOutput(outputPath) ? stderr : stdout; }

bool standardOutputComplete() { return streamComplete(stdout); }

ExitStatus endAfterResultLine(ExitStatus failure) { return endAfterResultLine(stdout, failure); }

ExitStatus endAfterResultLine(std::FILE* stream, ExitStatus failure) {
    if (streamComplete(stream)) {
        return kExitSuccess;
    }
    if (stream != stderr) {
        printMessage<Message::StandardOutputWriteFailed>(stderr);
    }
    return failure;
}

ExitStatus endAfterResultLines(ExitStatus failure) {
    const ExitStatus status = endAfterResultLine(stdout, failure);
    // When standard output fails, its message has already gone to standard error, and that status
    // is returned without checking standard error.
    return status == kExitSuccess ? endAfterResultLine(stderr, failure) : status;
}

void keepStandardStreamsApart() {
    for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        // Only an fcntl failure with EBADF marks the descriptor as closed; an open one, or any
        // other error, is left alone.
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // open takes the lowest free number, which is this one: the ones
        // below it are open by now.
        const int wrongWay = descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY;
        const int opened = ::open(kNullDevice, wrongWay | O_CLOEXEC);
        // A number other than this descriptor is closed again, and a failed open (-1) leaves the
        // descriptor closed.
        if (opened != descriptor && opened >= 0) {
            ::close(opened);
        }
    }
}
