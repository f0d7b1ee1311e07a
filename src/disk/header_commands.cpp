// imgdisk name, protect and media: one field of one disk header changed in
// place. The disk number's form and the value on the command line are
// checked before the file is opened.
#include <cstdio>
#include <span>
#include <string>

#include "command/file_messages.h"
#include "common/enum_messages.h"
#include "common/messages.h"
#include "common/to_lower_ascii.h"
#include "d88/d88_format.h"
#include "disk/disk_checks.h"
#include "disk/disk_commands.h"
#include "command/exit_status.h"
#include "disk/disk_name.h"
#include "disk/header_edit.h"

namespace {

// These are the positions of FILE, N and the value in the arguments of name, protect and media
// alike.
enum HeaderArgument : int { kImagePath = 0, kDiskNumber = 1, kValue = 2 };

struct ProtectSetting {
    const char* keyword;
    std::uint8_t value;
};

// The keyword "on" stores d88::kWriteProtected in the one-byte write-protect field and "off"
// stores d88::kWriteUnprotected. The result line echoes the table's keyword, not the typed one.
constexpr ProtectSetting kProtectSettings[] = {
    {"on", d88::kWriteProtected},
    {"off", d88::kWriteUnprotected},
};

struct MediaKeyword {
    const char* keyword;
    std::uint8_t code;
    const char* name;  // as the result line shows it
};

// Each keyword maps to a one-byte media code. `name` is printed in the result, so "2hd" and "2HD"
// both report as 2HD.
constexpr MediaKeyword kMediaKeywords[] = {
    {"2d", d88::kMedia2D, "2D"},
    {"2dd", d88::kMedia2DD, "2DD"},
    {"2hd", d88::kMedia2HD, "2HD"},
};

// A row with namesFile set prints the image path with the system's error number. A row without it
// prints its message alone.
struct OutcomeMessage {
    HeaderEditOutcome value;
    Message message;
    bool namesFile;  // "PATH : text(reason)"
};

// Written and Unsound (told by the disk's problem) have no row.
constexpr auto kOutcomeMessages = enumMessages<OutcomeMessage>(HeaderEditOutcome::CannotOpen, {
    {HeaderEditOutcome::CannotOpen, Message::NamedImageCannotOpen, true},
    {HeaderEditOutcome::NoSuchDisk, Message::NoSuchDisk, false},
    {HeaderEditOutcome::WriteFailed, Message::NamedImageEditFailed, true},
});

// DiskNameProblem::None is a name that fits and has no row.
constexpr auto kNameProblemMessages = enumMessages(DiskNameProblem::TooLong, {
    {DiskNameProblem::TooLong, Message::NameTooLong},
    {DiskNameProblem::NotShiftJis, Message::NameNotShiftJis},
});
// Printed with the name's length in Shift_JIS bytes.
static_assert(kNameProblemMessages.messagesTake<int>());

// Keywords are taken in any letter case.
template <typename Entry, std::size_t Count>
const Entry* findKeyword(const Entry (&table)[Count], const char* argument) {
    // A copy is lowered, so "ON", "On" and "on" all match the "on" row and the argument itself is
    // left untouched.
    std::string lowered = argument;
    toLowerAscii(lowered.data());
    for (const Entry& entry : table) {
        if (lowered == entry.keyword) {
            return &entry;
        }
    }
    // No match gives nullptr, and each caller prints its own unknown-keyword message.
    return nullptr;
}

// Writes the field and prints the failure, if any.
bool editField(CommandArguments arguments, std::int32_t number, std::size_t fieldOffset,
               std::span<const std::uint8_t> bytes) {
    // Both start at values meaning none, since editDiskHeader fills them only for some outcomes.
    int systemError = 0;
    DiskProblem problem = DiskProblem::None;
    const HeaderEditOutcome outcome =
        editDiskHeader(arguments[kImagePath], number, fieldOffset, bytes, systemError, problem);
    // An unsound disk is told by refuseDiskProblem, as in the other commands' checks. The edit
    // counts as failed exactly when that call refuses.
    if (outcome == HeaderEditOutcome::Unsound) {
        return !refuseDiskProblem(problem, number);
    }
    const OutcomeMessage* entry = kOutcomeMessages.find(outcome);
    // Unsound is handled above, so Written is the only outcome editDiskHeader returns that has no
    // row. A null entry therefore means success.
    if (entry == nullptr) {
        return true;
    }
    if (entry->namesFile) {
        printFileMessage(entry->message, arguments[kImagePath], {systemError, {}});
    } else {
        printMessage(stderr, entry->message);
    }
    return false;
}

}  // namespace

int runName(CommandArguments arguments) {
    std::int32_t number = 0;
    if (!readDiskNumber(arguments[kDiskNumber], number)) {
        return kExitFailure;
    }
    // The name is encoded and checked before the image is locked or opened, so a refused name
    // never touches the file.
    const DiskNameField name = encodeDiskName(arguments[kValue]);
    // Any problem other than None has a row. Its message gets the Shift_JIS length; for example, a
    // 20-byte name reports TooLong with 20.
    if (const auto* refused = kNameProblemMessages.find(name.problem)) {
        printChosenMessage(stderr, refused->message, static_cast<int>(name.encodedLength));
        return kExitFailure;
    }
    // The whole NUL-padded field is written, so a shorter new name also clears every byte of the
    // old name past its end.
    if (!editField(arguments, number, d88::DiskHeader::nameOffset, name.bytes)) {
        return kExitFailure;
    }
    printMessage<Message::NameResult>(stdout, number);
    return kExitSuccess;
}

int runProtect(CommandArguments arguments) {
    std::int32_t number = 0;
    if (!readDiskNumber(arguments[kDiskNumber], number)) {
        return kExitFailure;
    }
    const ProtectSetting* setting = findKeyword(kProtectSettings, arguments[kValue]);
    if (setting == nullptr) {
        printMessage<Message::ProtectSettingUnknown>(stderr);
        return kExitFailure;
    }
    // The one-byte span points into the constexpr table, so it stays valid through the edit.
    if (!editField(arguments, number, d88::DiskHeader::writeProtectOffset, std::span(&setting->value, 1))) {
        return kExitFailure;
    }
    // This prints the table's lowercase keyword, whatever case was typed.
    printMessage<Message::ProtectResult>(stdout, number, setting->keyword);
    return kExitSuccess;
}

int runMedia(CommandArguments arguments) {
    std::int32_t number = 0;
    if (!readDiskNumber(arguments[kDiskNumber], number)) {
        return kExitFailure;
    }
    const MediaKeyword* media = findKeyword(kMediaKeywords, arguments[kValue]);
    if (media == nullptr) {
        printMessage<Message::MediaKeywordUnknown>(stderr);
        return kExitFailure;
    }
    // Only the single media-code byte at mediaCodeOffset is written; the rest of the header keeps
    // its bytes.
    if (!editField(arguments, number, d88::DiskHeader::mediaCodeOffset, std::span(&media->code, 1))) {
        return kExitFailure;
    }
    printMessage<Message::MediaResult>(stdout, number, media->name);
    return kExitSuccess;
}
