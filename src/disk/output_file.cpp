/*
 * Writes result files from slices of source images through ReplacementFile. prepareOutput copies
 * each piece into a temporary output and finishes it. commitOutputs renames one output, or a
 * group, into place. writeOutput runs both steps for a single target. Every failure prints one
 * file message and returns false. A failed copy abandons its output, so the target keeps its old
 * contents.
 */
#include "disk/output_file.h"

#include <cerrno>
#include <cstdio>

#include "command/file_messages.h"
#include "common/messages.h"
#include "disk/slice_copy.h"

bool prepareOutput(const OutputPlan& plan, const std::string& target, ReplacementFile& output) {
    if (!output.begin(target)) {
        printFileMessage(Message::NamedOutputCannotOpen, target.c_str(), output.error());
        return false;
    }
    for (const OutputPiece& piece : plan) {
        const CopyOutcome outcome = copySlice(*piece.source, piece.bytes, output);
        if (outcome == CopyOutcome::ReadFailed) {
            // errno is captured before abandon(), which may change it, so the message shows the
            // read's own reason.
            const FileError reason{errno, {}};
            output.abandon();
            printFileMessage(Message::NamedImageReadFailed, piece.source->path(), reason);
            return false;
        }
        if (outcome == CopyOutcome::WriteFailed) {
            output.abandon();
            printFileMessage(Message::NamedOutputWriteFailed, target.c_str(), output.error());
            return false;
        }
    }
    if (!output.finish()) {
        printFileMessage(Message::NamedOutputWriteFailed, target.c_str(), output.error());
        return false;
    }
    return true;
}

bool commitOutputs(std::span<ReplacementFile> outputs, std::span<const std::string> targets) {
    // One rename replaces a single output or leaves it; only a group needs
    // the old files kept aside.
    if (outputs.size() == 1) {
        if (outputs[0].commit()) {
            return true;
        }
        printFileMessage(Message::NamedOutputWriteFailed, targets[0].c_str(), outputs[0].error());
        return false;
    }
    GroupCommitFailure failure;
    if (commitAll(outputs, failure)) {
        return true;
    }
    printFileMessage(Message::NamedOutputWriteFailed, targets[failure.failedOutput].c_str(), failure.error);
    // Each output whose rename could not be undone is listed. An empty kept path prints
    // OutputNotRemoved for that target; otherwise OutputNotRestored names where the old file was
    // kept.
    for (const auto& [output, keptOldFile] : failure.notRestored) {
        if (keptOldFile.empty()) {
            printMessage<Message::OutputNotRemoved>(stderr, targets[output]);
        } else {
            printMessage<Message::OutputNotRestored>(stderr, targets[output], keptOldFile);
        }
    }
    return false;
}

bool writeOutput(const OutputPlan& plan, const std::string& target) {
    ReplacementFile output;
    // The rename step runs only when preparing succeeded.
    return prepareOutput(plan, target, output) && commitOutputs({&output, 1}, {&target, 1});
}
