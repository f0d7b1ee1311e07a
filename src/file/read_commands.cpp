// imgfile ls, info and check: what the file system holds, read only.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "command/exit_status.h"
#include "command/image_access.h"
#include "common/disk_text.h"
#include "common/messages.h"
#include "file/file_commands.h"
#include "file/file_session.h"
#include "file/host_text.h"
#include "file/listing_line.h"

namespace {

// The name column's width in console characters. A name as wide as this or wider still gets one
// space after it.
constexpr int kNameColumns = 12;
constexpr std::uint8_t kEndOfText = 0x1A;

// Ascii, and any value outside the two named cases, gives "ASCII".
const char* typeWord(basicfs::FileType type) {
    switch (type) {
    case basicfs::FileType::Basic:
        return "BASIC";
    case basicfs::FileType::Machine:
        return "machine";
    case basicfs::FileType::Ascii:
        break;
    }
    return "ASCII";
}

// Positions are w, p and v in that order, each a dash when its bit is clear; a write-protected,
// read-after-write file gives "w-v".
std::string flagLetters(std::uint8_t attribute) {
    std::string letters = "---";
    if ((attribute & basicfs::kAttributeWriteProtected) != 0) {
        letters[0] = 'w';
    }
    if ((attribute & basicfs::kAttributeEncrypted) != 0) {
        letters[1] = 'p';
    }
    if ((attribute & basicfs::kAttributeReadAfterWrite) != 0) {
        letters[2] = 'v';
    }
    return letters;
}

// The name padded to its column by the characters the console shows.
std::string nameColumn(const std::string& diskName) {
    std::string shown = shownName(diskName);
    int width = 0;
    // A byte that does not pass diskNameHasOnlyCharacters on its own counts as four columns. An
    // 8-byte plain name is padded with 4 spaces.
    for (const char c : diskName) {
        width += diskNameHasOnlyCharacters(std::string(1, c)) ? 1 : 4;
    }
    shown.append(static_cast<std::size_t>(std::max(1, kNameColumns - width)), ' ');
    return shown;
}

// The count of bytes before the first 0x1A, or the whole length when there is none.
std::size_t textLength(const std::vector<std::uint8_t>& bytes) {
    return static_cast<std::size_t>(std::find(bytes.begin(), bytes.end(), kEndOfText) - bytes.begin());
}

// One listing line; false when the file's chain or sectors cannot be read
// (the reason printed on standard error).
bool listEntry(FileSession& session, const basicfs::DirectoryEntry& entry, bool longForm) {
    basicfs::Volume& volume = session.volume();
    std::string line = nameColumn(entry.name()) + formatted("%-8s%s ", typeWord(entry.type()),
                                                                flagLetters(entry.attribute()).c_str());
    if (entry.killed()) {
        writeListLine(line + formatted("%8s", "killed"));
        return true;
    }
    const basicfs::Chain chain = volume.chain(entry.firstCluster());
    // A BASIC file's size comes from its sector count alone, so its bytes are only read for ASCII
    // text length and machine-file words.
    const bool needsBytes = entry.type() != basicfs::FileType::Basic;
    std::vector<std::uint8_t> bytes;
    // A true result means the file could not be read; the line then shows "?" for the size, and
    // listing goes on with the next entry.
    if (reportUnreadableFile(session.sectors(), volume, entry, chain, needsBytes ? &bytes : nullptr)) {
        writeListLine(line + formatted("%8s", "?"));
        return false;
    }
    const int sectors = volume.sectorCount(chain);
    // A BASIC or machine file in 3 sectors lists as 3 × kSectorLength bytes.
    const std::size_t size = entry.type() == basicfs::FileType::Ascii
                                 ? textLength(bytes)
                                 : static_cast<std::size_t>(sectors) * basicfs::kSectorLength;
    line += formatted("%8zu", size);
    if (longForm) {
        line += formatted("  %3d %3zu %4d", entry.firstCluster(), chain.clusters.size(), sectors);
        if (entry.type() == basicfs::FileType::Machine && bytes.size() >= 4) {
            // The file's first four bytes, taken as two little-endian 16-bit words and printed
            // high byte first.
            line += formatted("  %02X%02X-%02X%02X", bytes[1], bytes[0], bytes[3], bytes[2]);
        }
    }
    writeListLine(line);
    return true;
}

bool matchesAny(const std::vector<std::string>& patterns, const std::string& name, std::vector<bool>& matched) {
    // With no patterns every name matches. Each matching pattern is marked, not just the first, so
    // none is later reported missing by mistake.
    bool any = patterns.empty();
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        if (basicfs::matchesPattern(patterns[i], name)) {
            matched[i] = true;
            any = true;
        }
    }
    return any;
}

}  // namespace

int runList(const Invocation& invocation) {
    FileSession session;
    if (!session.openDisk(invocation.operands[0], invocation.disk, LockUse::Read) || !session.loadFileSystem()) {
        return kExitFailure;
    }
    const bool all = invocation.has("-a");
    const bool longForm = invocation.has("-l");
    std::vector<std::string> patterns;
    for (std::size_t i = 1; i < invocation.operands.size(); ++i) {
        // Patterns are turned into disk form so they compare with directory names.
        patterns.push_back(diskNameFromConsole(invocation.operands[i]));
    }
    std::vector<bool> matched(patterns.size(), false);
    bool sound = true;
    int files = 0;
    for (const basicfs::DirectoryEntry& entry : session.volume().entries()) {
        // Because of short-circuiting, a killed entry skipped without -a marks no pattern. A
        // pattern that only names killed files is then reported as not found.
        if ((entry.killed() && !all) || !matchesAny(patterns, entry.name(), matched)) {
            continue;
        }
        // listEntry runs first so every entry is listed after a failure; sound stays false once
        // any entry fails.
        sound = listEntry(session, entry, longForm) && sound;
        // A killed entry listed with -a is not counted as a file.
        files += entry.killed() ? 0 : 1;
    }
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        if (!matched[i]) {
            // Patterns start at operand 1, so the user's own spelling is shown.
            printMessage<Message::FileNotFound>(stderr, invocation.operands[i + 1]);
            sound = false;
        }
    }
    const basicfs::Volume& volume = session.volume();
    const int freeClusters = volume.freeClusters();
    printMessage<Message::FileListSummary>(stdout, files, freeClusters,
                                           freeClusters * volume.layout().sectorsPerCluster *
                                               static_cast<int>(basicfs::kSectorLength));
    // The exit is a failure when any entry was unreadable or any pattern matched nothing, but only
    // after the whole listing and summary are printed.
    return sound ? kExitSuccess : kExitFailure;
}

int runInfo(const Invocation& invocation) {
    FileSession session;
    if (!session.openDisk(invocation.operands[0], invocation.disk, LockUse::Read) || !session.loadFileSystem()) {
        return kExitFailure;
    }
    const basicfs::Volume& volume = session.volume();
    const basicfs::Layout& layout = volume.layout();
    int files = 0;
    for (const basicfs::DirectoryEntry& entry : volume.entries()) {
        files += entry.killed() ? 0 : 1;
    }
    const int freeClusters = volume.freeClusters();
    writeListLine(formatted("file system:   %s (%s)", layout.name,
                                   volume.family() == basicfs::Family::N66 ? "N60/N66" : "N-BASIC/N88"));
    writeListLine(formatted("system track:  C%d H%d: directory R1-R%d, ID R%d, FAT R%d-R%d",
                                   layout.systemCylinder, layout.systemHead, layout.directorySectors,
                                   layout.idRecord(), layout.fatRecord(0), layout.fatRecord(basicfs::kFatCopies - 1)));
    writeListLine(formatted("directory:     %d of %d entries", files, layout.directoryEntries()));
    writeListLine(formatted("clusters:      %d of %d sectors, %d free (%d bytes)", layout.clusters,
                                   layout.sectorsPerCluster, freeClusters,
                                   freeClusters * layout.sectorsPerCluster * static_cast<int>(basicfs::kSectorLength)));
    // The summary lines are already printed, but the run still fails.
    if (volume.idState() != basicfs::SectorState::Present) {
        writeListLine("ID sector:     missing");
        return kExitFailure;
    }
    const basicfs::SectorBytes& id = volume.idSector();
    // id[0] is printed in hex whatever its bits; only two of them are named.
    std::string attribute = formatted("disk attribute: 0x%02X", id[0]);
    if ((id[0] & basicfs::kAttributeWriteProtected) != 0) {
        attribute += " write-protected";
    }
    if ((id[0] & basicfs::kAttributeReadAfterWrite) != 0) {
        attribute += " read-after-write";
    }
    writeListLine(attribute);
    // The start-up command runs from byte 2 to the first zero byte, or to the end of the sector
    // when there is none.
    const auto commandEnd = std::find(id.begin() + 2, id.end(), 0);
    const std::string command(id.begin() + 2, commandEnd);
    writeListLine("start-up:      " + diskNameToConsole(command));
    return kExitSuccess;
}

int runCheck(const Invocation& invocation) {
    FileSession session;
    if (!session.openDisk(invocation.operands[0], invocation.disk, LockUse::Read) || !session.loadFileSystem()) {
        return kExitFailure;
    }
    // Problems are printed before the image read is checked, so they appear even when that check
    // then fails.
    const std::vector<basicfs::Problem> problems = basicfs::checkVolume(session.sectors(), session.volume());
    for (const basicfs::Problem& problem : problems) {
        printProblem(stdout, problem);
    }
    if (!imageReadOrReport(session.image(), session.path())) {
        return kExitFailure;
    }
    // Any problem makes the exit a failure; the clean message and file count appear only when
    // there is none.
    if (!problems.empty()) {
        return kExitFailure;
    }
    int files = 0;
    for (const basicfs::DirectoryEntry& entry : session.volume().entries()) {
        files += entry.killed() ? 0 : 1;
    }
    printMessage<Message::FileCheckClean>(stdout, files);
    return kExitSuccess;
}
