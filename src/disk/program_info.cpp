/*
 * Prints the usage text to the given stream: the title line, then one line per imgdisk command, in
 * table order.
 */
#include "disk/program_info.h"

#include "common/messages.h"

namespace {

constexpr Message kUsageLines[] = {
    Message::UsageTitle,    Message::DiskUsageExtract, Message::DiskUsageSplit,
    Message::DiskUsageJoin, Message::DiskUsageRemove,  Message::DiskUsageMove,
    Message::DiskUsageName, Message::DiskUsageProtect, Message::DiskUsageMedia,
};

}  // namespace

void printDiskUsage(std::FILE* stream) {
    for (const Message line : kUsageLines) {
        printMessage(stream, line);
    }
}
