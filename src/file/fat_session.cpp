/*
 * Carries a FAT12 disk through one command run. FatSession opens the disk through a FileSession,
 * builds a FatImageSectors view over its image, detects and loads the volume, and at the end
 * writes the changed sectors back as a copy of the image. The calls must come in that order, since
 * the later steps dereference the sector view that only a successful openDisk creates. Typed paths
 * are converted to Shift_JIS and split into names, and locate walks them directory by directory
 * from the root. Check problems and sector faults become console messages, with stored names shown
 * as UTF-8 or as \xNN escapes, and failing steps print their message before they return.
 */
#include "file/fat_session.h"

#include <cstdio>

#include "command/file_messages.h"
#include "command/image_access.h"
#include "common/console_text.h"
#include "common/messages.h"

namespace {

// Builds the SectorMissing problem for a failed sector read. The value field is 1 for a sector
// that is present with another size and 0 for one that is missing; printFatProblem reads that
// split back to choose its message.
fatfs::Problem sectorProblem(const std::string& path, const fatfs::SectorFault& fault) {
    fatfs::Problem problem = fatfs::makeProblem(fatfs::ProblemKind::SectorMissing, path);
    problem.place = fault.place;
    problem.value = fault.state == fatfs::SectorState::OtherSize ? 1 : 0;
    return problem;
}

}  // namespace

std::string fatNameToConsole(const std::string& shiftJis) {
    std::string utf8;
    // The converted form is used only when every byte is at least 0x20 and not 0x7F, and the whole
    // name converts. Otherwise each printable ASCII byte is kept and every other byte is escaped
    // in place, so a byte 0x0D shows as "\x0D".
    bool plain = true;
    for (const char c : shiftJis) {
        const auto byte = static_cast<unsigned char>(c);
        plain = plain && byte >= 0x20 && byte != 0x7F;
    }
    if (plain && shiftJisToUtf8(shiftJis, utf8)) {
        return consoleText(utf8);
    }
    std::string shown;
    for (const char c : shiftJis) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
        } else {
            // Eight bytes hold the four characters of \xNN plus the terminator.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        }
    }
    return shown;
}

bool fatPathParts(const char* typed, std::vector<fatfs::PathPart>& parts) {
    std::string shiftJis;
    if (!consoleTextToShiftJis(typed, shiftJis)) {
        printMessage<Message::FatNameNotShiftJis>(stderr, typed);
        return false;
    }
    std::size_t from = 0;
    // The loop runs while from is at most the size, so the last name, which ends at the string's
    // end, is taken too. Empty names are dropped, so "/DIR//FILE/" gives DIR and FILE, and both
    // "/" and "" give no parts, which locate treats as the root.
    while (from <= shiftJis.size()) {
        // '/' is never a Shift_JIS trail byte, so a plain split is safe.
        std::size_t to = shiftJis.find('/', from);
        to = to == std::string::npos ? shiftJis.size() : to;
        if (to > from) {
            fatfs::PathPart part;
            part.shiftJis = shiftJis.substr(from, to - from);
            // A name with no UTF-8 form keeps an empty utf8 and is left with only its Shift_JIS
            // form.
            if (!shiftJisToUtf8(part.shiftJis, part.utf8)) {
                part.utf8.clear();
            }
            parts.push_back(part);
        }
        from = to + 1;
    }
    return true;
}

void printFatProblem(std::FILE* stream, const fatfs::Problem& problem) {
    using fatfs::ProblemKind;
    // Problem names are stored in Shift_JIS, so the path, and for cross links the other file's
    // name, go through fatNameToConsole. Cylinder, head and record are read only by the sector
    // cases.
    const std::string path = fatNameToConsole(problem.path);
    const int c = problem.place.cylinder;
    const int h = problem.place.head;
    const int r = problem.place.record;
    switch (problem.kind) {
    case ProblemKind::FatCopyDiffers:
        // copy is zero-based and the message shows it one-based, so the second FAT copy prints as
        // 2.
        printMessage<Message::FileFatCopyDiffers>(stream, problem.copy + 1, problem.cluster);
        return;
    case ProblemKind::SystemSectorMissing:
        if (problem.value != 0) {
            printMessage<Message::FatSystemSectorOtherSize>(stream, c, h, r);
        } else {
            printMessage<Message::FatSystemSectorMissing>(stream, c, h, r);
        }
        return;
    case ProblemKind::FirstOutOfRange:
        printMessage<Message::FileFirstClusterOutOfRange>(stream, path, problem.value);
        return;
    case ProblemKind::LinkOutOfRange:
        printMessage<Message::FatLinkOutOfRange>(stream, path, problem.cluster, problem.value);
        return;
    case ProblemKind::Unterminated:
        printMessage<Message::FatChainUnterminated>(stream, path, problem.cluster, problem.value);
        return;
    case ProblemKind::Loop:
        printMessage<Message::FileChainLoop>(stream, path, problem.cluster, problem.value);
        return;
    case ProblemKind::CrossLink:
        printMessage<Message::FileCrossLink>(stream, path, problem.cluster, fatNameToConsole(problem.other));
        return;
    case ProblemKind::SizeBeyondChain:
        printMessage<Message::FatSizeBeyondChain>(stream, path, problem.size, problem.value);
        return;
    case ProblemKind::ChainBeyondSize:
        printMessage<Message::FatChainBeyondSize>(stream, path, problem.value, problem.size);
        return;
    case ProblemKind::DirectoryLoop:
        printMessage<Message::FatDirectoryLoop>(stream, path, problem.cluster);
        return;
    case ProblemKind::SectorMissing:
        if (problem.value != 0) {
            printMessage<Message::FatSectorOtherSize>(stream, path, c, h, r);
        } else {
            printMessage<Message::FileSectorMissing>(stream, path, c, h, r);
        }
        return;
    case ProblemKind::LostCluster:
        printMessage<Message::FatLostCluster>(stream, problem.cluster, problem.value);
        return;
    }
}

// Returns true once a problem has been printed. When the caller passes no buffer, the data goes
// into a local vector that is then discarded, so every sector of the file is still read and
// checked.
bool reportUnreadableFatFile(const fatfs::Volume& volume, const fatfs::Entry& entry, const std::string& path,
                             std::vector<std::uint8_t>* bytes) {
    std::vector<std::uint8_t> ignored;
    std::vector<std::uint8_t>& read = bytes != nullptr ? *bytes : ignored;
    // An entry with first cluster 0 and size 0 is an empty file with no chain, so it reads as zero
    // bytes without walking the FAT.
    if (entry.firstCluster() == 0 && entry.size() == 0) {
        read.clear();
        return false;
    }
    const fatfs::Chain chain = volume.chain(entry.firstCluster());
    if (!chain.sound()) {
        printFatProblem(stderr, fatfs::chainProblem(path, chain));
        return true;
    }
    // The product is taken in 64 bits so that cluster count times cluster size cannot overflow
    // int. For example, 3 clusters of 1024 bytes hold 3072 bytes, so an entry of size 4000 reports
    // SizeBeyondChain with size 4000 and value 3072. A chain longer than the size is not refused
    // here.
    const std::int64_t chainBytes =
        static_cast<std::int64_t>(chain.clusters.size()) * volume.layout().clusterBytes();
    if (static_cast<std::int64_t>(entry.size()) > chainBytes) {
        fatfs::Problem problem = fatfs::makeProblem(fatfs::ProblemKind::SizeBeyondChain, path);
        problem.size = entry.size();
        problem.value = chainBytes;
        printFatProblem(stderr, problem);
        return true;
    }
    fatfs::SectorFault fault;
    if (volume.readFile(entry, chain, read, fault)) {
        return false;
    }
    printFatProblem(stderr, sectorProblem(path, fault));
    return true;
}

// The sector view is built over the image only after the base session has opened the image and
// selected the disk. loadFileSystem and the sectors accessor dereference it, so both need a
// successful openDisk first.
bool FatSession::openDisk(const char* path, std::int32_t disk, LockUse use) {
    if (!base_.openDisk(path, disk, use)) {
        return false;
    }
    sectors_.emplace(base_.image(), path);
    return true;
}

bool FatSession::loadFileSystem() {
    // Detection and loading run before the image's read state is checked. A read failure met while
    // detecting is therefore reported as that, in preference to the no-file-system message.
    const std::optional<fatfs::Layout> layout = fatfs::detectLayout(*sectors_);
    const bool loaded = layout && volume_.load(*sectors_, *layout);
    if (!imageReadOrReport(image(), path())) {
        return false;
    }
    if (!loaded) {
        printMessage<Message::FatNoFileSystem>(stderr, disk());
        return false;
    }
    return true;
}

bool FatSession::presetLayout(fatfs::Layout& layout) {
    const fatfs::DiskShape shape = sectors_->shape();
    const fatfs::Preset* preset = fatfs::presetForShape(shape);
    if (preset == nullptr) {
        printMessage<Message::FatNoPreset>(stderr, disk());
        return false;
    }
    // The layout is reset first, so only the preset's BPB, the preset and the shape carry values
    // and nothing from the caller's layout survives.
    layout = {};
    layout.bpb = preset->bpb;
    layout.preset = preset;
    layout.shape = shape;
    return true;
}

bool FatSession::refuseDamage() {
    bool blocked = false;
    // Any single problem whose kind blocks changes is enough to refuse. The method also returns
    // true when the image could not be read during the check, with that failure reported.
    for (const fatfs::Problem& problem : fatfs::checkVolume(volume_)) {
        blocked = blocked || fatfs::blocksChange(problem.kind);
    }
    if (blocked) {
        printMessage<Message::FileChangeBlocked>(stderr);
    }
    return blocked || !imageReadOrReport(image(), path());
}

// Cluster 0 stands for the root directory, as locate and directoryAt pass it. On a sector fault,
// path names the directory in the printed problem.
bool FatSession::readDirectory(int firstCluster, const std::string& path, fatfs::Directory& directory) {
    fatfs::SectorFault fault;
    if (volume_.readDirectory(firstCluster, directory, fault)) {
        return true;
    }
    printFatProblem(stderr, sectorProblem(path, fault));
    return false;
}

bool FatSession::locate(const char* typed, FatPlace& place) {
    std::vector<fatfs::PathPart> parts;
    if (!fatPathParts(typed, parts)) {
        return false;
    }
    place = {};
    // The walk always starts at the root, so a typed path is taken from the root whether or not it
    // begins with '/'.
    if (!readDirectory(0, "", place.parent)) {
        return false;
    }
    if (parts.empty()) {
        place.isRoot = true;
        place.found = true;
        return true;
    }
    // One directory read a name: the walk ends with the path.
    std::string path;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        fatfs::Entry entry;
        // path builds up the Shift_JIS path so far, for example "/DIR" and then "/DIR/SUB", and is
        // used only in the messages.
        path += '/';
        path += parts[i].shiftJis;
        if (!volume_.find(place.parent, parts[i], entry)) {
            printMessage<Message::FileNotFound>(stderr, fatNameToConsole(path));
            return false;
        }
        if (!entry.isDirectory()) {
            printMessage<Message::FatNotDirectory>(stderr, fatNameToConsole(path));
            return false;
        }
        if (!readDirectory(entry.firstCluster(), path, place.parent)) {
            return false;
        }
    }
    place.last = parts.back();
    // A missing last name leaves found false and still returns true, so the caller decides what to
    // do with parent and last.
    place.found = volume_.find(place.parent, place.last, place.entry);
    return true;
}

bool FatSession::directoryAt(const char* typed, fatfs::Directory& directory) {
    FatPlace place;
    if (!locate(typed, place)) {
        return false;
    }
    if (place.isRoot) {
        // The root has no entry, so it is read again by cluster 0 into the caller's directory.
        return readDirectory(0, "", directory);
    }
    if (!place.found) {
        printMessage<Message::FileNotFound>(stderr, typed);
        return false;
    }
    if (!place.entry.isDirectory()) {
        printMessage<Message::FatNotDirectory>(stderr, typed);
        return false;
    }
    return readDirectory(place.entry.firstCluster(), typed, directory);
}

bool FatSession::commit() {
    // The FAT copies are written into the sectors first, so the sector commit carries them along.
    if (!volume_.flush()) {
        printMessage<Message::FileSectorNotWritable>(stderr);
        return false;
    }
    return commitSectors();
}

bool FatSession::commitSectors() {
    FileError error;
    // A read error left on the image stops the commit before any file is written.
    if (!imageReadOrReport(image(), path())) {
        return false;
    }
    if (!writeCopyWithChanges(path(), sectors_->changes(), error)) {
        printFileMessage(Message::NamedImageEditFailed, path(), error);
        return false;
    }
    return true;
}
