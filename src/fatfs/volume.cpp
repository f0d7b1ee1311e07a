/*
 * Reads and changes a FAT12 volume through DiskSectors. load reads the boot sector, every FAT copy
 * and the root sectors, keeps the FAT copies in memory and records the sectors that could not be
 * read. After that, every lookup, chain walk and allocation uses copy 0 only. readDirectory
 * gathers a directory's sectors and bytes, entries parses them into short entries with their long
 * names, and find looks names up among them. The change methods write data and directory sectors
 * at once, but their FAT changes stay in copy 0 until flush writes it over every copy.
 */
#include "fatfs/volume.h"

#include <algorithm>
#include <cstring>

#include "fatfs/fat_table.h"

namespace fatfs {

namespace {

constexpr std::uint8_t kDeletedMark = 0xE5;
constexpr std::uint8_t kEndMark = 0x00;
constexpr std::uint8_t kLastPieceBit = 0x40;
constexpr std::size_t kPieceUnits = 13;
// These are the byte offsets, within a long-name slot, of its thirteen UTF-16 units. entries reads
// unit u from this offset and the byte after it, low byte first.
constexpr std::size_t kPieceUnitOffsets[kPieceUnits] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
// Twenty pieces of thirteen units give 260 units, enough for 255 characters and the 0x0000 after
// them. A last piece whose sequence number is above 20 does not start a name.
constexpr std::size_t kMostLongNamePieces = 20;  // 255 characters
// 65,536 entries of 32 bytes come to 2 MiB. With 512-byte sectors, readDirectory reads at most
// 4,096 sectors of a subdirectory.
constexpr std::size_t kMostDirectoryBytes = 65536 * kEntryLength;

bool isLongNamePiece(const std::uint8_t* slot) { return slot[11] == kAttributeLongName; }

// Encodes one code point in one to four UTF-8 bytes, chosen by its size. The callers give at most
// 0x10FFFF, the largest value a surrogate pair makes.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// UTF-16 units up to a 0x0000 as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(const std::vector<std::uint16_t>& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size() && units[i] != 0; ++i) {
        const std::uint32_t unit = units[i];
        // A high surrogate followed by a low one makes one code point. For example, D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit < 0xE000) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

// Folds only A-Z to a-z, so every byte of a non-ASCII UTF-8 character must match exactly. Strings
// of different byte lengths never match.
bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

void store16(std::uint8_t* at, int value) {
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void store32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
    }
}

// Writes a whole 32-byte entry. It is zeroed first, so bytes 13, 20 and 21, which are not set
// here, end up 0. One stamp serves as the creation, last access and written time.
void fillEntry(std::uint8_t* slot, const ShortName& name, std::uint8_t attribute, int cluster, std::uint32_t size,
               DosStamp stamp) {
    std::memset(slot, 0, kEntryLength);
    std::copy(name.stored.begin(), name.stored.end(), slot);
    slot[11] = attribute;
    slot[12] = name.caseBits;
    store16(slot + 14, stamp.time);  // created
    store16(slot + 16, stamp.date);
    store16(slot + 18, stamp.date);  // last access
    store16(slot + 22, stamp.time);  // written
    store16(slot + 24, stamp.date);
    store16(slot + 26, cluster);
    store32(slot + 28, size);
}

// Changes only the first-cluster field at byte 26. moveEntry uses it to repoint a moved
// directory's '..' entry.
void setCluster(std::uint8_t* slot, int cluster) { store16(slot + 26, cluster); }

}  // namespace

// The buffer must hold bytesPerSector bytes. On any state other than Present, the state and place
// go into fault and the result is false.
bool Volume::readSector(int sector, std::uint8_t* bytes, SectorFault& fault) const {
    const SectorPlace place = layout_.place(sector);
    const auto length = static_cast<std::size_t>(layout_.bpb.bytesPerSector);
    const SectorState state = disk_->read(place, std::span<std::uint8_t>(bytes, length));
    if (state != SectorState::Present) {
        fault = {state, place};
        return false;
    }
    return true;
}

// Returns the store's answer as is. The callers pass a false up as WriteFailed or false, with the
// sectors written before it left in place.
bool Volume::writeSector(int sector, const std::uint8_t* bytes) {
    const auto length = static_cast<std::size_t>(layout_.bpb.bytesPerSector);
    return disk_->write(layout_.place(sector), std::span<const std::uint8_t>(bytes, length));
}

// Must be called before any other method, because it sets the disk and layout they all use.
// Unreadable sectors do not stop it: each is added to systemFaults_ and the load goes on.
bool Volume::load(DiskSectors& disk, const Layout& layout) {
    disk_ = &disk;
    layout_ = layout;
    systemFaults_.clear();
    const auto sectorLength = static_cast<std::size_t>(layout_.bpb.bytesPerSector);
    const auto fatLength = static_cast<std::size_t>(layout_.bpb.sectorsPerFat) * sectorLength;
    std::vector<std::uint8_t> boot(sectorLength);
    SectorFault fault;
    if (!readSector(0, boot.data(), fault)) {
        systemFaults_.push_back(fault);
    }
    fats_.assign(static_cast<std::size_t>(layout_.bpb.fatCount), std::vector<std::uint8_t>(fatLength, 0));
    bool firstWhole = true;
    for (int copy = 0; copy < layout_.bpb.fatCount; ++copy) {
        for (int i = 0; i < layout_.bpb.sectorsPerFat; ++i) {
            const int sector = layout_.fatStart() + copy * layout_.bpb.sectorsPerFat + i;
            if (!readSector(sector, fats_[static_cast<std::size_t>(copy)].data() + static_cast<std::size_t>(i) * sectorLength,
                            fault)) {
                systemFaults_.push_back(fault);
                // The result turns false only when a sector of copy 0 is missing, since copy 0 is
                // the one every lookup uses. Missing sectors of the other copies are only
                // recorded.
                firstWhole = firstWhole && copy != 0;
            }
        }
    }
    std::vector<std::uint8_t> rootSector(sectorLength);
    // The root sectors are read only to record the missing ones. Their bytes are dropped, and
    // readDirectory reads them again.
    for (int i = 0; i < layout_.rootSectors(); ++i) {
        if (!readSector(layout_.rootStart() + i, rootSector.data(), fault)) {
            systemFaults_.push_back(fault);
        }
    }
    return firstWhole;
}

int Volume::fat(int cluster) const { return fatEntry(fats_[0], cluster); }

// Counts entries equal to 0 from cluster 2 to highestCluster. Bad and end codes count as used.
int Volume::freeClusters() const {
    int count = 0;
    for (int cluster = kFirstDataCluster; cluster <= highestCluster(); ++cluster) {
        count += fat(cluster) == kFreeCluster ? 1 : 0;
    }
    return count;
}

// Follows the chain from first in copy 0 until an end code (0xFF8-0xFFF) or a problem. The
// clusters passed before a problem stay in clusters, so readDirectory and freeChain still get the
// part that could be followed. For example, with 5→6 and 6→0xFFF the result is {5, 6} with no
// problem; with 5→6 and 6→5 it is {5, 6} with Loop at cluster 6, value 5.
Chain Volume::chain(int first) const {
    Chain chain;
    if (first < kFirstDataCluster || first > highestCluster()) {
        chain.problem = ChainProblem::FirstOutOfRange;
        chain.value = first;
        return chain;
    }
    std::vector<bool> passed(static_cast<std::size_t>(highestCluster()) + 1, false);
    int cluster = first;
    // Each step passes a new cluster, so the walk ends within the clusters.
    while (true) {
        const int value = fat(cluster);
        // The cluster whose entry is free or bad is not added to the chain. It is named in
        // problemCluster instead.
        if (value == kFreeCluster || value == kBadCluster) {
            chain.problem = ChainProblem::Unterminated;
            chain.problemCluster = cluster;
            chain.value = value;
            return chain;
        }
        passed[static_cast<std::size_t>(cluster)] = true;
        chain.clusters.push_back(cluster);
        // The cluster is added before the end test, so a single cluster whose entry is 0xFFF gives
        // a chain of one.
        if (value >= kFirstEndCode) {
            return chain;
        }
        // Value 1 and values 0xFF0-0xFF6 land here along with numbers past the last cluster, since
        // they are neither free, bad, an end nor a data cluster.
        if (value < kFirstDataCluster || value > highestCluster()) {
            chain.problem = ChainProblem::OutOfRange;
            chain.problemCluster = cluster;
            chain.value = value;
            return chain;
        }
        // passed marks only this walk's clusters, so running back into any earlier cluster of the
        // chain stops the walk here.
        if (passed[static_cast<std::size_t>(value)]) {
            chain.problem = ChainProblem::Loop;
            chain.problemCluster = cluster;
            chain.value = value;
            return chain;
        }
        cluster = value;
    }
}

// Lists the directory's sectors first and then reads them in order. The root (firstCluster 0) uses
// the fixed root area; a subdirectory uses the clusters its chain reaches. On a failed read the
// result is false, fault is set and sectors is cut to the sectors actually read, so sectors and
// bytes stay in step for writeDirectory.
bool Volume::readDirectory(int firstCluster, Directory& directory, SectorFault& fault) const {
    directory = {};
    directory.firstCluster = firstCluster;
    if (firstCluster == 0) {
        for (int i = 0; i < layout_.rootSectors(); ++i) {
            directory.sectors.push_back(layout_.rootStart() + i);
        }
    } else {
        // A directory holds at most 65,536 entries: sectors past them are not read.
        const std::size_t mostSectors = kMostDirectoryBytes / static_cast<std::size_t>(layout_.bpb.bytesPerSector);
        for (const int cluster : chain(firstCluster).clusters) {
            for (int i = 0; i < layout_.bpb.sectorsPerCluster && directory.sectors.size() < mostSectors; ++i) {
                directory.sectors.push_back(layout_.clusterSector(cluster) + i);
            }
        }
    }
    // The bytes grow as sectors are read, so a chain of sectors that are not
    // there takes no memory.
    const auto sectorLength = static_cast<std::size_t>(layout_.bpb.bytesPerSector);
    std::vector<std::uint8_t> sector(sectorLength);
    bool whole = true;
    for (const int number : directory.sectors) {
        if (!readSector(number, sector.data(), fault)) {
            whole = false;
            break;
        }
        directory.bytes.insert(directory.bytes.end(), sector.begin(), sector.end());
    }
    if (!whole) {
        directory.sectors.resize(directory.bytes.size() / sectorLength);
    }
    // For example, 100 root entries on 512-byte sectors span 7 sectors, 3,584 bytes, which are cut
    // to 3,200 bytes.
    if (firstCluster == 0) {
        // The root holds rootEntries entries, even when they end inside a sector.
        directory.bytes.resize(std::min(directory.bytes.size(),
                                        static_cast<std::size_t>(layout_.bpb.rootEntries) * kEntryLength));
    }
    return whole;
}

// Walks the slots up to the first one starting with 0x00 and returns every short entry, deleted
// and dot entries included. Long-name pieces come before their short entry: a piece with bit 0x40
// starts a name, and its sequence number is the count of pieces. The pieces after it must count
// down by one and carry the same checksum. For example, a 20-character name has pieces 0x42 and
// then 0x01: 0x42 & 0x1F = 2 sets aside 26 units and fills units 13-25, then 0x01 fills units
// 0-12.
std::vector<Entry> Volume::entries(const Directory& directory) const {
    std::vector<Entry> found;
    std::vector<std::uint16_t> units;
    std::size_t pieceStart = 0;
    int expected = 0;  // the sequence number the next piece must have; 0 when none is pending
    std::uint8_t checksum = 0;
    for (std::size_t index = 0; index < directory.slots(); ++index) {
        const std::uint8_t* slot = directory.slot(index);
        if (slot[0] == kEndMark) {
            break;
        }
        if (isLongNamePiece(slot)) {
            const int sequence = slot[0] & 0x1F;
            // A deleted piece drops any name in progress. This test comes before the last-piece
            // test because 0xE5 also has bit 0x40 set.
            if (slot[0] == kDeletedMark) {
                expected = 0;
            } else if ((slot[0] & kLastPieceBit) != 0 && sequence >= 1 &&
                       static_cast<std::size_t>(sequence) <= kMostLongNamePieces) {
                units.assign(static_cast<std::size_t>(sequence) * kPieceUnits, 0xFFFF);
                pieceStart = index;
                checksum = slot[13];
                expected = sequence;
            } else if (expected == 0 || sequence != expected || slot[13] != checksum) {
                expected = 0;
                continue;
            }
            if (expected > 0) {
                const std::size_t base = static_cast<std::size_t>(expected - 1) * kPieceUnits;
                for (std::size_t u = 0; u < kPieceUnits; ++u) {
                    units[base + u] = static_cast<std::uint16_t>(slot[kPieceUnitOffsets[u]] |
                                                                 (slot[kPieceUnitOffsets[u] + 1] << 8));
                }
                --expected;
                if (expected == 0) {
                    expected = -1;  // complete: the short entry comes next
                }
            }
            continue;
        }
        Entry entry;
        entry.slot = index;
        entry.firstSlot = index;
        std::copy(slot, slot + kEntryLength, entry.raw.begin());
        // The long name is kept only when the whole set arrived, the entry is not deleted and its
        // checksum matches. Otherwise firstSlot stays at the short entry, so removal and moves
        // leave such pieces where they are.
        if (expected == -1 && slot[0] != kDeletedMark && shortNameChecksum(slot) == checksum) {
            entry.firstSlot = pieceStart;
            entry.longName = utf16ToUtf8(units);
        }
        expected = 0;
        found.push_back(entry);
    }
    return found;
}

// Writes each listed sector back from the bytes at the same offset, so sectors and bytes must
// correspond as the directory methods keep them. It stops at the first failed read or write, and
// the sectors before that one stay written.
bool Volume::writeDirectory(const Directory& directory) {
    const auto sectorLength = static_cast<std::size_t>(layout_.bpb.bytesPerSector);
    std::vector<std::uint8_t> sector(sectorLength);
    for (std::size_t i = 0; i < directory.sectors.size(); ++i) {
        // The root's last sector may hold bytes past its entries: keep them.
        const std::size_t from = i * sectorLength;
        // For example, with 3,200 root bytes over 7 sectors of 512, sector 6 starts at byte 3,072.
        // Its first 128 bytes come from the directory and the other 384 from the sector as read.
        const std::size_t length = std::min(sectorLength, directory.bytes.size() - std::min(directory.bytes.size(), from));
        if (length < sectorLength) {
            SectorFault fault;
            if (!readSector(directory.sectors[i], sector.data(), fault)) {
                return false;
            }
        }
        std::copy(directory.bytes.begin() + static_cast<std::ptrdiff_t>(from),
                  directory.bytes.begin() + static_cast<std::ptrdiff_t>(from + length), sector.begin());
        if (!writeSector(directory.sectors[i], sector.data())) {
            return false;
        }
    }
    return true;
}

// Reads every sector of the chain's clusters only to learn whether each is there. fault names the
// first one that is not.
bool Volume::sectorsReadable(const Chain& chain, SectorFault& fault) const {
    std::vector<std::uint8_t> sector(static_cast<std::size_t>(layout_.bpb.bytesPerSector));
    for (const int cluster : chain.clusters) {
        for (int i = 0; i < layout_.bpb.sectorsPerCluster; ++i) {
            if (!readSector(layout_.clusterSector(cluster) + i, sector.data(), fault)) {
                return false;
            }
        }
    }
    return true;
}

// Reads the chain's sectors in order until entry.size() bytes are gathered, taking only the bytes
// still needed from the last sector. For example, size 1,500 with two 512-byte sectors per cluster
// reads 512, 512 and then 476 bytes. If the chain runs out first, the result is still true, with
// fewer bytes than the size.
bool Volume::readFile(const Entry& entry, const Chain& chain, std::vector<std::uint8_t>& bytes,
                      SectorFault& fault) const {
    const auto sectorLength = static_cast<std::size_t>(layout_.bpb.bytesPerSector);
    const std::size_t size = entry.size();
    std::vector<std::uint8_t> sector(sectorLength);
    bytes.clear();
    // The bytes grow as sectors are read: a size no sector holds takes no memory.
    for (const int cluster : chain.clusters) {
        for (int i = 0; i < layout_.bpb.sectorsPerCluster && bytes.size() < size; ++i) {
            if (!readSector(layout_.clusterSector(cluster) + i, sector.data(), fault)) {
                return false;
            }
            bytes.insert(bytes.end(), sector.begin(),
                         sector.begin() + static_cast<std::ptrdiff_t>(std::min(sectorLength, size - bytes.size())));
        }
    }
    return true;
}

// Returns the first match in slot order. '.' and '..' match only dot entries. Other parts match
// the stored 8.3 bytes when the part can be one, or the long name regardless of ASCII case.
// Deleted entries and volume labels never match.
bool Volume::find(const Directory& directory, const PathPart& part, Entry& found) const {
    ShortName wanted;
    const bool hasShort = makeShortName(part.shiftJis, wanted);
    for (const Entry& entry : entries(directory)) {
        if (entry.deleted() || entry.isVolumeLabel()) {
            continue;
        }
        const bool dotMatch = (part.shiftJis == "." || part.shiftJis == "..") && entry.isDotEntry() &&
                              entry.name() == part.shiftJis;
        if (dotMatch || (hasShort && sameShortName(entry.raw.data(), wanted)) ||
            (!entry.longName.empty() && sameIgnoringAsciiCase(entry.longName, part.utf8))) {
            found = entry;
            return true;
        }
    }
    return false;
}

// Takes the lowest-numbered free clusters and links them in copy 0 in that order, ending the last
// with 0xFFF. If too few are free it returns false and leaves the FAT unchanged. A count of 0
// gives an empty list and true.
bool Volume::allocate(int count, std::vector<int>& clusters) {
    clusters.clear();
    for (int cluster = kFirstDataCluster; cluster <= highestCluster() && static_cast<int>(clusters.size()) < count;
         ++cluster) {
        if (fat(cluster) == kFreeCluster) {
            clusters.push_back(cluster);
        }
    }
    if (static_cast<int>(clusters.size()) < count) {
        return false;
    }
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        setFatEntry(fats_[0], clusters[i], i + 1 < clusters.size() ? clusters[i + 1] : kEndOfChain);
    }
    return true;
}

// Writes zero sectors over the cluster on the disk straight away, unlike the FAT changes, which
// wait for flush.
bool Volume::zeroCluster(int cluster) {
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(layout_.bpb.bytesPerSector), 0);
    for (int i = 0; i < layout_.bpb.sectorsPerCluster; ++i) {
        if (!writeSector(layout_.clusterSector(cluster) + i, zeros.data())) {
            return false;
        }
    }
    return true;
}

// Frees, in copy 0, only the clusters the chain reaches before its end or a problem. A first
// cluster out of range frees nothing.
void Volume::freeChain(int first) {
    const Chain links = chain(first);
    for (const int cluster : links.clusters) {
        setFatEntry(fats_[0], cluster, kFreeCluster);
    }
}

// Adds one zeroed cluster to the end of a subdirectory's chain, and to its sectors and bytes in
// memory. The root's area is fixed, so it returns DirectoryFull. A chain that is empty or not
// sound gets DiskFull, as does a disk with no free cluster.
ChangeOutcome Volume::growDirectory(Directory& directory) {
    if (directory.firstCluster == 0) {
        return ChangeOutcome::DirectoryFull;
    }
    const Chain links = chain(directory.firstCluster);
    std::vector<int> added;
    if (!links.sound() || links.clusters.empty() || !allocate(1, added)) {
        return ChangeOutcome::DiskFull;
    }
    // allocate has already given the new cluster the end code, so linking the old last cluster to
    // it completes the chain.
    setFatEntry(fats_[0], links.clusters.back(), added[0]);
    // Zeroing on the disk makes every slot of the new cluster read as a 0x00 end mark before the
    // directory uses it.
    if (!zeroCluster(added[0])) {
        return ChangeOutcome::WriteFailed;
    }
    for (int i = 0; i < layout_.bpb.sectorsPerCluster; ++i) {
        directory.sectors.push_back(layout_.clusterSector(added[0]) + i);
    }
    directory.bytes.resize(directory.bytes.size() + static_cast<std::size_t>(layout_.clusterBytes()), 0);
    return ChangeOutcome::Done;
}

// Returns the first slot that is unused (0x00) or deleted (0xE5). With none, slot is set to the
// old slot count, which after growDirectory is the first slot of the new cluster.
ChangeOutcome Volume::freeSlot(Directory& directory, std::size_t& slot) {
    for (std::size_t index = 0; index < directory.slots(); ++index) {
        const std::uint8_t first = directory.slot(index)[0];
        if (first == kEndMark || first == kDeletedMark) {
            slot = index;
            return ChangeOutcome::Done;
        }
    }
    slot = directory.slots();
    return growDirectory(directory);
}

// Checks the free count, finds a slot, allocates and writes the data sectors, then fills the entry
// and writes the directory. The data goes out before the entry, so the entry never names unwritten
// sectors, while the FAT links wait for flush. For example, 1,500 bytes with 1,024-byte clusters
// need 2 clusters, and the last 548 bytes are zeros. An empty file takes no cluster and gets first
// cluster 0.
ChangeOutcome Volume::addFile(Directory& directory, const ShortName& name, const std::vector<std::uint8_t>& bytes,
                              DosStamp stamp) {
    const std::size_t clusterBytes = static_cast<std::size_t>(layout_.clusterBytes());
    const auto needed = static_cast<int>((bytes.size() + clusterBytes - 1) / clusterBytes);
    // This count does not include a cluster that freeSlot may take to grow the directory, which is
    // why allocate below can still report DiskFull.
    if (needed > freeClusters()) {
        return ChangeOutcome::DiskFull;
    }
    std::size_t slot = 0;
    if (const ChangeOutcome outcome = freeSlot(directory, slot); outcome != ChangeOutcome::Done) {
        return outcome;
    }
    std::vector<int> clusters;
    if (!allocate(needed, clusters)) {
        return ChangeOutcome::DiskFull;
    }
    const auto sectorLength = static_cast<std::size_t>(layout_.bpb.bytesPerSector);
    std::vector<std::uint8_t> sector(sectorLength);
    std::size_t at = 0;
    for (const int cluster : clusters) {
        for (int i = 0; i < layout_.bpb.sectorsPerCluster; ++i, at += sectorLength) {
            std::fill(sector.begin(), sector.end(), 0);
            if (at < bytes.size()) {
                std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), std::min(sectorLength, bytes.size() - at),
                            sector.begin());
            }
            if (!writeSector(layout_.clusterSector(cluster) + i, sector.data())) {
                return ChangeOutcome::WriteFailed;
            }
        }
    }
    // The entry gets the archive attribute and the size as the 32-bit value the entry stores.
    fillEntry(directory.slot(slot), name, kAttributeArchive, clusters.empty() ? 0 : clusters[0],
              static_cast<std::uint32_t>(bytes.size()), stamp);
    return writeDirectory(directory) ? ChangeOutcome::Done : ChangeOutcome::WriteFailed;
}

// Makes a subdirectory of one zeroed cluster holding '.' (its own cluster) and '..' (the parent's
// first cluster, 0 for the root), then adds its entry to the parent. The new directory is written
// before the parent, so the parent never points at a cluster without its dot entries.
ChangeOutcome Volume::makeDirectory(Directory& parent, const ShortName& name, DosStamp stamp) {
    if (freeClusters() < 1) {
        return ChangeOutcome::DiskFull;
    }
    std::size_t slot = 0;
    if (const ChangeOutcome outcome = freeSlot(parent, slot); outcome != ChangeOutcome::Done) {
        return outcome;
    }
    std::vector<int> clusters;
    if (!allocate(1, clusters)) {
        return ChangeOutcome::DiskFull;
    }
    Directory made;
    made.firstCluster = clusters[0];
    for (int i = 0; i < layout_.bpb.sectorsPerCluster; ++i) {
        made.sectors.push_back(layout_.clusterSector(clusters[0]) + i);
    }
    made.bytes.assign(static_cast<std::size_t>(layout_.clusterBytes()), 0);
    // makeShortName refuses '.' and '..', so their blank-padded stored bytes are set by hand here.
    ShortName dot;
    dot.stored.fill(' ');
    dot.stored[0] = '.';
    fillEntry(made.slot(0), dot, kAttributeDirectory, clusters[0], 0, stamp);
    dot.stored[1] = '.';
    fillEntry(made.slot(1), dot, kAttributeDirectory, parent.firstCluster, 0, stamp);
    fillEntry(parent.slot(slot), name, kAttributeDirectory, clusters[0], 0, stamp);
    return writeDirectory(made) && writeDirectory(parent) ? ChangeOutcome::Done : ChangeOutcome::WriteFailed;
}

// Marks each slot from the first long-name piece to the short entry as deleted, and frees the
// chain in copy 0 until flush. A first cluster of 0, as an empty file has, leaves no chain to
// free.
bool Volume::removeEntry(Directory& directory, const Entry& entry) {
    if (entry.firstCluster() != 0) {
        freeChain(entry.firstCluster());
    }
    for (std::size_t index = entry.firstSlot; index <= entry.slot; ++index) {
        directory.slot(index)[0] = kDeletedMark;
    }
    return writeDirectory(directory);
}

// The old long-name pieces are deleted because their checksum would not match the new stored name.
// The short entry keeps its slot, and of byte 12 only the two case bits change.
bool Volume::renameEntry(Directory& directory, const Entry& entry, const ShortName& name) {
    for (std::size_t index = entry.firstSlot; index < entry.slot; ++index) {
        directory.slot(index)[0] = kDeletedMark;
    }
    std::uint8_t* slot = directory.slot(entry.slot);
    std::copy(name.stored.begin(), name.stored.end(), slot);
    slot[12] = static_cast<std::uint8_t>((slot[12] & ~(kLowerCaseBase | kLowerCaseExtension)) | name.caseBits);
    return writeDirectory(directory);
}

// Moves the entry and its long-name pieces into one run of free slots in the target, so the pieces
// still sit right before the entry and match its checksum. The source slots are then marked
// deleted, and a moved directory's '..' is repointed at the new parent.
ChangeOutcome Volume::moveEntry(Directory& from, const Entry& entry, Directory& to) {
    const std::size_t pieces = entry.slot - entry.firstSlot + 1;
    // A run of free slots for the pieces and the entry, growing a
    // subdirectory by a cluster when it has none long enough.
    std::size_t start = 0;
    std::size_t run = 0;
    // The run restarts at each used slot. A run that reaches the end of the directory continues
    // into the slots growDirectory adds.
    for (std::size_t index = 0; index < to.slots() && run < pieces; ++index) {
        const std::uint8_t first = to.slot(index)[0];
        if (first == kEndMark || first == kDeletedMark) {
            start = run == 0 ? index : start;
            ++run;
        } else {
            run = 0;
        }
    }
    while (run < pieces) {
        const std::size_t before = to.slots();
        if (const ChangeOutcome outcome = growDirectory(to); outcome != ChangeOutcome::Done) {
            return outcome;
        }
        // For example, two pieces and an entry need 3 slots. If only the last slot is free, start
        // stays there, and a cluster of one 512-byte sector adds 16 slots, making the run 17.
        start = run == 0 ? before : start;
        run += to.slots() - before;
    }
    // The slots lie next to each other in the bytes, so one copy moves the pieces and the entry
    // together.
    std::copy(from.slot(entry.firstSlot), from.slot(entry.slot) + kEntryLength, to.slot(start));
    for (std::size_t index = entry.firstSlot; index <= entry.slot; ++index) {
        from.slot(index)[0] = kDeletedMark;
    }
    if (entry.isDirectory() && entry.firstCluster() != 0) {
        Directory moved;
        SectorFault fault;
        if (!readDirectory(entry.firstCluster(), moved, fault)) {
            return ChangeOutcome::WriteFailed;
        }
        // Only a second slot beginning with '..' is taken as the parent link. A directory without
        // it is moved unchanged inside.
        if (moved.slots() > 1 && moved.slot(1)[0] == '.' && moved.slot(1)[1] == '.') {
            setCluster(moved.slot(1), to.firstCluster);
            if (!writeDirectory(moved)) {
                return ChangeOutcome::WriteFailed;
            }
        }
    }
    return writeDirectory(from) && writeDirectory(to) ? ChangeOutcome::Done : ChangeOutcome::WriteFailed;
}

// Replaces the whole attribute byte, so the caller must pass every bit the entry should keep.
bool Volume::setAttribute(Directory& directory, const Entry& entry, std::uint8_t attribute) {
    directory.slot(entry.slot)[11] = attribute;
    return writeDirectory(directory);
}

// Writes copy 0 over every FAT copy on the disk, then makes the in-memory copies equal to it. A
// failed write stops here and leaves the in-memory copies as they were.
bool Volume::flush() {
    const auto sectorLength = static_cast<std::size_t>(layout_.bpb.bytesPerSector);
    for (int copy = 0; copy < layout_.bpb.fatCount; ++copy) {
        for (int i = 0; i < layout_.bpb.sectorsPerFat; ++i) {
            const int sector = layout_.fatStart() + copy * layout_.bpb.sectorsPerFat + i;
            if (!writeSector(sector, fats_[0].data() + static_cast<std::size_t>(i) * sectorLength)) {
                return false;
            }
        }
    }
    for (auto& copy : fats_) {
        copy = fats_[0];
    }
    return true;
}

// Writes an empty file system for the layout. The boot sector gets the BPB, every sector from 1 to
// the data start is zeroed (the rest of the reserved area, each FAT and the root), and the first
// two FAT entries are set in each copy. Writing continues after a failure and the result is false
// if any write failed. Data sectors are not touched, since free FAT entries mark them as unused.
bool makeFileSystem(DiskSectors& disk, const Layout& layout) {
    static constexpr std::uint8_t kJump[] = {0xEB, 0x3C, 0x90};
    static constexpr char kOemName[] = "IMGTOOLS";
    const Bpb& bpb = layout.bpb;
    const auto sectorLength = static_cast<std::size_t>(bpb.bytesPerSector);
    std::vector<std::uint8_t> sector(sectorLength, 0);
    std::copy(std::begin(kJump), std::end(kJump), sector.begin());
    std::copy(kOemName, kOemName + 8, sector.begin() + 3);
    encodeBpb(bpb, sector);
    // The extended BPB: the signature 0x29, no serial number, no label, the type.
    static constexpr char kLabelAndType[] = "NO NAME    FAT12   ";
    // The extended fields follow the BPB: the signature at byte 38, then the 11-byte label and
    // 8-byte type from byte 43. The boot signature sits at bytes 510 and 511.
    sector[38] = 0x29;
    std::copy(kLabelAndType, kLabelAndType + 19, sector.begin() + 43);
    sector[510] = 0x55;
    sector[511] = 0xAA;
    bool written = disk.write(layout.place(0), sector);
    std::fill(sector.begin(), sector.end(), 0);
    for (int i = 1; i < layout.dataStart(); ++i) {
        written = disk.write(layout.place(i), sector) && written;
    }
    // Entry 0 takes the media byte and entry 1 takes 0xFF. These are the three bytes detectLayout
    // checks when the BPB cannot be used.
    sector[0] = static_cast<std::uint8_t>(bpb.media);
    sector[1] = 0xFF;
    sector[2] = 0xFF;
    for (int copy = 0; copy < bpb.fatCount; ++copy) {
        written = disk.write(layout.place(layout.fatStart() + copy * bpb.sectorsPerFat), sector) && written;
    }
    return written;
}

}  // namespace fatfs
