/*
 * Opens one disk of an image for the BASIC file-system commands and carries a change through to a
 * rewritten copy of the image. FileSession::openDisk refuses paths that are not regular files,
 * takes the lock, opens the image read-only, selects the disk and builds the sector view.
 * loadFileSystem then loads a DiskBasic volume, and the refuse checks guard any change before
 * commit flushes the FAT and writes the changed sectors as a copy. The free functions turn basicfs
 * problems and stored names into console messages.
 */
#include "file/file_session.h"

#include <sys/stat.h>

#include <cstdio>

#include "command/disk_number.h"
#include "command/file_messages.h"
#include "command/image_access.h"
#include "common/disk_text.h"
#include "common/messages.h"

namespace {

// This bit in the ID sector's first byte marks the file system as write protected;
// refuseFileSystemProtection tests it.
constexpr std::uint8_t kDiskWriteProtected = 0x10;

}  // namespace

std::string shownName(const std::string& diskName) { return diskNameToConsole(diskName); }

void printProblem(std::FILE* stream, const basicfs::Problem& problem) {
    using basicfs::ProblemKind;
    // Stored names are shown through shownName. Cylinder, head and record are read only by the
    // sector cases.
    const std::string file = shownName(problem.file);
    const int c = problem.place.cylinder;
    const int h = problem.place.head;
    const int r = problem.place.record;
    switch (problem.kind) {
    case ProblemKind::FatCopyDiffers:
        printMessage<Message::FileFatCopyDiffers>(stream, problem.copy + 1, problem.cluster);
        return;
    case ProblemKind::SystemSectorMissing:
        printMessage<Message::FileSystemSectorMissing>(stream, c, h, r);
        return;
    case ProblemKind::SystemSectorOtherSize:
        printMessage<Message::FileSystemSectorOtherSize>(stream, c, h, r);
        return;
    case ProblemKind::FirstClusterFree:
        printMessage<Message::FileFirstClusterFree>(stream, file, problem.cluster, problem.value);
        return;
    case ProblemKind::OutOfRange:
        // A negative cluster marks a fault in the entry's first cluster rather than in a link, so
        // only the value is shown.
        if (problem.cluster < 0) {
            printMessage<Message::FileFirstClusterOutOfRange>(stream, file, problem.value);
        } else {
            printMessage<Message::FileLinkOutOfRange>(stream, file, problem.cluster, problem.value);
        }
        return;
    case ProblemKind::Unterminated:
        printMessage<Message::FileChainUnterminated>(stream, file, problem.cluster, problem.value);
        return;
    case ProblemKind::Loop:
        printMessage<Message::FileChainLoop>(stream, file, problem.cluster, problem.value);
        return;
    case ProblemKind::CrossLink:
        printMessage<Message::FileCrossLink>(stream, file, problem.cluster, shownName(problem.other));
        return;
    case ProblemKind::SectorMissing:
        printMessage<Message::FileSectorMissing>(stream, file, c, h, r);
        return;
    case ProblemKind::SectorOtherSize:
        printMessage<Message::FileSectorOtherSize>(stream, file, c, h, r);
        return;
    case ProblemKind::LostCluster:
        printMessage<Message::FileLostCluster>(stream, problem.cluster, problem.value);
        return;
    // Count is not a problem to report and prints nothing.
    case ProblemKind::Count:
        return;
    }
}

// Returns true once a problem is printed. A null bytes still reads every sector into a discarded
// vector, so unreadable sectors are found either way.
bool reportUnreadableFile(basicfs::SectorStore& store, const basicfs::Volume& volume,
                          const basicfs::DirectoryEntry& entry, const basicfs::Chain& chain,
                          std::vector<std::uint8_t>* bytes) {
    if (!chain.sound()) {
        printProblem(stderr, basicfs::chainProblem(entry.name(), chain));
        return true;
    }
    basicfs::SectorFault fault;
    std::vector<std::uint8_t> ignored;
    if (volume.readSectors(store, chain, bytes != nullptr ? *bytes : ignored, fault)) {
        return false;
    }
    printProblem(stderr, basicfs::sectorProblem(entry.name(), fault));
    return true;
}

bool FileSession::openDisk(const char* path, std::int32_t disk, LockUse use) {
    path_ = path;
    disk_ = disk;
    // A FIFO or a device would be consumed by the reads, or written
    // straight into by a change: only a regular file (or a link to one) is
    // an image. A path that does not exist is told by the open below.
    struct stat status {};
    // The type is checked only when stat succeeds. A path that does not exist falls through to the
    // open, which reports it.
    if (::stat(path, &status) == 0 && !S_ISREG(status.st_mode)) {
        printMessage<Message::FileImageNotRegular>(stderr, path);
        return false;
    }
    // The lock is registered and acquired before the image is opened.
    locks_.add(path, use);
    locks_.acquire();
    if (!openImageOrReport(image_, path, ImageAccess::ReadOnly, FileNaming::Named)) {
        return false;
    }
    if (!image_.selectDisk(disk)) {
        // When the disk cannot be selected, a read error in the image is reported in place of the
        // no-such-disk message.
        if (!imageReadOrReport(image_, path)) {
            return false;
        }
        printMessage<Message::NoSuchDisk>(stderr);
        return false;
    }
    if (refuseDiskProblem(image_.diskProblem(), disk) || !imageReadOrReport(image_, path)) {
        return false;
    }
    sectors_.emplace(image_, path);
    return true;
}

bool FileSession::loadFileSystem() {
    const basicfs::Detection detection = basicfs::detectFileSystem(*sectors_);
    // Only a detection of kind DiskBasic is loaded. Any other kind, or a failed load, leaves
    // hasFileSystem_ false.
    hasFileSystem_ = detection.kind == basicfs::FileSystemKind::DiskBasic && volume_.load(*sectors_, *detection.layout);
    if (!imageReadOrReport(image_, path_)) {
        return false;
    }
    if (!hasFileSystem_) {
        printMessage<Message::FileNoFileSystem>(stderr, disk_);
        return false;
    }
    return true;
}

bool FileSession::refuseDiskProtection() const {
    // Any nonzero write-protection value on the image refuses a change.
    if (image_.writeProtection() == 0) {
        return false;
    }
    printMessage<Message::FileDiskWriteProtected>(stderr, disk_);
    return true;
}

bool FileSession::refuseFileSystemProtection() const {
    // The file-system flag is read only when the ID sector's state is Present. In any other state
    // this check never refuses.
    if (volume_.idState() != basicfs::SectorState::Present || (volume_.idSector()[0] & kDiskWriteProtected) == 0) {
        return false;
    }
    printMessage<Message::FileSystemWriteProtected>(stderr, disk_);
    return true;
}

bool FileSession::refuseDamage(const std::string* soundFile) {
    const std::vector<basicfs::Problem> problems = basicfs::checkVolume(*sectors_, volume_);
    bool blocked = false;
    for (const basicfs::Problem& problem : problems) {
        blocked = blocked || basicfs::blocksChange(problem.kind);
    }
    // With soundFile given, damage elsewhere does not block the change when the check finds that
    // one file sound, so an intact file can still be changed.
    if (blocked && soundFile != nullptr && basicfs::fileIsSound(problems, *soundFile)) {
        blocked = false;
    }
    if (blocked) {
        printMessage<Message::FileChangeBlocked>(stderr);
    }
    return blocked || !imageReadOrReport(image_, path_);
}

bool FileSession::commit() {
    // The volume's FAT is flushed into the sector view before the changed sectors are written out
    // as a copy.
    if (!volume_.flush(*sectors_)) {
        printMessage<Message::FileSectorNotWritable>(stderr);
        return false;
    }
    return commitSectors();
}

bool FileSession::commitSectors() {
    FileError error;
    if (!imageReadOrReport(image_, path_)) {
        return false;
    }
    if (!writeCopyWithChanges(path_, sectors_->changes(), error)) {
        printFileMessage(Message::NamedImageEditFailed, path_, error);
        return false;
    }
    return true;
}

bool refuseProtectedFile(const basicfs::DirectoryEntry& entry) {
    // Only the write-protected attribute bit refuses, and the refusal shows the entry's name
    // through shownName.
    if ((entry.attribute() & basicfs::kAttributeWriteProtected) == 0) {
        return false;
    }
    printMessage<Message::FileWriteProtected>(stderr, shownName(entry.name()));
    return true;
}
