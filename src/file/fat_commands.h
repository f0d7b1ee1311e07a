// imgfile's commands on disks with a FAT12 file system, and how the
// dispatcher finds them: the same words as on disk-BASIC disks, each with
// the options it takes there, plus mkdir and rmdir.
#pragma once

#include <cstdint>
#include <cstdio>

#include "file/file_commands.h"

struct FatCommand {
    const char* word;
    const char* flags;  // as in the disk-BASIC table: blank-separated, blanks around each
    int fewestOperands;
    int mostOperands;
    int (*run)(const Invocation&);
    bool byShape;  // chosen by the disk's shape (mkfs), not by a file system found on it
};

// The FAT12 form of the command, or null when it has none.
const FatCommand* findFatCommand(const char* word);

// Whether the disk of the image holds a FAT12 file system (or, by shape,
// has the shape of a DOS row). False when the image cannot be read: the
// disk-BASIC command then tells why.
bool diskTakesFatCommand(const char* imagePath, std::int32_t disk, bool byShape);

int runFatList(const Invocation& invocation);       // [-l] [-a] IMAGE [PATH...]
int runFatInfo(const Invocation& invocation);       // IMAGE
int runFatCheck(const Invocation& invocation);      // IMAGE
int runFatGet(const Invocation& invocation);        // IMAGE PATH [HOSTFILE|-]
int runFatPut(const Invocation& invocation);        // [-f] IMAGE HOSTFILE [PATH]
int runFatRemove(const Invocation& invocation);     // IMAGE PATH...
int runFatRename(const Invocation& invocation);     // IMAGE OLD NEW
int runFatAttribute(const Invocation& invocation);  // IMAGE [+|-][r|h|s|a]... PATH...
int runFatMakeDirectory(const Invocation& invocation);    // IMAGE PATH...
int runFatRemoveDirectory(const Invocation& invocation);  // IMAGE PATH...
int runFatMakeFileSystem(const Invocation& invocation);   // [-f] IMAGE
