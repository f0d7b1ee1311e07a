// imgdisk split FILE [PREFIX]: every disk of FILE into PREFIX-0.d88,
// PREFIX-1.d88, ... All outputs are written and flushed before the first is
// renamed into place, and a rename that fails puts back the old files of
// those already renamed: every output is replaced, or none.
#include <cstdio>
#include <string>
#include <vector>

#include "common/file_lock.h"
#include "common/messages.h"
#include "d88/d88_format.h"
#include "disk/disk_checks.h"
#include "disk/disk_commands.h"
#include "command/exit_status.h"
#include "disk/output_file.h"

namespace {

constexpr const char* kOutputExtension = ".d88";

// The path without the extension of its last component; a name whose only
// dot is its first character has none.
std::string pathWithoutExtension(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || dot <= nameStart) {
        return path;
    }
    return path.substr(0, dot);
}

}  // namespace

int runSplit(CommandArguments arguments) {
    const char* imagePath = arguments[0];
    const std::string prefix = arguments.size() > 1 ? std::string(arguments[1]) : pathWithoutExtension(imagePath);

    // Every name a file of disks can give is locked before the file is read,
    // so that what is read is what is written.
    std::vector<std::string> targets;
    for (std::int32_t number = 0; number < d88::kMaxDisks; ++number) {
        targets.push_back(prefix + "-" + std::to_string(number) + kOutputExtension);
    }
    FileLocks locks;
    locks.add(imagePath, LockUse::Read);
    for (const std::string& target : targets) {
        locks.add(target, LockUse::Change);
    }
    locks.acquire();

    SourceImage source;
    if (!openSourceOrReport(source, imagePath)) {
        return kExitFailure;
    }
    if (refuseNoDisks(source) || refuseAnyUnsoundDisk(source)) {
        return kExitFailure;
    }
    targets.resize(static_cast<std::size_t>(source.diskCount()));
    // Constructed in place and never moved: each keeps its temporary file
    // until it is committed or dropped.
    std::vector<ReplacementFile> outputs(targets.size());
    for (std::size_t number = 0; number < targets.size(); ++number) {
        if (!prepareOutput({{&source, source.disk(static_cast<std::int32_t>(number))}}, targets[number],
                           outputs[number])) {
            return kExitFailure;
        }
    }
    if (!commitOutputs(outputs, targets)) {
        return kExitFailure;
    }
    printMessage<Message::SplitResult>(stdout, source.diskCount());
    return kExitSuccess;
}
