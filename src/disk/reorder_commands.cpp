// imgdisk remove FILE N and imgdisk move FILE N M: FILE rewritten with its
// disks in a new order. The bytes after the last disk stay at the end.
#include <cstdio>
#include <vector>

#include "common/file_lock.h"
#include "common/messages.h"
#include "disk/disk_checks.h"
#include "disk/disk_commands.h"
#include "command/exit_status.h"
#include "disk/output_file.h"

namespace {

// Writes the disks in `order`, then the trailing bytes, over the file.
bool rewriteInOrder(const char* imagePath, const SourceImage& source, const std::vector<std::int32_t>& order) {
    // Example: with disks 0, 1 and 2, removing 1 gives the order {0, 2} and the plan disk 0, disk
    // 2, then the trailing bytes.
    OutputPlan plan;
    std::int64_t totalBytes = 0;
    for (const std::int32_t number : order) {
        plan.push_back({&source, source.disk(number)});
        totalBytes += source.disk(number).length;
    }
    // The trailing bytes always go last, whatever the order, so they stay after the final disk.
    const ByteSlice trailing = source.trailingBytes();
    plan.push_back({&source, trailing});
    totalBytes += trailing.length;
    // The size check counts only the disks as the result's disk count, but the trailing bytes as
    // part of its total length.
    return !refuseOversizedResult(static_cast<std::int64_t>(order.size()), totalBytes) &&
           writeOutput(plan, imagePath);
}

// Returns 0 to diskCount()-1 in ascending order, leaving out `left`. A `left` outside that range
// removes nothing.
std::vector<std::int32_t> diskNumbersExcept(const SourceImage& source, std::int32_t left) {
    std::vector<std::int32_t> order;
    for (std::int32_t number = 0; number < source.diskCount(); ++number) {
        if (number != left) {
            order.push_back(number);
        }
    }
    return order;
}

}  // namespace

int runRemove(CommandArguments arguments) {
    const char* imagePath = arguments[0];
    std::int32_t number = 0;
    if (!readDiskNumber(arguments[1], number)) {
        return kExitFailure;
    }

    // The file is locked for change before it is opened, since it is both read and replaced.
    FileLocks locks;
    locks.add(imagePath, LockUse::Change);
    locks.acquire();
    SourceImage source;
    if (!openSourceOrReport(source, imagePath)) {
        return kExitFailure;
    }
    // Every disk after N moves, so every disk must be sound.
    if (refuseMissingDisk(source, number) || refuseAnyUnsoundDisk(source)) {
        return kExitFailure;
    }
    if (!rewriteInOrder(imagePath, source, diskNumbersExcept(source, number))) {
        return kExitFailure;
    }
    // `source` still lists the removed disk, so its count minus one is the number of disks left.
    printMessage<Message::RemoveResult>(stdout, number, source.diskCount() - 1);
    return kExitSuccess;
}

int runMove(CommandArguments arguments) {
    const char* imagePath = arguments[0];
    std::int32_t number = 0;
    std::int32_t target = 0;
    if (!readDiskNumber(arguments[1], number) || !readDiskNumber(arguments[2], target)) {
        return kExitFailure;
    }

    FileLocks locks;
    locks.add(imagePath, LockUse::Change);
    locks.acquire();
    SourceImage source;
    if (!openSourceOrReport(source, imagePath)) {
        return kExitFailure;
    }
    if (refuseMissingDisk(source, number)) {
        return kExitFailure;
    }
    // The target is a position in the final order, which has as many disks as now; with 3 disks, M
    // may be 0, 1 or 2.
    if (target < 0 || target >= source.diskCount()) {
        printMessage<Message::MoveTargetOutOfRange>(stderr);
        return kExitFailure;
    }
    if (refuseAnyUnsoundDisk(source)) {
        return kExitFailure;
    }
    // Example: with 4 disks, moving 0 to 2 gives {1, 2, 3} after removal, then {1, 2, 0, 3} after
    // the insert, so disk 0 ends at position 2.
    std::vector<std::int32_t> order = diskNumbersExcept(source, number);
    order.insert(order.begin() + target, number);
    if (!rewriteInOrder(imagePath, source, order)) {
        return kExitFailure;
    }
    printMessage<Message::MoveResult>(stdout, number, target);
    return kExitSuccess;
}
