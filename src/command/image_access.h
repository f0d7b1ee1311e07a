// Opening an image for a command, and telling the user when it cannot be
// opened or read.
#pragma once

#include "image/d88_image.h"

enum class ImageAccess { Update, ReadOnly };

// How a failure is told: imgpoke's own texts, or with the file's name and
// the system's reason ("PATH : text(reason)").
enum class FileNaming { Unnamed, Named };

// Opens the image and reads its directory of disks. When the file cannot be
// opened, or reading it fails, prints the message and returns false.
// A read-only image's disks are found by `walk` (disk_directory.h).
bool openImageOrReport(D88Image& image, const char* path, ImageAccess access, FileNaming naming,
                       DirectoryWalk walk = DirectoryWalk::ThroughSmallSizes);

// After reads of the image: false, with the message printed, when one of
// them failed with an error (naming the file when its path is given).
bool imageReadOrReport(const D88Image& image, const char* path = nullptr);
