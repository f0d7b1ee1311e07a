// One run's hold on an image: the lock, the selected disk, its file system
// read into memory, and the checks and the commit every change shares. Each
// step prints its one line when it fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "basicfs/check.h"
#include "basicfs/volume.h"
#include "common/file_lock.h"
#include "fsys/basic_image_sectors.h"
#include "image/d88_image.h"

class FileSession {
public:
    // Locks the image (shared to read it, exclusive to change it), opens it
    // and selects the disk.
    bool openDisk(const char* path, std::int32_t disk, LockUse use);
    // Finds and reads the file system; refuses a disk that holds none.
    bool loadFileSystem();

    // The refusals of a change, in the order they are told: the D88 write
    // protection, the file system's own (unless the change is the one that
    // clears it), and damage that makes a change unsafe.
    bool refuseDiskProtection() const;
    bool refuseFileSystemProtection() const;
    // Refuses while check reports a problem that blocks a change; `soundFile`
    // (disk text), when given, is a file whose removal is allowed anyway as
    // long as its own chain is sound.
    bool refuseDamage(const std::string* soundFile = nullptr);

    // Writes the system track and replaces the image with the changed copy.
    bool commit();
    // Replaces the image with the changed copy (for mkfs, which writes the
    // system track itself).
    bool commitSectors();

    const char* path() const { return path_; }
    std::int32_t disk() const { return disk_; }
    D88Image& image() { return image_; }
    BasicImageSectors& sectors() { return *sectors_; }
    basicfs::Volume& volume() { return volume_; }
    bool hasFileSystem() const { return hasFileSystem_; }

private:
    FileLocks locks_;
    D88Image image_;
    std::optional<BasicImageSectors> sectors_;  // once the disk is selected
    basicfs::Volume volume_;
    const char* path_ = "";
    std::int32_t disk_ = 0;
    bool hasFileSystem_ = false;
};

// The name of an entry for the console, with bytes that are no character
// escaped.
std::string shownName(const std::string& diskName);

// Prints the problem as check reports it, to the stream.
void printProblem(std::FILE* stream, const basicfs::Problem& problem);

// Prints why a file cannot be read: its chain's problem or its missing
// sector; false when it can be read whole (nothing printed).
bool reportUnreadableFile(basicfs::SectorStore& store, const basicfs::Volume& volume,
                          const basicfs::DirectoryEntry& entry, const basicfs::Chain& chain,
                          std::vector<std::uint8_t>* bytes);

// Refuses a change of a write-protected file (attribute 0x10).
bool refuseProtectedFile(const basicfs::DirectoryEntry& entry);
