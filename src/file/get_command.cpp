// imgfile get: a file's bytes to a host file or standard output.
#include <cstdio>
#include <string>
#include <vector>

#include "command/exit_status.h"
#include "command/file_messages.h"
#include "command/image_access.h"
#include "command/standard_output.h"
#include "common/messages.h"
#include "common/replacement_file.h"
#include "common/same_file.h"
#include "file/file_commands.h"
#include "file/file_session.h"
#include "file/host_text.h"

namespace {

// The target is written through a ReplacementFile, so it changes only when commit() succeeds. A
// failed begin() is reported as an open failure, a failed write or commit as a write failure, each
// with the system's reason from output.error().
bool writeHostFile(const std::string& target, const std::string& bytes) {
    ReplacementFile output;
    if (!output.begin(target)) {
        printFileMessage(Message::NamedOutputCannotOpen, target.c_str(), output.error());
        return false;
    }
    if (!output.write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) || !output.commit()) {
        printFileMessage(Message::NamedOutputWriteFailed, target.c_str(), output.error());
        return false;
    }
    return true;
}

}  // namespace

// Operands are the image, the name as typed and an optional host target. Every refusal is settled
// before the host file is touched: the shared lock and file system, the entry, the target name,
// the target not being the image, and the file's chain.
int runGet(const Invocation& invocation) {
    const char* imagePath = invocation.operands[0];
    const char* typedName = invocation.operands[1];
    FileSession session;
    if (!session.openDisk(imagePath, invocation.disk, LockUse::Read) || !session.loadFileSystem()) {
        return kExitFailure;
    }
    const basicfs::Volume& volume = session.volume();
    // A typed name with no JIS X 0201 form comes back unchanged, matches no entry and ends as
    // FileNotFound.
    const basicfs::DirectoryEntry* entry = volume.find(diskNameFromConsole(typedName));
    if (entry == nullptr) {
        printMessage<Message::FileNotFound>(stderr, typedName);
        return kExitFailure;
    }
    std::string target;
    if (invocation.operands.size() > 2) {
        target = invocation.operands[2];
    } else if (!defaultHostName(entry->name(), target)) {
        printMessage<Message::FileNotHostName>(stderr, shownName(entry->name()));
        return kExitFailure;
    }
    if (sameFile(target.c_str(), imagePath)) {
        printMessage<Message::OutputIsImage>(stderr);
        return kExitFailure;
    }
    std::vector<std::uint8_t> stored;
    const basicfs::Chain chain = volume.chain(entry->firstCluster());
    // True means the reason has been printed; when false, `stored` holds the file's whole bytes.
    if (reportUnreadableFile(session.sectors(), volume, *entry, chain, &stored)) {
        return kExitFailure;
    }
    if (!imageReadOrReport(session.image(), imagePath)) {
        return kExitFailure;
    }
    // Only ASCII files are converted unless --raw is given. Stored "A\r\nB\x1A" becomes "A\nB",
    // and the count printed below is of these converted bytes.
    const bool asText = entry->type() == basicfs::FileType::Ascii && !invocation.has("--raw");
    const std::string bytes = asText ? hostTextOf(stored) : std::string(stored.begin(), stored.end());
    if (!writeHostFile(target, bytes)) {
        return kExitFailure;
    }
    printMessage<Message::FileGetResult>(resultStreamFor(target.c_str()), shownName(entry->name()), target,
                                         static_cast<int>(bytes.size()));
    return kExitSuccess;
}
