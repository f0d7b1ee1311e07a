// A rewrite of an image file with some of its bytes changed: a copy of the
// whole file with each change in place, written to a temporary file beside
// it and renamed over it once complete.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "common/replacement_file.h"

// Changed bytes by their file position; no two overlap.
using FileChanges = std::map<std::int64_t, std::vector<std::uint8_t>>;

// False, with the reason, when the copy cannot be made or renamed; the
// image is then as it was. The caller holds the image's lock.
bool writeCopyWithChanges(const char* imagePath, const FileChanges& changes, FileError& error);
