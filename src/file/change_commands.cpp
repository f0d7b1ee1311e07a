// imgfile rm, mv, attr and mkfs: changes of the directory and the FAT, made
// on a copy of the image that replaces it once whole.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "command/exit_status.h"
#include "common/messages.h"
#include "file/file_commands.h"
#include "file/file_session.h"
#include "file/host_text.h"

namespace {

// Opens the disk for a change and refuses a protected one.
bool openForChange(FileSession& session, const Invocation& invocation) {
    // && stops at the first step that fails, so a protected disk is never loaded, and the file
    // system is read only after the disk passes.
    return session.openDisk(invocation.operands[0], invocation.disk, LockUse::Change) &&
           !session.refuseDiskProtection() && session.loadFileSystem();
}

// Finds each named file; false, with the first missing name told, when one
// is not there.
bool findFiles(const basicfs::Volume& volume, std::span<char* const> names, std::vector<std::string>& found) {
    // Every name is looked up before anything changes, so one missing name stops the command with
    // the disk untouched. The names kept are the ones stored on the disk, not the ones typed, and
    // later steps find the entries again by them.
    for (const char* typed : names) {
        const basicfs::DirectoryEntry* entry = volume.find(diskNameFromConsole(typed));
        if (entry == nullptr) {
            printMessage<Message::FileNotFound>(stderr, typed);
            return false;
        }
        found.push_back(entry->name());
    }
    return true;
}

struct AttributeChange {
    std::uint8_t set = 0;
    std::uint8_t clear = 0;
};

struct FlagLetter {
    char letter;
    std::uint8_t bit;
};

// The letters allowed after + or -, each standing for one attribute bit.
constexpr FlagLetter kFlagLetters[] = {
    {'w', basicfs::kAttributeWriteProtected},
    {'p', basicfs::kAttributeEncrypted},
    {'v', basicfs::kAttributeReadAfterWrite},
};

// "+w", "-pv" and the like; false for anything else.
bool readAttributeChange(std::string_view argument, AttributeChange& change) {
    // A sign on its own, or any other first character, is not a change. Because of this, "+" alone
    // is reported as invalid rather than taken as a file name.
    if (argument.size() < 2 || (argument[0] != '+' && argument[0] != '-')) {
        return false;
    }
    for (const char letter : argument.substr(1)) {
        const FlagLetter* found = nullptr;
        for (const FlagLetter& candidate : kFlagLetters) {
            // Every entry of the small table is checked; the letters are distinct, so at most one
            // matches.
            found = candidate.letter == letter ? &candidate : found;
        }
        if (found == nullptr) {
            return false;
        }
        (argument[0] == '+' ? change.set : change.clear) |= found->bit;
    }
    return true;
}

// Decides only where the change arguments end. Any argument starting with + or - counts, and
// readAttributeChange then checks it in full.
bool looksLikeAttributeChange(std::string_view argument) {
    return !argument.empty() && (argument[0] == '+' || argument[0] == '-');
}

// Clear is applied before set, so a bit named in both ends up set. For example, "+w" followed by
// "-w" leaves w set.
std::uint8_t changed(std::uint8_t attribute, const AttributeChange& change) {
    return static_cast<std::uint8_t>((attribute & ~change.clear) | change.set);
}

}  // namespace

int runRemove(const Invocation& invocation) {
    FileSession session;
    // Remove and rename refuse a protected file system at once. attr checks this later, since it
    // may be clearing the disk's own protection.
    if (!openForChange(session, invocation) || session.refuseFileSystemProtection()) {
        return kExitFailure;
    }
    basicfs::Volume& volume = session.volume();
    std::vector<std::string> names;
    if (!findFiles(volume, invocation.operands.subspan(1), names)) {
        return kExitFailure;
    }
    // Every file's protection and damage are checked before any file is removed, so a single
    // refusal leaves all of them in place.
    for (const std::string& name : names) {
        if (refuseProtectedFile(*volume.find(name)) || session.refuseDamage(&name)) {
            return kExitFailure;
        }
    }
    for (const std::string& name : names) {
        // Each entry is looked up again by name for its removal, and skipped when it is no longer
        // found.
        if (const basicfs::DirectoryEntry* entry = volume.find(name)) {
            volume.removeFile(*entry);
        }
    }
    if (!session.commit()) {
        return kExitFailure;
    }
    // Results are printed only after the commit succeeds, so no message reports a change that
    // never reached the image.
    for (const std::string& name : names) {
        printMessage<Message::FileRemoveResult>(stdout, shownName(name));
    }
    return kExitSuccess;
}

int runRename(const Invocation& invocation) {
    FileSession session;
    if (!openForChange(session, invocation) || session.refuseFileSystemProtection()) {
        return kExitFailure;
    }
    basicfs::Volume& volume = session.volume();
    std::vector<std::string> names;
    std::string newName;
    // The source must exist, the new name must be a valid disk name, and the source must not be
    // protected; all three are checked before any clash.
    if (!findFiles(volume, invocation.operands.subspan(1, 1), names) || !newDiskName(invocation.operands[2], newName) ||
        refuseProtectedFile(*volume.find(names[0]))) {
        return kExitFailure;
    }
    // A target that already exists is refused, and this includes a new name equal to the source's
    // own name.
    if (volume.find(newName) != nullptr) {
        printMessage<Message::FileTargetExists>(stderr, invocation.operands[2]);
        return kExitFailure;
    }
    if (session.refuseDamage()) {
        return kExitFailure;
    }
    volume.rename(*volume.find(names[0]), newName);
    if (!session.commit()) {
        return kExitFailure;
    }
    printMessage<Message::FileRenameResult>(stdout, shownName(names[0]), shownName(newName));
    return kExitSuccess;
}

int runAttribute(const Invocation& invocation) {
    AttributeChange change;
    std::size_t firstName = 1;
    // All the leading +/- arguments are parsed first. The first argument without a sign starts the
    // list of file names.
    while (firstName < invocation.operands.size() && looksLikeAttributeChange(invocation.operands[firstName])) {
        if (!readAttributeChange(invocation.operands[firstName], change)) {
            printMessage<Message::FileAttributeInvalid>(stderr, invocation.operands[firstName]);
            return kExitFailure;
        }
        ++firstName;
    }
    // At least one change argument is required.
    if (firstName == 1) {
        printFileUsage(stderr);
        return kExitFailure;
    }
    // With no file names after the changes, the change applies to the disk itself, and only the
    // write-protect and read-after-write bits may be touched.
    const bool forDisk = firstName == invocation.operands.size();
    constexpr std::uint8_t kDiskBits = basicfs::kAttributeWriteProtected | basicfs::kAttributeReadAfterWrite;
    if (forDisk && ((change.set | change.clear) & ~kDiskBits) != 0) {
        printMessage<Message::FileDiskAttributeInvalid>(stderr);
        return kExitFailure;
    }
    FileSession session;
    if (!openForChange(session, invocation)) {
        return kExitFailure;
    }
    // Clearing the disk's own protection is the one change it allows.
    const bool clearsDiskProtection = forDisk && (change.clear & basicfs::kAttributeWriteProtected) != 0;
    // Damage is refused even when the change clears protection.
    if ((!clearsDiskProtection && session.refuseFileSystemProtection()) || session.refuseDamage()) {
        return kExitFailure;
    }
    basicfs::Volume& volume = session.volume();
    if (forDisk) {
        // The disk attribute is the first byte of the ID sector, changed by the same
        // clear-then-set rule used for files.
        const std::uint8_t attribute = changed(volume.idSector()[0], change);
        volume.setDiskAttribute(attribute);
        if (!session.commit()) {
            return kExitFailure;
        }
        printMessage<Message::FileDiskAttributeResult>(stdout, invocation.disk, attribute);
        return kExitSuccess;
    }
    std::vector<std::string> names;
    if (!findFiles(volume, invocation.operands.subspan(firstName), names)) {
        return kExitFailure;
    }
    // Each name was just found by findFiles, so the entry is dereferenced without a null check.
    for (const std::string& name : names) {
        const basicfs::DirectoryEntry* entry = volume.find(name);
        volume.setAttribute(*entry, changed(entry->attribute(), change));
    }
    if (!session.commit()) {
        return kExitFailure;
    }
    for (const std::string& name : names) {
        // The attribute is read again after the commit, so it shows what was stored.
        printMessage<Message::FileAttributeResult>(stdout, shownName(name), volume.find(name)->attribute());
    }
    return kExitSuccess;
}

int runMakeFileSystem(const Invocation& invocation) {
    FileSession session;
    // No file system is loaded here, since the disk may not hold one yet; the only check at this
    // point is the disk's protection.
    if (!session.openDisk(invocation.operands[0], invocation.disk, LockUse::Change) || session.refuseDiskProtection()) {
        return kExitFailure;
    }
    BasicImageSectors& sectors = session.sectors();
    // The layout to write comes from the disk's geometry, not from any file system already on the
    // disk.
    const basicfs::Layout* layout = basicfs::layoutForGeometry(sectors);
    if (layout == nullptr) {
        printMessage<Message::FileNoLayout>(stderr, invocation.disk);
        return kExitFailure;
    }
    // When a file system is already there, its protection and contents are checked first; one live
    // file is enough to require -f.
    const basicfs::Detection detection = basicfs::detectFileSystem(sectors);
    if (detection.kind != basicfs::FileSystemKind::None) {
        basicfs::Volume& volume = session.volume();
        // The existing file system is loaded with its own detected layout, which may differ from
        // the layout about to be written.
        volume.load(sectors, *detection.layout);
        if (session.refuseFileSystemProtection()) {
            return kExitFailure;
        }
        bool holdsFiles = false;
        for (const basicfs::DirectoryEntry& entry : volume.entries()) {
            // Killed entries do not count, so a disk whose files have all been removed is
            // overwritten without -f.
            holdsFiles = holdsFiles || !entry.killed();
        }
        if (holdsFiles && !invocation.has("-f")) {
            printMessage<Message::FileMkfsHasFiles>(stderr, invocation.disk);
            return kExitFailure;
        }
    }
    if (!basicfs::makeFileSystem(sectors, *layout, basicfs::freshFamily(sectors, *layout))) {
        printMessage<Message::FileMkfsSectorMissing>(stderr, invocation.disk);
        return kExitFailure;
    }
    if (!session.commitSectors()) {
        return kExitFailure;
    }
    printMessage<Message::FileMkfsResult>(stdout, invocation.disk, layout->name, layout->clusters);
    return kExitSuccess;
}
