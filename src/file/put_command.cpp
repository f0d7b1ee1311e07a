// imgfile put: a host file onto the disk as an ASCII, BASIC or machine file.
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "basic/program_chain.h"
#include "command/exit_status.h"
#include "command/file_messages.h"
#include "common/messages.h"
#include "common/strict_number.h"
#include "common/to_lower_ascii.h"
#include "file/file_commands.h"
#include "file/file_session.h"
#include "file/host_file.h"
#include "file/host_text.h"

namespace {

// Load addresses and end addresses must fit in 16 bits.
constexpr std::int32_t kHighestAddress = 0xFFFF;
constexpr std::uint8_t kEndOfText = 0x1A;

// Text is converted from host text; Ascii is stored as given except for the closing 0x1A.
enum class PutType { Text, Ascii, Basic, Machine };

struct TypeOption {
    const char* flag;
    PutType type;
};

// runPut refuses more than one of these flags, so the order only decides which single flag
// chooseType finds.
constexpr TypeOption kTypeOptions[] = {
    {"--text", PutType::Text},
    {"--ascii", PutType::Ascii},
    {"--basic", PutType::Basic},
    {"--bin", PutType::Machine},
};

// "dir/a.txt" gives "a.txt", and "-" stays "-". A path ending in '/' gives an empty name, which
// newDiskName then judges.
std::string baseName(const char* path) {
    const std::string_view text = path;
    const std::size_t slash = text.rfind('/');
    return std::string(slash == std::string_view::npos ? text : text.substr(slash + 1));
}

// The part after the last dot, lowercased: "PROG.BAS" gives "bas" and "a.tar.gz" gives "gz". A
// name with no dot gives an empty string.
std::string lowerExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    toLowerAscii(extension.data());
    return extension;
}

// The type asked for, or the one the name and bytes suggest.
PutType chooseType(const Invocation& invocation, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    for (const TypeOption& option : kTypeOptions) {
        if (invocation.has(option.flag)) {
            return option.type;
        }
    }
    const std::string extension = lowerExtension(name);
    // A .bas file that is not tokenized falls through to Text. A .bin file becomes Machine with no
    // check of its bytes, and any other name becomes Text.
    if (extension == "bas" && isTokenizedProgram(bytes)) {
        return PutType::Basic;
    }
    return extension == "bin" ? PutType::Machine : PutType::Text;
}

// The machine file's 4-byte header: the load start address and the end
// address, inclusive or one past the end by the disk's family.
bool prependLoadHeader(const char* hostPath, const char* typedAddress, basicfs::Family family,
                       std::vector<std::uint8_t>& bytes) {
    std::int32_t start = 0;
    if (!parseStrictNumber(typedAddress, start) || start > kHighestAddress) {
        printMessage<Message::FileLoadAddressInvalid>(stderr, typedAddress);
        return false;
    }
    const std::int64_t length = static_cast<std::int64_t>(bytes.size());
    // For N88 the end is inclusive, otherwise one past the end. Start 0xC000 with 0x100 bytes
    // gives 0xC0FF for N88 and 0xC100 otherwise. An empty file at 0 on N88 gives -1, which is
    // refused.
    const std::int64_t end = start + length - (family == basicfs::Family::N88 ? 1 : 0);
    if (end > kHighestAddress || end < 0) {
        printMessage<Message::FileLoadEndBeyond>(stderr, hostPath, start, static_cast<int>(length));
        return false;
    }
    // Each address is stored low byte first, so 0xC000 becomes 00 C0.
    const std::uint8_t header[] = {static_cast<std::uint8_t>(start & 0xFF), static_cast<std::uint8_t>(start >> 8),
                                   static_cast<std::uint8_t>(end & 0xFF), static_cast<std::uint8_t>(end >> 8)};
    // The header becomes part of the stored bytes, so it counts in the size reported and in the
    // clusters needed.
    bytes.insert(bytes.begin(), std::begin(header), std::end(header));
    return true;
}

// The bytes as the file stores them, and its attribute.
bool storedForm(const Invocation& invocation, PutType type, basicfs::Family family, std::vector<std::uint8_t>& bytes,
                std::uint8_t& attribute) {
    const char* hostPath = invocation.operands[1];
    switch (type) {
    // Text gets the same attribute as Ascii; the two differ only in the conversion done here.
    case PutType::Text: {
        attribute = 0;
        std::vector<std::uint8_t> stored;
        if (!storedTextOf(hostPath, bytes, stored)) {
            return false;
        }
        bytes.swap(stored);
        return true;
    }
    case PutType::Ascii:
        attribute = 0;
        // The 0x1A is added only when it is not already the last byte; an empty file becomes that
        // single byte.
        if (bytes.empty() || bytes.back() != kEndOfText) {
            bytes.push_back(kEndOfText);
        }
        return true;
    case PutType::Basic:
        attribute = basicfs::kAttributeBasic;
        // A program is refused when it is not tokenized, even when --basic asked for it.
        if (!isTokenizedProgram(bytes)) {
            printMessage<Message::FileNotTokenized>(stderr, hostPath);
            return false;
        }
        return true;
    case PutType::Machine:
        attribute = basicfs::kAttributeMachine;
        // Without a load address, a machine file is stored exactly as read.
        return invocation.loadAddress == nullptr || prependLoadHeader(hostPath, invocation.loadAddress, family, bytes);
    }
    return false;
}

// True means the change was refused and the reason printed; Done alone lets the put go on.
bool refuseOutcome(basicfs::ChangeOutcome outcome, const basicfs::Volume& volume, std::size_t storedLength) {
    switch (outcome) {
    case basicfs::ChangeOutcome::Done:
        return false;
    case basicfs::ChangeOutcome::DiskFull: {
        const std::size_t perCluster = static_cast<std::size_t>(volume.layout().sectorsPerCluster) * basicfs::kSectorLength;
        // Needed clusters are rounded up. At 8 sectors per cluster (2048 bytes), 5000 bytes need
        // 3, and an empty file is still counted as 1.
        const std::size_t needed = storedLength == 0 ? 1 : (storedLength + perCluster - 1) / perCluster;
        printMessage<Message::FileDiskFull>(stderr, volume.freeClusters(), static_cast<int>(needed));
        return true;
    }
    case basicfs::ChangeOutcome::DirectoryFull:
        printMessage<Message::FileDirectoryFull>(stderr);
        return true;
    case basicfs::ChangeOutcome::WriteFailed:
        printMessage<Message::FileSectorNotWritable>(stderr);
        return true;
    }
    return true;
}

}  // namespace

int runPut(const Invocation& invocation) {
    int types = 0;
    for (const TypeOption& option : kTypeOptions) {
        types += invocation.has(option.flag) ? 1 : 0;
    }
    // More than one type flag, or a load address without --bin, prints usage and changes nothing.
    if (types > 1 || (invocation.loadAddress != nullptr && !invocation.has("--bin"))) {
        printFileUsage(stderr);
        return kExitFailure;
    }
    const char* hostPath = invocation.operands[1];
    // The disk name defaults to the host path's last component.
    const std::string typedName = invocation.operands.size() > 2 ? invocation.operands[2] : baseName(hostPath);
    std::string name;
    if (!newDiskName(typedName.c_str(), name)) {
        return kExitFailure;
    }
    std::vector<std::uint8_t> bytes;
    // The host file is read before the image is opened, so its size and read failures are refused
    // before any lock on the image is taken.
    if (!readHostFile(hostPath, bytes)) {
        return kExitFailure;
    }

    FileSession session;
    // The exclusive lock comes first, then the D88 write protection, the file system, and the file
    // system's own protection.
    if (!session.openDisk(invocation.operands[0], invocation.disk, LockUse::Change) ||
        session.refuseDiskProtection() || !session.loadFileSystem() || session.refuseFileSystemProtection()) {
        return kExitFailure;
    }
    basicfs::Volume& volume = session.volume();
    const basicfs::DirectoryEntry* existing = volume.find(name);
    // Without -f an existing name is refused; with it, the entry is handed to addFile to be
    // replaced.
    if (existing != nullptr && !invocation.has("-f")) {
        printMessage<Message::FileExists>(stderr, typedName);
        return kExitFailure;
    }
    // A protected existing file is refused even with -f, and any blocking damage is refused before
    // the disk is changed.
    if ((existing != nullptr && refuseProtectedFile(*existing)) || session.refuseDamage()) {
        return kExitFailure;
    }
    std::uint8_t attribute = 0;
    // The type is chosen from the disk name's extension and the host bytes as read, before any
    // conversion.
    if (!storedForm(invocation, chooseType(invocation, name, bytes), volume.family(), bytes, attribute)) {
        return kExitFailure;
    }
    // The length passed is the stored form's, header, CRs and 0x1A included. The image is
    // committed only after addFile reports Done.
    if (refuseOutcome(volume.addFile(session.sectors(), name, attribute, bytes, existing), volume, bytes.size()) ||
        !session.commit()) {
        return kExitFailure;
    }
    // The size printed is the stored length, not the host file's.
    printMessage<Message::FilePutResult>(stdout, hostPath, shownName(name), static_cast<int>(bytes.size()));
    return kExitSuccess;
}
