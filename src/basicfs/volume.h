// A NEC disk-BASIC file system on a disk: its directory, ID sector and FAT
// held in memory, the files' cluster chains, and the changes (new files,
// removal, renaming, attributes, a fresh file system). Nothing is written
// until flush(), which writes the system track: every directory sector, the
// ID sector and all three FAT copies from the first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "basicfs/directory_entry.h"
#include "basicfs/layout.h"
#include "basicfs/sector_store.h"

namespace basicfs {

// What stops a chain from being followed to its end.
enum class ChainProblem {
    None,
    FirstClusterFree,  // the entry's first cluster is marked free, reserved or bad
    OutOfRange,        // a link beyond the clusters, or a last-cluster code beyond the cluster's sectors
    Unterminated,      // the chain reaches a cluster marked free, reserved or bad
    Loop,              // the chain comes back to a cluster it has passed
};

struct Chain {
    std::vector<int> clusters;  // as far as it could be followed
    int lastSectors = 0;        // sectors used of the last cluster
    ChainProblem problem = ChainProblem::None;
    int problemCluster = -1;  // the cluster whose FAT byte shows the problem
    std::uint8_t problemValue = 0;

    bool sound() const { return problem == ChainProblem::None; }
};

// Why a file's sectors could not all be read.
struct SectorFault {
    SectorState state = SectorState::Present;
    SectorPlace place;
};

enum class ChangeOutcome {
    Done,
    DiskFull,
    DirectoryFull,
    WriteFailed,  // a sector the change writes is not on the disk
};

class Volume {
public:
    // Reads the system track of a disk holding the file system on `layout`.
    // False when the first FAT copy cannot be read.
    bool load(SectorStore& store, const Layout& layout);

    const Layout& layout() const { return *layout_; }
    Family family() const;

    // The entries up to the end mark (or a missing directory sector), killed
    // ones included, in directory order.
    const std::vector<DirectoryEntry>& entries() const { return entries_; }
    // The first live entry of that name (disk text), or null.
    const DirectoryEntry* find(std::string_view name) const;

    // The first FAT copy's byte for a cluster.
    std::uint8_t fat(int cluster) const { return fats_[0][static_cast<std::size_t>(cluster)]; }
    const SectorBytes& fatCopy(int copy) const { return fats_[static_cast<std::size_t>(copy)]; }
    SectorState fatCopyState(int copy) const { return fatStates_[static_cast<std::size_t>(copy)]; }
    // Directory sectors that could not be read (records), and the ID sector.
    const std::vector<SectorFault>& directoryFaults() const { return directoryFaults_; }
    SectorState idState() const { return idState_; }
    const SectorBytes& idSector() const { return id_; }

    int freeClusters() const;

    // Follows a chain from `first`, at most as many steps as there are
    // clusters.
    Chain chain(int first) const;
    int sectorCount(const Chain& chain) const;

    // Reads a file's whole sectors. False, with the fault, when one is
    // missing or of another size; the chain must be sound.
    bool readSectors(SectorStore& store, const Chain& chain, std::vector<std::uint8_t>& bytes,
                     SectorFault& fault) const;
    // Checks that every sector of the chain can be read, without keeping them.
    bool sectorsReadable(SectorStore& store, const Chain& chain, SectorFault& fault) const;

    // Adds a file (or replaces the live entry `replacing`, which keeps its
    // slot) with the bytes as they are stored, padded with 0x00 to a whole
    // sector. Data sectors go to the store at once; the system track waits
    // for flush().
    ChangeOutcome addFile(SectorStore& store, std::string_view name, std::uint8_t attribute,
                          const std::vector<std::uint8_t>& bytes, const DirectoryEntry* replacing);
    // Kills the entry and frees its chain (as far as it is sound).
    void removeFile(const DirectoryEntry& entry);
    void rename(const DirectoryEntry& entry, std::string_view name);
    void setAttribute(const DirectoryEntry& entry, std::uint8_t attribute);
    void setDiskAttribute(std::uint8_t attribute) { id_[0] = attribute; }

    // Writes the system track: every directory sector, the ID sector and
    // the first FAT copy into all three. False when one of them is missing.
    bool flush(SectorStore& store) const;

private:
    void readDirectory(SectorStore& store);
    // Lists the entries again from the directory sectors after a change.
    void reparse();
    void storeEntry(const DirectoryEntry& entry);
    void freeChain(int first);

    const Layout* layout_ = nullptr;
    std::vector<SectorBytes> directory_;
    std::vector<DirectoryEntry> entries_;
    std::vector<SectorFault> directoryFaults_;
    SectorBytes id_{};
    SectorState idState_ = SectorState::Present;
    std::array<SectorBytes, kFatCopies> fats_{};
    std::array<SectorState, kFatCopies> fatStates_{};
};

// Writes an empty file system for the layout: directory sectors all 0xFF,
// the ID sector all 0x00, and three FAT copies of 0xFF with the system
// clusters (and the family's leading clusters) reserved. False when a
// system-track sector is missing.
bool makeFileSystem(SectorStore& store, const Layout& layout, Family family);

// The family a fresh file system on this disk belongs to.
Family freshFamily(SectorStore& store, const Layout& layout);

}  // namespace basicfs
