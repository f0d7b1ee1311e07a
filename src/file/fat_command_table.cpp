/*
 * Holds the table of imgfile commands that have a FAT12 form and decides when a disk should get
 * that form. findFatCommand maps a command word to its row: options, fewest and most operands (the
 * image included), and handler. diskTakesFatCommand opens the selected disk read-only and answers
 * yes when a FAT12 layout is detected. For a command marked byShape, it also answers yes when the
 * disk's shape has a preset.
 */
#include <sys/stat.h>

#include <climits>
#include <cstring>

#include "fatfs/layout.h"
#include "file/fat_commands.h"
#include "fsys/fat_image_sectors.h"
#include "image/d88_image.h"

namespace {

// Used as the most-operands value where a command takes any number of paths.
constexpr int kAnyNumber = INT_MAX;

// Operand counts include the image. For example, mv takes exactly 3 (image, old, new) and get
// takes 2 or 3. Only mkfs is chosen by the disk's shape.
constexpr FatCommand kFatCommands[] = {
    {"ls", " -l -a ", 1, kAnyNumber, runFatList, false},
    {"get", " --raw ", 2, 3, runFatGet, false},
    {"put", " -f ", 2, 3, runFatPut, false},
    {"rm", " ", 2, kAnyNumber, runFatRemove, false},
    {"mv", " ", 3, 3, runFatRename, false},
    {"attr", " ", 3, kAnyNumber, runFatAttribute, false},
    {"mkdir", " ", 2, kAnyNumber, runFatMakeDirectory, false},
    {"rmdir", " ", 2, kAnyNumber, runFatRemoveDirectory, false},
    {"mkfs", " -f ", 1, 1, runFatMakeFileSystem, true},
    {"info", " ", 1, 1, runFatInfo, false},
    {"check", " ", 1, 1, runFatCheck, false},
};

}  // namespace

// A linear, case-sensitive exact match on the word; an unknown word gives null.
const FatCommand* findFatCommand(const char* word) {
    for (const FatCommand& command : kFatCommands) {
        if (std::strcmp(word, command.word) == 0) {
            return &command;
        }
    }
    return nullptr;
}

bool diskTakesFatCommand(const char* imagePath, std::int32_t disk, bool byShape) {
    // Only a regular file is an image; the command refuses anything else
    // itself, and opening a FIFO here would wait for a writer.
    struct stat status {};
    if (::stat(imagePath, &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    D88Image image;
    if (!image.openReadOnly(imagePath) || !image.selectDisk(disk)) {
        return false;
    }
    FatImageSectors sectors(image, imagePath);
    if (fatfs::detectLayout(sectors)) {
        return true;
    }
    // Only when no layout is found does a byShape command fall back to the disk's shape.
    return byShape && fatfs::presetForShape(sectors.shape()) != nullptr;
}
