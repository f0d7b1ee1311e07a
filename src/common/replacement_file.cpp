#include "common/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/temporary_files.h"

namespace {

// Paths that name one of this process's descriptors rather than a file.
struct DescriptorName {
    std::string_view prefix;
    int descriptor;  // -1: the number follows the prefix
};

constexpr DescriptorName kDescriptorNames[] = {
    {"/dev/stdin", 0}, {"/dev/stdout", 1}, {"/dev/stderr", 2}, {"/dev/fd/", -1}, {"/proc/self/fd/", -1},
};

// The descriptor the path names, or -1 when it names a file.
int namedDescriptor(std::string_view path) {
    if (path == kStandardOutputName) {
        return STDOUT_FILENO;
    }
    for (const DescriptorName& name : kDescriptorNames) {
        if (name.descriptor >= 0 && path == name.prefix) {
            return name.descriptor;
        }
        if (name.descriptor < 0 && path.size() > name.prefix.size() && path.size() <= name.prefix.size() + 9 &&
            path.substr(0, name.prefix.size()) == name.prefix) {
            int number = 0;
            for (const char c : path.substr(name.prefix.size())) {
                if (c < '0' || c > '9') {
                    return -1;
                }
                number = number * 10 + (c - '0');
            }
            return number;
        }
    }
    return -1;
}

std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A fresh, unused name beside the path, created as an empty file.
int makeNameBeside(const std::string& path, const char* tag, std::string& made) {
    std::string pattern = directoryOf(path) + "/." + baseNameOf(path) + tag + "XXXXXX";
    const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor >= 0) {
        made = pattern;
    }
    return descriptor;
}

// Where a link leads, as it is written.
std::string linkDestination(const std::string& path) {
    char destination[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), destination, sizeof destination);
    return length > 0 ? std::string(destination, static_cast<std::size_t>(length)) : path;
}

// The permissions a new file gets from open(..., 0666) under the umask.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// Gives the replacement the old file's owner and group where the process may
// (an owner can still give the file one of its groups), then its permissions:
// in that order, since a change of owner clears the set-user-ID bit.
bool takeOverAttributes(int descriptor, const std::string& target) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0) {
        return ::fchmod(descriptor, newFileMode()) == 0;
    }
    if (::fchown(descriptor, existing.st_uid, existing.st_gid) != 0) {
        [[maybe_unused]] const int ignored = ::fchown(descriptor, static_cast<uid_t>(-1), existing.st_gid);
    }
    return ::fchmod(descriptor, existing.st_mode & 07777) == 0;
}

int errorOr(int fallback) { return errno != 0 ? errno : fallback; }

}  // namespace

bool namesStandardOutput(const char* path) { return namedDescriptor(path) == STDOUT_FILENO; }

bool ReplacementFile::fail(int number, std::string path) {
    error_ = {number != 0 ? number : EIO, std::move(path)};
    return false;
}

bool ReplacementFile::begin(const std::string& target) {
    abandon();
    error_ = {};
    failed_ = finished_ = straight_ = syncStraight_ = standardOutput_ = false;
    target_ = target;
    const int descriptor = namedDescriptor(target);
    if (descriptor == STDOUT_FILENO) {
        // Through the program's own stream, which may hold text already and
        // is what a caller that captures the output replaces.
        file_ = stdout;
        straight_ = standardOutput_ = true;
        return true;
    }
    if (descriptor >= 0) {
        // Opened anew, as cp opens it (a file behind it starts empty); where
        // /proc is missing, the descriptor itself is written.
        int opened = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
        const int openError = errno;
        if (opened < 0) {
            opened = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
        }
        return opened >= 0 ? beginStraight(opened, false) : fail(openError);
    }
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0) {
        return errno == ENOENT ? beginReplacement(target) : fail(errno);
    }
    if (S_ISLNK(status.st_mode)) {
        char* resolved = ::realpath(target.c_str(), nullptr);
        if (resolved == nullptr) {
            return errno == ENOENT ? fail(ENOENT, linkDestination(target)) : fail(errno);
        }
        target_ = resolved;
        std::free(resolved);
        if (::stat(target_.c_str(), &status) != 0) {
            return fail(errno);
        }
    }
    if (S_ISDIR(status.st_mode)) {
        return fail(EISDIR);
    }
    if (!S_ISREG(status.st_mode)) {
        const int device = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        return device >= 0 ? beginStraight(device, S_ISBLK(status.st_mode)) : fail(errno);
    }
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
        return fail(errno);
    }
    return beginReplacement(target_);
}

bool ReplacementFile::beginStraight(int descriptor, bool syncAtFinish) {
    file_ = ::fdopen(descriptor, "wb");
    if (file_ == nullptr) {
        const int number = errno;
        ::close(descriptor);
        return fail(number);
    }
    straight_ = true;
    syncStraight_ = syncAtFinish;
    return true;
}

bool ReplacementFile::beginReplacement(const std::string& target) {
    int descriptor = -1;
    {
        const CleanupSignalsHeld held;
        descriptor = makeNameBeside(target, "", temporary_);
        if (descriptor < 0) {
            return fail(errno, directoryOf(target));
        }
        if (!listTemporaryFile(temporary_.c_str())) {
            ::close(descriptor);
            ::unlink(temporary_.c_str());
            temporary_.clear();
            return fail(EMFILE);
        }
    }
    file_ = ::fdopen(descriptor, "wb");
    if (file_ == nullptr) {
        const int number = errno;
        ::close(descriptor);
        removeTemporary();
        return fail(number);
    }
    return true;
}

bool ReplacementFile::write(const std::uint8_t* bytes, std::size_t length) {
    if (file_ == nullptr || failed_) {
        return false;
    }
    errno = 0;
    if (length > 0 && std::fwrite(bytes, 1, length, file_) != length) {
        failed_ = true;
        fail(errorOr(EIO));
    }
    return !failed_;
}

bool ReplacementFile::finish() {
    if (finished_) {
        return true;
    }
    if (file_ == nullptr) {
        return false;
    }
    errno = 0;
    const int descriptor = ::fileno(file_);
    bool done = !failed_ && std::fflush(file_) == 0 && std::ferror(file_) == 0;
    if (done && !straight_) {
        done = takeOverAttributes(descriptor, target_) && ::fsync(descriptor) == 0;
    } else if (done && syncStraight_) {
        done = ::fsync(descriptor) == 0;
    }
    const int number = done ? 0 : errorOr(EIO);
    const bool closed = standardOutput_ || std::fclose(file_) == 0;
    file_ = nullptr;
    if (!done || !closed) {
        if (!failed_) {
            fail(done ? errorOr(EIO) : number);
        }
        failed_ = true;
        removeTemporary();
        return false;
    }
    finished_ = true;
    return true;
}

bool ReplacementFile::renameOverTarget() {
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        return fail(errno);
    }
    unlistTemporaryFile(temporary_.c_str());
    temporary_.clear();
    return true;
}

bool ReplacementFile::commit() {
    if (!finish()) {
        return false;
    }
    finished_ = false;
    if (straight_) {
        return true;
    }
    bool renamed = false;
    {
        const CleanupSignalsHeld held;
        renamed = renameOverTarget();
    }
    if (!renamed) {
        removeTemporary();
    }
    return renamed;
}

void ReplacementFile::removeTemporary() {
    if (temporary_.empty()) {
        return;
    }
    const CleanupSignalsHeld held;
    ::unlink(temporary_.c_str());
    unlistTemporaryFile(temporary_.c_str());
    temporary_.clear();
}

void ReplacementFile::abandon() {
    finished_ = false;
    if (file_ != nullptr && !standardOutput_) {
        std::fclose(file_);
    }
    file_ = nullptr;
    removeTemporary();
}

namespace {

// Keeps the old file of every existing target under a second name, a hard
// link beside it; false with the error when one cannot be made.
bool keepOldFiles(std::span<ReplacementFile> outputs, std::vector<std::string>& kept, GroupCommitFailure& failure) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const std::string& target = outputs[i].replacedPath();
        struct stat status {};
        if (outputs[i].writesStraight() || ::lstat(target.c_str(), &status) != 0) {
            continue;
        }
        std::string name;
        bool linked = false;
        // The name is made as an empty file to be sure it is free, then
        // given to the link; another process taking it meanwhile means a
        // new name.
        for (int attempt = 0; attempt < 8 && !linked; ++attempt) {
            const int descriptor = makeNameBeside(target, ".old.", name);
            if (descriptor < 0) {
                break;
            }
            ::close(descriptor);
            ::unlink(name.c_str());
            linked = ::link(target.c_str(), name.c_str()) == 0;
            if (!linked && errno != EEXIST) {
                break;
            }
        }
        if (!linked) {
            failure.failedOutput = i;
            failure.error = {errorOr(EIO), {}};
            return false;
        }
        kept[i] = name;
    }
    return true;
}

}  // namespace

bool commitAll(std::span<ReplacementFile> outputs, GroupCommitFailure& failure) {
    failure = {};
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (!outputs[i].finish()) {
            failure.failedOutput = i;
            failure.error = outputs[i].error();
            for (ReplacementFile& output : outputs) {
                output.abandon();
            }
            return false;
        }
    }
    const CleanupSignalsHeld held;
    std::vector<std::string> kept(outputs.size());
    bool renamed = keepOldFiles(outputs, kept, failure);
    std::size_t done = 0;
    for (; renamed && done < outputs.size(); ++done) {
        ReplacementFile& output = outputs[done];
        output.finished_ = false;
        if (!output.straight_ && !output.renameOverTarget()) {
            failure.failedOutput = done;
            failure.error = output.error();
            renamed = false;
            break;
        }
    }
    // On a failure, the targets already replaced get their old files back
    // (or lose the new one, where there was none).
    for (std::size_t i = 0; !renamed && i < done; ++i) {
        const std::string& target = outputs[i].replacedPath();
        if (outputs[i].straight_) {
            continue;
        }
        const bool restored = kept[i].empty() ? ::unlink(target.c_str()) == 0
                                              : std::rename(kept[i].c_str(), target.c_str()) == 0;
        if (restored) {
            kept[i].clear();
        } else {
            failure.notRestored.emplace_back(i, kept[i]);
            kept[i].clear();  // the only copy of the old file: it stays
        }
    }
    for (const std::string& name : kept) {
        if (!name.empty()) {
            ::unlink(name.c_str());
        }
    }
    for (ReplacementFile& output : outputs) {
        output.abandon();
    }
    return renamed;
}
