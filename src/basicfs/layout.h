// The layouts of the NEC disk-BASIC file system, one row per disk geometry,
// and where a cluster's sectors are.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "basicfs/sector_store.h"

namespace basicfs {

// Which BASIC family a disk belongs to: it decides how a machine file's end
// address is stored and whether a fresh disk reserves cluster 0.
enum class Family {
    N88,  // N-BASIC, N80, N88-BASIC, N88-BASIC(86): end address inclusive
    N66,  // N60/N66, N66-SR: end address exclusive (end + 1)
};

// How a layout's family is known.
enum class FamilyRule {
    AlwaysN88,
    AlwaysN66,
    // The 1D layout is shared: an existing disk that does not reserve
    // cluster 0 is an N66 disk; a fresh one is N66 when 40 cylinders are
    // imaged.
    ByClusterZero,
};

struct Layout {
    const char* name;
    int cylinders;
    int heads;
    int sectorsPerTrack;
    bool fmFirstTrack;  // track C0/H0 holds 128-byte sectors (size code 0)
    int systemCylinder;
    int systemHead;
    int directorySectors;  // records 1 to this; the ID sector and the three FAT copies follow
    int sectorsPerCluster;
    int clusters;
    int freshLeadingReserved;  // clusters from 0 a fresh N88 disk marks reserved
    FamilyRule familyRule;

    int clustersPerTrack() const { return sectorsPerTrack / sectorsPerCluster; }
    int systemTrack() const { return systemCylinder * heads + systemHead; }
    int idRecord() const { return directorySectors + 1; }
    int fatRecord(int copy) const { return directorySectors + 2 + copy; }
    int directoryEntries() const { return directorySectors * 16; }
    SectorPlace systemSector(int record) const { return {systemCylinder, systemHead, record}; }
    // The sector `index` (from 0) of a cluster.
    SectorPlace clusterSector(int cluster, int index) const;
    bool isSystemCluster(int cluster) const;
    // Free clusters are taken in this order: the clusters of the track
    // nearest the system track first, the track below before the one above.
    std::vector<int> allocationOrder() const;
};

inline constexpr int kFatCopies = 3;
inline constexpr std::size_t kEntryLength = 16;

// FAT codes.
inline constexpr std::uint8_t kFatFree = 0xFF;
inline constexpr std::uint8_t kFatReserved = 0xFE;
inline constexpr std::uint8_t kFatBad = 0xFD;
inline constexpr std::uint8_t kFatLast = 0xC0;  // + sectors used of the last cluster

std::span<const Layout> layouts();

// The first layout whose shape the disk's tracks have (on at least the
// layout's cylinders), or null.
const Layout* layoutForGeometry(SectorStore& store);

// Whether the disk holds the file system on that layout: its first FAT copy
// marks the system clusters reserved, and cluster 0 reserved, free or in a
// file's chain.
bool holdsFileSystem(SectorStore& store, const Layout& layout);

// Which file system a disk holds. There is one kind so far.
enum class FileSystemKind { None, DiskBasic };

struct Detection {
    FileSystemKind kind = FileSystemKind::None;
    const Layout* layout = nullptr;
};

Detection detectFileSystem(SectorStore& store);

// The number of cylinders whose track C/H0 is imaged, up to 84.
int imagedCylinders(SectorStore& store);

}  // namespace basicfs
