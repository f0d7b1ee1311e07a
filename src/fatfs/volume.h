// A FAT12 file system on a disk: the FAT (its first copy, kept in memory and
// written into every copy by flush()), directories read and written whole,
// paths, the files' cluster chains and the changes (new files and
// directories, removal, renaming, moving, attributes). Directory and data
// sectors go to the store as they change; the store keeps them until the
// caller commits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fatfs/disk_sectors.h"
#include "fatfs/layout.h"
#include "fatfs/short_name.h"

namespace fatfs {

inline constexpr std::uint8_t kAttributeReadOnly = 0x01;
inline constexpr std::uint8_t kAttributeHidden = 0x02;
inline constexpr std::uint8_t kAttributeSystem = 0x04;
inline constexpr std::uint8_t kAttributeVolumeLabel = 0x08;
inline constexpr std::uint8_t kAttributeDirectory = 0x10;
inline constexpr std::uint8_t kAttributeArchive = 0x20;
inline constexpr std::uint8_t kAttributeLongName = 0x0F;
inline constexpr std::size_t kEntryLength = 32;

// One short entry of a directory with the long name its pieces give.
struct Entry {
    std::size_t slot = 0;       // the short entry's index in its directory
    std::size_t firstSlot = 0;  // its first long-name piece's, or `slot`
    std::array<std::uint8_t, kEntryLength> raw{};
    std::string longName;  // UTF-8; empty when none is stored

    bool deleted() const { return raw[0] == 0xE5; }
    std::uint8_t attribute() const { return raw[11]; }
    bool isDirectory() const { return (attribute() & kAttributeDirectory) != 0; }
    bool isVolumeLabel() const { return (attribute() & kAttributeVolumeLabel) != 0; }
    // "." or "..", the links every subdirectory begins with.
    bool isDotEntry() const { return raw[0] == '.'; }
    int firstCluster() const { return raw[26] | (raw[27] << 8); }
    std::uint32_t size() const {
        return static_cast<std::uint32_t>(raw[28]) | (static_cast<std::uint32_t>(raw[29]) << 8) |
               (static_cast<std::uint32_t>(raw[30]) << 16) | (static_cast<std::uint32_t>(raw[31]) << 24);
    }
    int time() const { return raw[22] | (raw[23] << 8); }
    int date() const { return raw[24] | (raw[25] << 8); }
    // The 8.3 name as shown (Shift_JIS), lower case as byte 12 says.
    std::string name() const { return shownShortName(raw.data()); }
};

// A directory's entries as stored, and the sectors that hold them.
struct Directory {
    int firstCluster = 0;  // 0 for the root directory
    std::vector<int> sectors;
    std::vector<std::uint8_t> bytes;

    std::size_t slots() const { return bytes.size() / kEntryLength; }
    const std::uint8_t* slot(std::size_t index) const { return bytes.data() + index * kEntryLength; }
    std::uint8_t* slot(std::size_t index) { return bytes.data() + index * kEntryLength; }
};

enum class ChainProblem {
    None,
    FirstOutOfRange,  // the entry's first cluster is not a data cluster
    OutOfRange,       // a link to no data cluster
    Unterminated,     // the chain reaches a free or bad cluster
    Loop,             // the chain comes back to a cluster it has passed
};

struct Chain {
    std::vector<int> clusters;  // as far as it could be followed
    ChainProblem problem = ChainProblem::None;
    int problemCluster = -1;  // the cluster whose entry shows the problem
    int value = 0;            // that entry (the first cluster for FirstOutOfRange)

    bool sound() const { return problem == ChainProblem::None; }
};

struct SectorFault {
    SectorState state = SectorState::Present;
    SectorPlace place;
};

// One typed path element, in the two forms a name is matched in.
struct PathPart {
    std::string shiftJis;  // against the 8.3 name
    std::string utf8;      // against the long name
};

enum class ChangeOutcome {
    Done,
    DiskFull,
    DirectoryFull,  // the root directory has no free entry
    WriteFailed,    // a sector the change writes is not on the disk
};

struct DosStamp {
    int date = 0;
    int time = 0;
};

class Volume {
public:
    // Reads the FAT copies. False when the first copy cannot be read whole.
    bool load(DiskSectors& disk, const Layout& layout);

    const Layout& layout() const { return layout_; }
    int highestCluster() const { return layout_.clusterCount() + 1; }
    int fat(int cluster) const;
    const std::vector<std::uint8_t>& fatCopy(int copy) const { return fats_[static_cast<std::size_t>(copy)]; }
    // The system sectors (boot, FAT copies, root directory) that cannot be read.
    const std::vector<SectorFault>& systemFaults() const { return systemFaults_; }
    int freeClusters() const;

    // Follows a chain from `first`, at most as many steps as there are
    // clusters.
    Chain chain(int first) const;

    // Reads the root directory (firstCluster 0) or a subdirectory (as far
    // as its chain goes); false, with the fault, when a sector is missing.
    bool readDirectory(int firstCluster, Directory& directory, SectorFault& fault) const;
    // The live and deleted short entries up to the end mark, with their
    // long names; volume labels included.
    std::vector<Entry> entries(const Directory& directory) const;
    // Writes every sector of the directory.
    bool writeDirectory(const Directory& directory);

    // Reads a file's bytes (its size, from a sound chain that holds it).
    bool readFile(const Entry& entry, const Chain& chain, std::vector<std::uint8_t>& bytes,
                  SectorFault& fault) const;
    bool sectorsReadable(const Chain& chain, SectorFault& fault) const;

    // Finds the live entry of that name in the directory (volume labels
    // never); false when there is none.
    bool find(const Directory& directory, const PathPart& part, Entry& found) const;

    // Adds a file with the bytes in the directory's first free slot (a
    // subdirectory grows by a cluster when it has none).
    ChangeOutcome addFile(Directory& directory, const ShortName& name, const std::vector<std::uint8_t>& bytes,
                          DosStamp stamp);
    ChangeOutcome makeDirectory(Directory& parent, const ShortName& name, DosStamp stamp);
    // Marks the entry and its long-name pieces deleted and frees its chain
    // (as far as it is sound); writes the directory.
    bool removeEntry(Directory& directory, const Entry& entry);
    // Gives the entry a new 8.3 name in its directory; its long-name pieces
    // are deleted, since they no longer name it.
    bool renameEntry(Directory& directory, const Entry& entry, const ShortName& name);
    // Moves the entry (and its long-name pieces) into another directory
    // (never its own); a moved directory's ".." follows it.
    ChangeOutcome moveEntry(Directory& from, const Entry& entry, Directory& to);
    bool setAttribute(Directory& directory, const Entry& entry, std::uint8_t attribute);

    // Writes the first FAT copy into every copy.
    bool flush();

private:
    bool readSector(int sector, std::uint8_t* bytes, SectorFault& fault) const;
    bool writeSector(int sector, const std::uint8_t* bytes);
    // Adds a zeroed cluster to a subdirectory; the root does not grow.
    ChangeOutcome growDirectory(Directory& directory);
    // The first free slot, growing a subdirectory when it has none.
    ChangeOutcome freeSlot(Directory& directory, std::size_t& slot);
    // Takes `count` free clusters, linked into a chain (none for 0).
    bool allocate(int count, std::vector<int>& clusters);
    bool zeroCluster(int cluster);
    void freeChain(int first);

    DiskSectors* disk_ = nullptr;
    Layout layout_;
    std::vector<std::vector<std::uint8_t>> fats_;
    std::vector<SectorFault> systemFaults_;
};

// Writes an empty file system on the row: the boot sector (a jump, our OEM
// name, the BPB, 0x55AA), the FAT copies and the root directory. False
// when one of those sectors is not on the disk.
bool makeFileSystem(DiskSectors& disk, const Layout& layout);

}  // namespace fatfs
