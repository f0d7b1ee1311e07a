// One run's hold on a disk with a FAT12 file system: the lock and the disk
// (FileSession's), the sectors, the file system, paths typed at the console,
// and the commit every change shares. Each step prints its one line when it
// fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fatfs/check.h"
#include "fatfs/layout.h"
#include "fatfs/volume.h"
#include "fsys/fat_image_sectors.h"
#include "file/file_session.h"

// Where a typed path leads: the directory that holds its last name and,
// when that name is there, its entry ("." and ".." are entries too). The
// root itself has no entry.
struct FatPlace {
    fatfs::Directory parent;
    fatfs::Entry entry;
    bool found = false;
    bool isRoot = false;
    fatfs::PathPart last;  // the last name, as typed
};

class FatSession {
public:
    bool openDisk(const char* path, std::int32_t disk, LockUse use);
    // Finds and reads the file system; refuses a disk that holds none.
    bool loadFileSystem();
    // For mkfs: the layout of the disk's shape; refuses a shape of no row.
    bool presetLayout(fatfs::Layout& layout);

    bool refuseDiskProtection() const { return base_.refuseDiskProtection(); }
    // Refuses while check reports a problem that makes a change unsafe.
    bool refuseDamage();

    // Finds where the typed path leads. False, with the reason printed,
    // when a directory on the way is not there or not a directory, or the
    // path has no Shift_JIS form; a missing last name is no failure.
    bool locate(const char* typed, FatPlace& place);
    // The directory a typed path names (the root for "/" or ""); false,
    // with the reason printed, when it is not one.
    bool directoryAt(const char* typed, fatfs::Directory& directory);
    // Reads a directory, printing the sector problem when it cannot.
    bool readDirectory(int firstCluster, const std::string& path, fatfs::Directory& directory);

    // Writes the FAT copies and replaces the image with the changed copy.
    bool commit();
    // Replaces the image with the changed copy (mkfs).
    bool commitSectors();

    const char* path() const { return base_.path(); }
    std::int32_t disk() const { return base_.disk(); }
    D88Image& image() { return base_.image(); }
    FatImageSectors& sectors() { return *sectors_; }
    fatfs::Volume& volume() { return volume_; }

private:
    FileSession base_;
    std::optional<FatImageSectors> sectors_;  // once the disk is selected
    fatfs::Volume volume_;
};

// Splits a typed path at '/' into names in Shift_JIS and UTF-8; false, with
// the refusal printed, when it has a character Shift_JIS lacks.
bool fatPathParts(const char* typed, std::vector<fatfs::PathPart>& parts);

// A name stored in Shift_JIS for the console: characters in the console's
// character set, and every byte that is no character as \xNN.
std::string fatNameToConsole(const std::string& shiftJis);

// Prints the problem as check reports it, to the stream.
void printFatProblem(std::FILE* stream, const fatfs::Problem& problem);

// Prints why a file cannot be read whole; false when it can (nothing
// printed, the bytes read when asked for).
bool reportUnreadableFatFile(const fatfs::Volume& volume, const fatfs::Entry& entry, const std::string& path,
                             std::vector<std::uint8_t>* bytes);
