// imgfile ls, info, check and get on FAT12 disks: what the file system
// holds, read only.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "command/exit_status.h"
#include "command/file_messages.h"
#include "command/image_access.h"
#include "command/standard_output.h"
#include "common/console_text.h"
#include "common/messages.h"
#include "common/replacement_file.h"
#include "fatfs/fat_table.h"
#include "file/fat_commands.h"
#include "file/fat_session.h"
#include "file/listing_line.h"

namespace {

// The width the name column is padded to.
constexpr int kNameColumns = 13;
constexpr std::uint8_t kHiddenOrSystem = fatfs::kAttributeHidden | fatfs::kAttributeSystem;

struct AttributeLetter {
    char letter;
    std::uint8_t bit;
};

constexpr AttributeLetter kAttributeLetters[] = {
    {'r', fatfs::kAttributeReadOnly},
    {'h', fatfs::kAttributeHidden},
    {'s', fatfs::kAttributeSystem},
    {'a', fatfs::kAttributeArchive},
};

// Builds four letters in the fixed order r, h, s, a, with '-' for each clear bit. For example,
// read-only plus archive gives "r--a".
std::string attributeLetters(std::uint8_t attribute) {
    std::string letters;
    for (const AttributeLetter& letter : kAttributeLetters) {
        letters += (attribute & letter.bit) != 0 ? letter.letter : '-';
    }
    return letters;
}

std::string stampText(int date, int time) {
    // The year is 1980 plus bits 9 to 15, the month is bits 5 to 8, and the day is bits 0 to 4.
    // The seconds field counts two-second steps, so time (14 << 11) | (30 << 5) | 29 shows as
    // 14:30:58.
    return formatted("%04d-%02d-%02d %02d:%02d:%02d", 1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F,
                     time >> 11, (time >> 5) & 0x3F, (time & 0x1F) * 2);
}

// The entry's 8.3 name for the console; a deleted entry's first byte (the
// mark) shows as '?'.
std::string shownEntryName(const fatfs::Entry& entry) {
    std::string name = entry.name();
    if (entry.deleted() && !name.empty()) {
        name[0] = '?';
    }
    return name;
}

// The name padded to its column: Shift_JIS takes a column a byte.
std::string nameColumn(const fatfs::Entry& entry) {
    const std::string name = shownEntryName(entry);
    std::string shown = fatNameToConsole(name);
    // Padding is counted in bytes of the Shift_JIS name, with at least one blank. For example,
    // "README.TXT" is 10 bytes and gets 3 blanks, while a name of 13 or more bytes gets one.
    shown.append(static_cast<std::size_t>(std::max<int>(1, kNameColumns - static_cast<int>(name.size()))), ' ');
    return shown;
}

// One listing line; false when the file cannot be read whole (the reason
// printed on standard error).
bool listEntry(const fatfs::Volume& volume, const fatfs::Entry& entry, const std::string& path, bool longForm) {
    std::string line = nameColumn(entry);
    bool readable = true;
    if (longForm) {
        line += attributeLetters(entry.attribute()) + "  ";
    }
    if (entry.deleted()) {
        line += formatted("%10s", "deleted");
    } else if (entry.isVolumeLabel()) {
        line += formatted("%10s", "<VOL>");
    } else if (entry.isDirectory()) {
        line += formatted("%10s", "<DIR>");
    } else {
        // Only live regular files are checked for readability. A file that cannot be read whole
        // shows "?" in place of its size, and the reason goes to standard error.
        readable = !reportUnreadableFatFile(volume, entry, path, nullptr);
        line += readable ? formatted("%10u", entry.size()) : formatted("%10s", "?");
    }
    if (longForm) {
        line += "  " + stampText(entry.date(), entry.time()) + formatted("  %4d", entry.firstCluster());
    }
    // A long name, when the entry has one, follows the rest of the line.
    if (!entry.longName.empty()) {
        line += "  " + consoleText(entry.longName);
    }
    writeListLine(line);
    return readable;
}

bool isShown(const fatfs::Entry& entry, bool all) {
    // -a shows every slot, including deleted entries, labels, "." and "..", and hidden or system
    // files.
    return all || (!entry.deleted() && !entry.isVolumeLabel() && !entry.isDotEntry() &&
                   (entry.attribute() & kHiddenOrSystem) == 0);
}

// Decides what the summary's file count includes: live entries other than labels and dot entries.
bool counts(const fatfs::Entry& entry) { return !entry.deleted() && !entry.isVolumeLabel() && !entry.isDotEntry(); }

std::string joined(const std::string& directory, const std::string& name) { return directory + "/" + name; }

}  // namespace

int runFatList(const Invocation& invocation) {
    FatSession session;
    if (!session.openDisk(invocation.operands[0], invocation.disk, LockUse::Read) || !session.loadFileSystem()) {
        return kExitFailure;
    }
    const bool all = invocation.has("-a");
    const bool longForm = invocation.has("-l");
    std::vector<std::string> paths;
    for (const char* typed : invocation.operands.subspan(1)) {
        paths.emplace_back(typed);
    }
    // With no path given, the root is listed.
    if (paths.empty()) {
        paths.emplace_back("/");
    }
    const fatfs::Volume& volume = session.volume();
    bool sound = true;
    int files = 0;
    for (const std::string& path : paths) {
        const char* typed = path.c_str();
        FatPlace place;
        // A path that fails is noted and the rest are still listed, so the summary prints even
        // when the exit status is failure.
        if (!session.locate(typed, place)) {
            sound = false;
            continue;
        }
        if (!place.found) {
            printMessage<Message::FileNotFound>(stderr, typed);
            sound = false;
            continue;
        }
        // A path naming a file gives one line for that file itself.
        if (!place.isRoot && !place.entry.isDirectory()) {
            sound = listEntry(volume, place.entry, typed, longForm) && sound;
            ++files;
            continue;
        }
        fatfs::Directory directory;
        // The root is read as cluster 0.
        if (!session.readDirectory(place.isRoot ? 0 : place.entry.firstCluster(), typed, directory)) {
            sound = false;
            continue;
        }
        for (const fatfs::Entry& entry : volume.entries(directory)) {
            if (isShown(entry, all)) {
                sound = listEntry(volume, entry, joined(typed, entry.name()), longForm) && sound;
                // Only entries that are both shown and counted add to the total, so hidden files
                // count only with -a.
                files += counts(entry) ? 1 : 0;
            }
        }
    }
    if (!imageReadOrReport(session.image(), session.path())) {
        return kExitFailure;
    }
    const int freeClusters = volume.freeClusters();
    printMessage<Message::FileListSummary>(stdout, files, freeClusters,
                                           static_cast<std::int64_t>(freeClusters) * volume.layout().clusterBytes());
    return sound ? kExitSuccess : kExitFailure;
}

int runFatInfo(const Invocation& invocation) {
    FatSession session;
    if (!session.openDisk(invocation.operands[0], invocation.disk, LockUse::Read) || !session.loadFileSystem()) {
        return kExitFailure;
    }
    const fatfs::Volume& volume = session.volume();
    const fatfs::Layout& layout = volume.layout();
    const fatfs::Bpb& bpb = layout.bpb;
    const int freeClusters = volume.freeClusters();
    writeListLine(formatted("file system:   FAT12 (%s)", layout.preset != nullptr ? layout.preset->name : "-"));
    writeListLine(formatted("BPB:           %s", layout.source == fatfs::BpbSource::BootSector
                                                        ? "boot sector"
                                                        : "from the disk's shape and media byte"));
    writeListLine(formatted("bytes/sector:  %d", bpb.bytesPerSector));
    writeListLine(formatted("sectors:       %d (%d per track, %d heads)", bpb.totalSectors,
                               layout.shape.sectorsPerTrack, layout.shape.heads));
    writeListLine(formatted("media:         0x%02X", bpb.media));
    writeListLine(formatted("reserved:      %d", bpb.reservedSectors));
    writeListLine(formatted("FAT:           %d copies of %d sectors", bpb.fatCount, bpb.sectorsPerFat));
    writeListLine(formatted("root:          %d entries (%d sectors)", bpb.rootEntries, layout.rootSectors()));
    writeListLine(formatted("clusters:      %d of %d sectors, %d free (%d bytes)", layout.clusterCount(),
                               bpb.sectorsPerCluster, freeClusters, freeClusters * layout.clusterBytes()));
    // When the BPB was not read from the boot sector, a note naming the media byte and the preset
    // row follows.
    if (layout.source == fatfs::BpbSource::ShapeRow) {
        printMessage<Message::FatBpbFromShape>(stdout, bpb.media, layout.preset->name);
    }
    return imageReadOrReport(session.image(), session.path()) ? kExitSuccess : kExitFailure;
}

int runFatCheck(const Invocation& invocation) {
    FatSession session;
    if (!session.openDisk(invocation.operands[0], invocation.disk, LockUse::Read) || !session.loadFileSystem()) {
        return kExitFailure;
    }
    const std::vector<fatfs::Problem> problems = fatfs::checkVolume(session.volume());
    for (const fatfs::Problem& problem : problems) {
        printFatProblem(stdout, problem);
    }
    if (!imageReadOrReport(session.image(), session.path())) {
        return kExitFailure;
    }
    // Any problem fails the check before the walk, so the clean message and its count appear only
    // for a volume with none.
    if (!problems.empty()) {
        return kExitFailure;
    }
    // Files and directories, every one reached once by the walk.
    int files = 0;
    // The walk is depth-first from the root, cluster 0. `entered` marks each directory cluster
    // once, so cross-linked or looping directories are not read twice.
    std::vector<int> pending{0};
    std::vector<bool> entered(static_cast<std::size_t>(session.volume().highestCluster()) + 1, false);
    while (!pending.empty()) {
        const int cluster = pending.back();
        pending.pop_back();
        fatfs::Directory directory;
        fatfs::SectorFault fault;
        // The result of the read is not checked here.
        session.volume().readDirectory(cluster, directory, fault);
        for (const fatfs::Entry& entry : session.volume().entries(directory)) {
            if (!counts(entry)) {
                continue;
            }
            ++files;
            // Only directories whose first cluster lies in the data range are followed, so a
            // damaged entry cannot index past `entered`.
            if (entry.isDirectory() && entry.firstCluster() >= fatfs::kFirstDataCluster &&
                entry.firstCluster() <= session.volume().highestCluster() &&
                !entered[static_cast<std::size_t>(entry.firstCluster())]) {
                entered[static_cast<std::size_t>(entry.firstCluster())] = true;
                pending.push_back(entry.firstCluster());
            }
        }
    }
    printMessage<Message::FileCheckClean>(stdout, files);
    return kExitSuccess;
}

int runFatGet(const Invocation& invocation) {
    const char* typed = invocation.operands[1];
    FatSession session;
    if (!session.openDisk(invocation.operands[0], invocation.disk, LockUse::Read) || !session.loadFileSystem()) {
        return kExitFailure;
    }
    FatPlace place;
    if (!session.locate(typed, place)) {
        return kExitFailure;
    }
    if (!place.found) {
        printMessage<Message::FileNotFound>(stderr, typed);
        return kExitFailure;
    }
    if (place.isRoot || place.entry.isDirectory()) {
        printMessage<Message::FatIsDirectory>(stderr, typed);
        return kExitFailure;
    }
    const fatfs::Entry& entry = place.entry;
    std::string target;
    // The host name comes from the third operand or from the entry's own name.
    if (invocation.operands.size() > 2) {
        target = invocation.operands[2];
    } else {
        std::string utf8;
        // The entry's name must convert to UTF-8 and show on the console without a '?'. A name the
        // host cannot carry is refused rather than changed.
        if (!shiftJisToUtf8(entry.name(), utf8) || consoleText(utf8).find('?') != std::string::npos) {
            printMessage<Message::FileNotHostName>(stderr, fatNameToConsole(entry.name()));
            return kExitFailure;
        }
        target = consoleText(utf8);
    }
    std::vector<std::uint8_t> bytes;
    // The file is read whole and the image checked before the output is opened, so a failed read
    // creates no host file.
    if (reportUnreadableFatFile(session.volume(), entry, typed, &bytes) ||
        !imageReadOrReport(session.image(), session.path())) {
        return kExitFailure;
    }
    ReplacementFile output;
    if (!output.begin(target)) {
        printFileMessage(Message::NamedOutputCannotOpen, target.c_str(), output.error());
        return kExitFailure;
    }
    if (!output.write(bytes.data(), bytes.size()) || !output.commit()) {
        printFileMessage(Message::NamedOutputWriteFailed, target.c_str(), output.error());
        return kExitFailure;
    }
    // The host file takes the entry's time, read as local time as DOS keeps it.
    struct stat status{};
    // Only a regular file gets the entry's time, so standard output ("-") and devices are left
    // alone.
    if (target != "-" && ::stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        std::tm local{};
        // tm_year counts from 1900, so the DOS year field is added to 80. tm_mon counts from 0,
        // hence the -1.
        local.tm_year = 80 + (entry.date() >> 9);
        local.tm_mon = ((entry.date() >> 5) & 0x0F) - 1;
        local.tm_mday = entry.date() & 0x1F;
        local.tm_hour = entry.time() >> 11;
        local.tm_min = (entry.time() >> 5) & 0x3F;
        local.tm_sec = (entry.time() & 0x1F) * 2;
        // -1 lets mktime decide whether daylight saving applies at that time.
        local.tm_isdst = -1;
        const std::time_t when = std::mktime(&local);
        if (when != static_cast<std::time_t>(-1)) {
            // Access and modification times both take the entry's time. A failed utimensat does
            // not fail the command.
            const struct timespec times[2] = {{when, 0}, {when, 0}};
            ::utimensat(AT_FDCWD, target.c_str(), times, 0);
        }
    }
    printMessage<Message::FileGetResult>(resultStreamFor(target.c_str()), typed, target,
                                         static_cast<int>(bytes.size()));
    return kExitSuccess;
}
