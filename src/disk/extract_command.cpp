// imgdisk extract FILE N OUT: disk N alone, as it stands in FILE, into OUT.
#include <cstdio>

#include "common/file_lock.h"
#include "common/messages.h"
#include "disk/disk_checks.h"
#include "disk/disk_commands.h"
#include "command/exit_status.h"
#include "command/standard_output.h"
#include "disk/output_file.h"

// Arguments come in the order FILE, N, OUT. A disk number in the wrong form fails here, before any
// file is locked or opened.
int runExtract(CommandArguments arguments) {
    const char* imagePath = arguments[0];
    const char* outputPath = arguments[2];
    std::int32_t number = 0;
    if (!readDiskNumber(arguments[1], number)) {
        return kExitFailure;
    }

    // The image is locked for reading and the output for change before either is opened, so the
    // bytes copied cannot change while they are read.
    FileLocks locks;
    locks.add(imagePath, LockUse::Read);
    locks.add(outputPath, LockUse::Change);
    locks.acquire();

    SourceImage source;
    if (!openSourceOrReport(source, imagePath)) {
        return kExitFailure;
    }
    if (refuseMissingDisk(source, number) || refuseUnsoundDisk(source, number)) {
        return kExitFailure;
    }
    // The slice is taken only after the soundness checks, because a disk's length comes from its
    // size field and means nothing for an unsound disk.
    const ByteSlice disk = source.disk(number);
    if (!writeOutput({{&source, disk}}, outputPath)) {
        return kExitFailure;
    }
    printMessage<Message::ExtractResult>(resultStreamFor(outputPath), number, static_cast<int>(disk.length));
    return kExitSuccess;
}
