/*
 * Carries names and text between the console's character set and disk text through
 * consoleTextToDisk and diskTextToConsole. For ASCII files it drops CR before LF and everything
 * from the first 0x1A when going to the host, and adds CR before a bare LF and a closing 0x1A when
 * going to the disk. The name helpers print their own refusals.
 */
#include "file/host_text.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "basicfs/directory_entry.h"
#include "common/disk_text.h"
#include "common/messages.h"

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr std::uint8_t kEndOfText = 0x1A;

}  // namespace

std::string diskNameFromConsole(const char* typed) {
    std::string disk;
    std::string refused;
    std::size_t offset = 0;
    return consoleTextToDisk(typed, disk, refused, offset) ? disk : std::string(typed);
}

bool newDiskName(const char* typed, std::string& name) {
    std::string refused;
    std::size_t offset = 0;
    if (!consoleTextToDisk(typed, name, refused, offset)) {
        printMessage<Message::FileNameNotJis>(stderr, typed, refused);
        return false;
    }
    // checkName judges the converted disk bytes, not the typed console text.
    if (basicfs::checkName(name) != basicfs::NameProblem::None) {
        printMessage<Message::FileNameInvalid>(stderr, typed);
        return false;
    }
    return true;
}

bool defaultHostName(const std::string& diskName, std::string& hostName) {
    if (!diskNameHasOnlyCharacters(diskName) || diskName.find('/') != std::string::npos || diskName == "." ||
        diskName == "..") {
        return false;
    }
    hostName = diskTextToConsole(diskName);
    return true;
}

std::string hostTextOf(const std::vector<std::uint8_t>& stored) {
    // Text ends at the first 0x1A, or at the end of the bytes when there is none.
    const auto end = std::find(stored.begin(), stored.end(), kEndOfText);
    std::string text;
    text.reserve(static_cast<std::size_t>(end - stored.begin()));
    for (auto it = stored.begin(); it != end; ++it) {
        // Only a CR directly followed by LF, before the end, is dropped; a lone CR is kept.
        // "A\r\nB\r" gives "A\nB\r".
        if (*it == kCarriageReturn && it + 1 != end && *(it + 1) == kLineFeed) {
            continue;
        }
        text += static_cast<char>(*it);
    }
    return diskTextToConsole(text);
}

bool storedTextOf(const char* hostPath, const std::vector<std::uint8_t>& host, std::vector<std::uint8_t>& stored) {
    const std::string_view text(reinterpret_cast<const char*>(host.data()), host.size());
    std::string disk;
    std::string refused;
    std::size_t offset = 0;
    if (!consoleTextToDisk(text, disk, refused, offset)) {
        const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), kLineFeed);
        printMessage<Message::FileTextNotJis>(stderr, hostPath, static_cast<int>(line), refused);
        return false;
    }
    stored.clear();
    // The reservation allows one added CR per 16 bytes plus the 0x1A; more lines only make the
    // vector grow.
    stored.reserve(disk.size() + disk.size() / 16 + 1);
    for (std::size_t i = 0; i < disk.size(); ++i) {
        // An LF already preceded by CR is left alone, so "A\r\nB\n" becomes "A\r\nB\r\n".
        if (disk[i] == kLineFeed && (i == 0 || disk[i - 1] != kCarriageReturn)) {
            stored.push_back(static_cast<std::uint8_t>(kCarriageReturn));
        }
        stored.push_back(static_cast<std::uint8_t>(disk[i]));
    }
    // The 0x1A is always appended, so an empty host file is stored as that single byte.
    stored.push_back(kEndOfText);
    return true;
}
