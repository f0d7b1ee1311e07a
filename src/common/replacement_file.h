// The output of a run, written as `cp` would write it, but never left half
// written when it is a regular file:
// - a regular file (or a new one) is replaced only when it is complete: the
//   bytes go to a temporary file beside it, which is flushed to the disk,
//   given the old file's permissions, owner and group, and renamed over it.
//   Until commit() succeeds the target is untouched; a replacement that is
//   abandoned, fails or is ended by a signal (temporary_files.h) leaves no
//   temporary file. Other hard links to the old file keep the old contents;
// - a symbolic link: the file it leads to is replaced and the link stays; a
//   link that leads nowhere is refused;
// - "-", /dev/stdout, /dev/fd/N, /proc/self/fd/N (a descriptor this process
//   has open), a character or block device, or a FIFO: written straight
//   into, with no temporary file;
// - a file the user may not write, a directory, or a regular file in a
//   directory the user may not write (no temporary file can be made there):
//   refused before anything is written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <utility>
#include <vector>

// The name that means standard output for an output written whole.
inline constexpr const char* kStandardOutputName = "-";

bool namesStandardOutput(const char* path);

// Why a file could not be opened, written or replaced: the system's error
// number, and the path it concerns when that is not the file itself (the
// directory a temporary file could not be made in, or where a dangling
// link leads).
struct FileError {
    int number = 0;
    std::string path;
};

struct GroupCommitFailure;

class ReplacementFile {
public:
    ReplacementFile() = default;
    ~ReplacementFile() { abandon(); }
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Opens the output for the target (a temporary file beside it, or the
    // target itself where it is written straight into). False, with error(),
    // when it cannot.
    bool begin(const std::string& target);

    // Appends bytes; false once any write has failed.
    bool write(const std::uint8_t* bytes, std::size_t length);

    // The open stream, for writers that produce text; nullptr before begin().
    std::FILE* stream() { return file_; }

    // Flushes the bytes to the disk and closes the file; only the rename is
    // left. Writers of several files finish them all before committing any
    // (see commitAll), so that a failure in one leaves every target as it
    // was. False, with no temporary file, on any failure.
    bool finish();

    // Finishes the file if that is not done yet and renames it over the
    // target. False, with the target as it was and no temporary file, on any
    // failure.
    bool commit();

    // Removes the temporary file, if any; the target stays as it was (bytes
    // written straight into a target stay written).
    void abandon();

    // The reason of the last failure.
    const FileError& error() const { return error_; }

    // Whether the bytes go straight into the target, with no temporary file.
    bool writesStraight() const { return straight_; }

    // The file that is replaced: the target, or the file its link leads to.
    const std::string& replacedPath() const { return target_; }

private:
    friend bool commitAll(std::span<ReplacementFile> outputs, GroupCommitFailure& failure);

    bool beginStraight(int descriptor, bool syncAtFinish);
    bool beginReplacement(const std::string& target);
    bool fail(int number, std::string path = {});
    // Renames the finished temporary file over the target; call it with the
    // cleanup signals held.
    bool renameOverTarget();
    void removeTemporary();

    std::string target_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
    FileError error_;
    bool failed_ = false;
    bool finished_ = false;
    bool straight_ = false;
    bool syncStraight_ = false;
    bool standardOutput_ = false;
};

// What became of the targets when commitAll failed.
struct GroupCommitFailure {
    std::size_t failedOutput = 0;  // the output whose rename failed
    FileError error;
    // Outputs already replaced whose old file could not be put back (or
    // whose new file could not be taken away, for a target that did not
    // exist), with where the old file is kept (empty: there was none).
    std::vector<std::pair<std::size_t, std::string>> notRestored;
};

// Renames every finished output over its target, or none: each existing
// target is first kept under a second name (a hard link beside it); when a
// rename fails, the targets already replaced get their old files back. The
// cleanup signals are held while the files are renamed. False, with what
// happened, on a failure; every temporary file is gone either way.
bool commitAll(std::span<ReplacementFile> outputs, GroupCommitFailure& failure);
