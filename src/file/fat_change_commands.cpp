// imgfile put, rm, mv, attr, mkdir, rmdir and mkfs on FAT12 disks: changes
// made on a copy of the image that replaces it once whole, with both FAT
// copies written.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "command/exit_status.h"
#include "command/file_messages.h"
#include "common/messages.h"
#include "fatfs/fat_table.h"
#include "file/fat_commands.h"
#include "file/fat_session.h"
#include "file/host_file.h"

namespace {

// A DOS date keeps the year as an offset from 1980 in 7 bits (0 to 127), so a stamp can only name
// years from 1980 through 2107.
constexpr int kFirstDosYear = 1980;
constexpr int kLastDosYear = 2107;

// Each step runs only when the one before succeeded. The file system is loaded only after the disk
// is opened with a change lock and found unprotected, and no change is tried on a volume that
// refuseDamage turns down.
bool openForChange(FatSession& session, const Invocation& invocation) {
    return session.openDisk(invocation.operands[0], invocation.disk, LockUse::Change) &&
           !session.refuseDiskProtection() && session.loadFileSystem() && !session.refuseDamage();
}

// Packs local time into the two DOS words. The date is (year - 1980) << 9 | month << 5 | day, and
// the time is hour << 11 | minute << 5 | second / 2. For example, 14:30:58 gives (14 << 11) | (30
// << 5) | 29 = 29661, since the 5-bit field counts two-second steps.
fatfs::DosStamp dosStamp(std::time_t when) {
    std::tm local{};
    // When the time cannot be broken down into local fields, the stamp is left
    // default-constructed.
    if (localtime_r(&when, &local) == nullptr) {
        return {};
    }
    int year = local.tm_year + 1900;
    // A year before 1980 has no field value, so it becomes the earliest stamp: year field 0, month
    // 1, day 1, time 0.
    if (year < kFirstDosYear) {
        return {(0 << 9) | (1 << 5) | 1, 0};
    }
    // A later year is clamped to 2107 but keeps its month, day and time. This stops year - 1980
    // from passing 127 and spilling beyond the 7-bit field.
    year = std::min(year, kLastDosYear);
    return {((year - kFirstDosYear) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday,
            (local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2)};
}

// The 8.3 form of the place's last name; false, with the refusal printed.
bool newShortName(const FatPlace& place, const char* typed, fatfs::ShortName& name) {
    // The name checked is the last component as locate resolved it. This works the same whether or
    // not an entry by that name exists yet.
    if (fatfs::makeShortName(place.last.shiftJis, name)) {
        return true;
    }
    printMessage<Message::FatNameNotShort>(stderr, typed);
    return false;
}

// Prints the refusal of a change that did not fit; true when it was done.
bool reportOutcome(fatfs::ChangeOutcome outcome, const fatfs::Volume& volume, int needed) {
    switch (outcome) {
    case fatfs::ChangeOutcome::Done:
        return true;
    case fatfs::ChangeOutcome::DiskFull:
        // `needed` is the caller's count of clusters, printed beside the volume's free clusters.
        printMessage<Message::FileDiskFull>(stderr, volume.freeClusters(), needed);
        return false;
    case fatfs::ChangeOutcome::DirectoryFull:
        printMessage<Message::FileDirectoryFull>(stderr);
        return false;
    case fatfs::ChangeOutcome::WriteFailed:
        printMessage<Message::FileSectorNotWritable>(stderr);
        return false;
    }
    // An outcome outside the listed cases counts as not done, without a message.
    return false;
}

// Finds an existing entry that a change may touch: not the root, "." or "..".
bool findChangeable(FatSession& session, const char* typed, FatPlace& place) {
    // A false from locate returns here without printing anything of its own.
    if (!session.locate(typed, place)) {
        return false;
    }
    // The root, "." and "..", volume labels and missing names are all reported as not found. None
    // of them can be removed, renamed, moved or given attributes by the commands that use this.
    if (!place.found || place.isRoot || place.entry.isDotEntry() || place.entry.isVolumeLabel()) {
        printMessage<Message::FileNotFound>(stderr, typed);
        return false;
    }
    return true;
}

// Returns the text after the last '/', or the whole path when there is none. For example,
// "dir/sub/a.txt" gives "a.txt", and a path ending in '/' gives an empty string.
std::string baseName(const char* path) {
    const std::string_view whole = path;
    const std::size_t slash = whole.find_last_of('/');
    return std::string(slash == std::string_view::npos ? whole : whole.substr(slash + 1));
}

// Deleted slots and the "." and ".." entries do not count. Any other entry, a volume label
// included, makes the directory non-empty.
bool directoryIsEmpty(const fatfs::Volume& volume, const fatfs::Directory& directory) {
    for (const fatfs::Entry& entry : volume.entries(directory)) {
        if (!entry.deleted() && !entry.isDotEntry()) {
            return false;
        }
    }
    return true;
}

// Whether `inside` is `directory` or lies below it: walks up through ".."
// at most as many steps as there are clusters.
bool liesWithin(FatSession& session, int inside, int directory) {
    fatfs::Volume& volume = session.volume();
    // Cluster 0 stands for the root, so reaching it ends the walk with false. The step cap bounds
    // the walk when ".." entries form a loop.
    for (int step = 0; step <= volume.highestCluster() && inside != 0; ++step) {
        if (inside == directory) {
            return true;
        }
        fatfs::Directory read;
        fatfs::SectorFault fault;
        // The second slot must be named "..". If it is not, or the directory cannot be read, the
        // parent is unknown and the answer is false.
        if (!volume.readDirectory(inside, read, fault) || read.slots() < 2 || read.slot(1)[0] != '.' ||
            read.slot(1)[1] != '.') {
            return false;
        }
        // The ".." entry's first cluster is the little-endian word at bytes 26 and 27 of its
        // 32-byte slot. For example, bytes 0x05 0x00 give cluster 5.
        inside = read.slot(1)[26] | (read.slot(1)[27] << 8);
    }
    return false;
}

// Removes the entry found; false, with the refusal printed, when a sector
// it changes is not on the disk.
bool removeOrReport(FatSession& session, FatPlace& place) {
    if (!session.volume().removeEntry(place.parent, place.entry)) {
        printMessage<Message::FileSectorNotWritable>(stderr);
        return false;
    }
    return true;
}

// Writes the removals of rm or rmdir and names each path removed.
int commitRemovals(FatSession& session, const Invocation& invocation) {
    // Paths are named only after the commit succeeds, so a run whose write fails reports nothing
    // as removed.
    if (!session.commit()) {
        return kExitFailure;
    }
    // subspan(1) skips the image operand, leaving exactly the paths that were removed.
    for (const char* typed : invocation.operands.subspan(1)) {
        printMessage<Message::FileRemoveResult>(stdout, typed);
    }
    return kExitSuccess;
}

}  // namespace

int runFatPut(const Invocation& invocation) {
    // The operands are the image, the host file, and an optional path on the disk.
    const char* hostPath = invocation.operands[1];
    FatSession session;
    if (!openForChange(session, invocation)) {
        return kExitFailure;
    }
    const std::string hostName = baseName(hostPath);
    // Without a disk path, the host file's base name is the target.
    std::string typed = invocation.operands.size() > 2 ? invocation.operands[2] : hostName;
    FatPlace place;
    if (!session.locate(typed.c_str(), place)) {
        return kExitFailure;
    }
    // A target that is the root or an existing directory gets the host name appended and is
    // located again. A target naming an existing file is kept, so it can be replaced.
    if (place.found && (place.isRoot || place.entry.isDirectory())) {
        // Into the directory, under the host file's name.
        typed += '/';
        typed += hostName;
        if (!session.locate(typed.c_str(), place)) {
            return kExitFailure;
        }
    }
    fatfs::ShortName name;
    // The name is checked before the host file is read, so a name that cannot be made 8.3 fails
    // without touching the host file.
    if (!newShortName(place, typed.c_str(), name)) {
        return kExitFailure;
    }
    // This catches the appended name itself naming a directory inside the target directory.
    if (place.found && place.entry.isDirectory()) {
        printMessage<Message::FatIsDirectory>(stderr, typed.c_str());
        return kExitFailure;
    }
    // Without -f an existing file is refused; with it the old entry is removed below.
    if (place.found && !invocation.has("-f")) {
        printMessage<Message::FileExists>(stderr, typed.c_str());
        return kExitFailure;
    }
    std::vector<std::uint8_t> bytes;
    std::time_t modified = 0;
    if (!readHostFile(hostPath, bytes, &modified)) {
        return kExitFailure;
    }
    fatfs::Volume& volume = session.volume();
    // The old entry goes before the new one is added. This change stays on the working copy until
    // commit, so a later failure leaves the image as it was.
    if (place.found && !volume.removeEntry(place.parent, place.entry)) {
        printMessage<Message::FileSectorNotWritable>(stderr);
        return kExitFailure;
    }
    const int clusterBytes = volume.layout().clusterBytes();
    // Ceiling division gives the clusters the data takes. For example, 1025 bytes with 1024-byte
    // clusters need 2, and an empty file needs 0.
    const auto needed = static_cast<int>((bytes.size() + static_cast<std::size_t>(clusterBytes) - 1) /
                                         static_cast<std::size_t>(clusterBytes));
    // The commit runs only when addFile reports Done.
    if (!reportOutcome(volume.addFile(place.parent, name, bytes, dosStamp(modified)), volume, needed) ||
        !session.commit()) {
        return kExitFailure;
    }
    printMessage<Message::FilePutResult>(stdout, hostPath, typed.c_str(), static_cast<int>(bytes.size()));
    return kExitSuccess;
}

int runFatRemove(const Invocation& invocation) {
    FatSession session;
    if (!openForChange(session, invocation)) {
        return kExitFailure;
    }
    // Each path is checked and removed in turn. The first refusal returns before any commit, so
    // removals made earlier in the same run never reach the image.
    for (const char* typed : invocation.operands.subspan(1)) {
        FatPlace place;
        if (!findChangeable(session, typed, place)) {
            return kExitFailure;
        }
        // rm refuses directories; rmdir removes empty ones.
        if (place.entry.isDirectory()) {
            printMessage<Message::FatIsDirectory>(stderr, typed);
            return kExitFailure;
        }
        if (!removeOrReport(session, place)) {
            return kExitFailure;
        }
    }
    return commitRemovals(session, invocation);
}

int runFatRename(const Invocation& invocation) {
    const char* oldTyped = invocation.operands[1];
    const char* newTyped = invocation.operands[2];
    FatSession session;
    if (!openForChange(session, invocation)) {
        return kExitFailure;
    }
    FatPlace from;
    FatPlace to;
    if (!findChangeable(session, oldTyped, from) || !session.locate(newTyped, to)) {
        return kExitFailure;
    }
    std::string target = newTyped;
    // If the new path names the root or a directory, the entry moves into it under its own name.
    // The parent-cluster and slot comparison keeps this from happening when that directory is the
    // very entry being moved.
    if (to.found && (to.isRoot || to.entry.isDirectory()) &&
        !(to.parent.firstCluster == from.parent.firstCluster && to.entry.slot == from.entry.slot)) {
        // Into that directory, under the same name.
        target += '/';
        target += from.entry.name();
        if (!session.locate(target.c_str(), to)) {
            return kExitFailure;
        }
    }
    fatfs::ShortName name;
    if (!newShortName(to, target.c_str(), name)) {
        return kExitFailure;
    }
    // mv never overwrites. Any existing target, including one found after appending the name, is
    // refused.
    if (to.found) {
        printMessage<Message::FileTargetExists>(stderr, target.c_str());
        return kExitFailure;
    }
    fatfs::Volume& volume = session.volume();
    // If the parent is the same, the entry is renamed in place and nothing moves.
    if (to.parent.firstCluster == from.parent.firstCluster) {
        if (!volume.renameEntry(from.parent, from.entry, name)) {
            printMessage<Message::FileSectorNotWritable>(stderr);
            return kExitFailure;
        }
    } else {
        // A directory may not move into itself or below it. The check walks up from the target's
        // parent looking for the moved directory's cluster.
        if (from.entry.isDirectory() && liesWithin(session, to.parent.firstCluster, from.entry.firstCluster())) {
            printMessage<Message::FatMoveIntoItself>(stderr, oldTyped);
            return kExitFailure;
        }
        // A failed move is reported as needing one cluster.
        if (!reportOutcome(volume.moveEntry(from.parent, from.entry, to.parent), volume, 1)) {
            return kExitFailure;
        }
        // The moved entry keeps its old short name. When the new name differs, the entry is looked
        // up in its new directory by the old name and renamed there.
        if (!fatfs::sameShortName(from.entry.raw.data(), name)) {
            fatfs::Entry entry;
            fatfs::PathPart part{from.entry.name(), {}};
            if (!volume.find(to.parent, part, entry) || !volume.renameEntry(to.parent, entry, name)) {
                printMessage<Message::FileSectorNotWritable>(stderr);
                return kExitFailure;
            }
        }
    }
    if (!session.commit()) {
        return kExitFailure;
    }
    printMessage<Message::FileRenameResult>(stdout, oldTyped, target.c_str());
    return kExitSuccess;
}

int runFatAttribute(const Invocation& invocation) {
    std::uint8_t set = 0;
    std::uint8_t clear = 0;
    std::size_t at = 1;
    // Leading arguments that begin with '+' or '-' are attribute changes. The first one that does
    // not begin that way starts the paths. Operand 0 is the image.
    for (; at < invocation.operands.size(); ++at) {
        const std::string_view argument = invocation.operands[at];
        if (argument.empty() || (argument[0] != '+' && argument[0] != '-')) {
            break;
        }
        static constexpr struct {
            char letter;
            std::uint8_t bit;
        } kLetters[] = {{'r', fatfs::kAttributeReadOnly},
                        {'h', fatfs::kAttributeHidden},
                        {'s', fatfs::kAttributeSystem},
                        {'a', fatfs::kAttributeArchive}};
        // A bare "+" or "-" names no letter and is invalid.
        bool valid = argument.size() >= 2;
        for (const char letter : argument.substr(1)) {
            std::uint8_t bit = 0;
            for (const auto& known : kLetters) {
                // A letter missing from kLetters leaves bit at 0, which marks the whole argument
                // invalid. For example, "+rh" adds both the read-only and hidden bits to `set`.
                bit = known.letter == letter ? known.bit : bit;
            }
            valid = valid && bit != 0;
            (argument[0] == '+' ? set : clear) |= bit;
        }
        if (!valid) {
            printMessage<Message::FatAttributeInvalid>(stderr, invocation.operands[at]);
            return kExitFailure;
        }
    }
    // at == 1 means no attribute argument was given, and at at the end means no path follows.
    if (at == 1 || at >= invocation.operands.size()) {
        printMessage<Message::FileUsageFatAttr>(stderr);
        return kExitFailure;
    }
    FatSession session;
    if (!openForChange(session, invocation)) {
        return kExitFailure;
    }
    std::vector<std::pair<const char*, int>> results;
    for (const char* typed : invocation.operands.subspan(at)) {
        FatPlace place;
        if (!findChangeable(session, typed, place)) {
            return kExitFailure;
        }
        // Clears are applied first and sets last, so a bit named in both "+" and "-" ends up set.
        // For example, archive-only with "-a +r" becomes read-only-only.
        const auto attribute = static_cast<std::uint8_t>((place.entry.attribute() & ~clear) | set);
        if (!session.volume().setAttribute(place.parent, place.entry, attribute)) {
            printMessage<Message::FileSectorNotWritable>(stderr);
            return kExitFailure;
        }
        // Results are kept and printed only after the commit, so a failed run prints none.
        results.emplace_back(typed, attribute);
    }
    if (!session.commit()) {
        return kExitFailure;
    }
    for (const auto& [typed, attribute] : results) {
        printMessage<Message::FileAttributeResult>(stdout, typed, attribute);
    }
    return kExitSuccess;
}

int runFatMakeDirectory(const Invocation& invocation) {
    FatSession session;
    if (!openForChange(session, invocation)) {
        return kExitFailure;
    }
    for (const char* typed : invocation.operands.subspan(1)) {
        FatPlace place;
        fatfs::ShortName name;
        // A path that locate cannot resolve, or whose last name cannot be 8.3, stops the run
        // before any commit.
        if (!session.locate(typed, place) || !newShortName(place, typed, name)) {
            return kExitFailure;
        }
        if (place.found) {
            printMessage<Message::FileTargetExists>(stderr, typed);
            return kExitFailure;
        }
        // The new directory is stamped with the current local time, and a failure is reported as
        // needing one cluster.
        if (!reportOutcome(session.volume().makeDirectory(place.parent, name, dosStamp(std::time(nullptr))),
                           session.volume(), 1)) {
            return kExitFailure;
        }
    }
    if (!session.commit()) {
        return kExitFailure;
    }
    for (const char* typed : invocation.operands.subspan(1)) {
        printMessage<Message::FatMkdirResult>(stdout, typed);
    }
    return kExitSuccess;
}

int runFatRemoveDirectory(const Invocation& invocation) {
    FatSession session;
    if (!openForChange(session, invocation)) {
        return kExitFailure;
    }
    for (const char* typed : invocation.operands.subspan(1)) {
        FatPlace place;
        if (!findChangeable(session, typed, place)) {
            return kExitFailure;
        }
        if (!place.entry.isDirectory()) {
            printMessage<Message::FatNotDirectory>(stderr, typed);
            return kExitFailure;
        }
        fatfs::Directory directory;
        // The directory's own clusters are read to see whether anything is left in it.
        if (!session.readDirectory(place.entry.firstCluster(), typed, directory)) {
            return kExitFailure;
        }
        // rmdir does not remove recursively. A directory holding any live entry other than "." and
        // ".." is refused.
        if (!directoryIsEmpty(session.volume(), directory)) {
            printMessage<Message::FatDirectoryNotEmpty>(stderr, typed);
            return kExitFailure;
        }
        if (!removeOrReport(session, place)) {
            return kExitFailure;
        }
    }
    return commitRemovals(session, invocation);
}

int runFatMakeFileSystem(const Invocation& invocation) {
    FatSession session;
    // No file system is loaded here, because the disk may not hold one yet.
    if (!session.openDisk(invocation.operands[0], invocation.disk, LockUse::Change) ||
        session.refuseDiskProtection()) {
        return kExitFailure;
    }
    // An existing FAT12 layout is protected only without -f. The format is refused only when the
    // root holds a live entry other than a volume label. An existing volume that cannot be loaded
    // or read counts as empty.
    const std::optional<fatfs::Layout> existing = fatfs::detectLayout(session.sectors());
    if (existing && !invocation.has("-f")) {
        fatfs::Volume volume;
        fatfs::Directory root;
        fatfs::SectorFault fault;
        bool hasFiles = false;
        if (volume.load(session.sectors(), *existing) && volume.readDirectory(0, root, fault)) {
            for (const fatfs::Entry& entry : volume.entries(root)) {
                hasFiles = hasFiles || (!entry.deleted() && !entry.isVolumeLabel());
            }
        }
        if (hasFiles) {
            printMessage<Message::FileMkfsHasFiles>(stderr, invocation.disk);
            return kExitFailure;
        }
    }
    fatfs::Layout layout;
    // The new layout comes from presetLayout. A false from it returns without a message here.
    if (!session.presetLayout(layout)) {
        return kExitFailure;
    }
    if (!fatfs::makeFileSystem(session.sectors(), layout)) {
        printMessage<Message::FileSectorNotWritable>(stderr);
        return kExitFailure;
    }
    // commitSectors writes the formatted sectors to the image.
    if (!session.commitSectors()) {
        return kExitFailure;
    }
    printMessage<Message::FileMkfsResult>(stdout, invocation.disk, layout.preset->name, layout.clusterCount());
    return kExitSuccess;
}
