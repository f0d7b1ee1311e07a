/*
 * Reads a disk number argument strictly and turns a disk's header problem into a printed refusal.
 * A table maps each problem to its message.
 */
#include "command/disk_number.h"

#include <cstdio>

#include "common/enum_messages.h"
#include "common/messages.h"
#include "common/strict_number.h"

namespace {

// DiskProblem::None is a sound disk and has no row.
constexpr auto kDiskProblemMessages = enumMessages(DiskProblem::SizeBelowHeader, {
    {DiskProblem::SizeBelowHeader, Message::DiskSizeBelowHeader},
    {DiskProblem::PastEndOfFile, Message::DiskPastEndOfFile},
    {DiskProblem::TrackInsideHeader, Message::DiskTrackInsideHeader},
});
// Checked at compile time: each message in the table takes the single std::int32_t disk number
// passed at refusal.
static_assert(kDiskProblemMessages.messagesTake<std::int32_t>());

}  // namespace

bool readDiskNumber(const char* argument, std::int32_t& number) {
    if (parseStrictNumber(argument, number)) {
        return true;
    }
    printMessage<Message::BadDiskNumber>(stderr, argument);
    return false;
}

bool refuseDiskProblem(DiskProblem problem, std::int32_t number) {
    const auto* row = kDiskProblemMessages.find(problem);
    // DiskProblem::None has no row, so a sound disk prints nothing and is not refused.
    if (row == nullptr) {
        return false;
    }
    printChosenMessage(stderr, row->message, number);
    return true;
}
