// Which file system a disk of a D88 file holds, named by its layout, for
// the listings.
#pragma once

#include <string>

#include "image/d88_image.h"

// "basic-2d", "basic-2dd", "basic-2hd", "basic-1d", "basic-1dd",
// "fat12-640k", "fat12-720k", "fat12-1200k", "fat12-1232k", "fat12-1440k",
// or "-" for none, for the image's selected disk. Reads the first record of
// the tracks, the disk-BASIC system track, and the boot sector and first FAT
// sector; `path` is the image's file ("-" when it is not a regular file).
std::string fileSystemName(D88Image& image, const char* path);
