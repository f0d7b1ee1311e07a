// Writing a result file from slices of input files, as replacement_file.h
// says: a regular file through a temporary file beside it, flushed to the
// disk, then renamed over it; standard output ("-"), a device or a FIFO
// straight. Each step prints its one line, naming the file and the system's
// reason, when it fails, and leaves the target as it was.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "common/replacement_file.h"
#include "disk/source_image.h"

struct OutputPiece {
    const SourceImage* source = nullptr;
    ByteSlice bytes;
};

using OutputPlan = std::vector<OutputPiece>;

// Writes the pieces, in order, to a temporary file for `target` and
// finishes it; only the rename is left.
bool prepareOutput(const OutputPlan& plan, const std::string& target, ReplacementFile& output);

// Renames every prepared output over its target, or none; on a failure
// says which output failed and, should putting an old file back fail too,
// which files are left in which state.
bool commitOutputs(std::span<ReplacementFile> outputs, std::span<const std::string> targets);

// Both steps for a single output.
bool writeOutput(const OutputPlan& plan, const std::string& target);
