/*
 * Keeps a disk-BASIC file system's system track in memory and edits it there. load() reads the FAT
 * copies, the ID sector and the directory sectors from a SectorStore, and every later change works
 * on those copies. Chains are followed through the first FAT copy alone: a byte below the cluster
 * count links to the next cluster, and a byte from kFatLast up ends the chain and gives the
 * sectors used in its last cluster. addFile writes data sectors to the store at once, while the
 * directory, ID and FAT reach it only through flush(). load() must come first, since it sets
 * layout_, and each directory change ends in reparse(), which rebuilds entries_.
 */
#include "basicfs/volume.h"

#include <algorithm>

namespace basicfs {

namespace {

// Entries never straddle sectors: slot s lies in directory sector s / kEntriesPerSector, at byte
// (s % kEntriesPerSector) * kEntryLength.
constexpr std::size_t kEntriesPerSector = kSectorLength / kEntryLength;
// freshFamily compares the disk's imaged cylinders against this count.
constexpr int kN66FirstCylinders = 40;
// addFile fills an entry's bytes from this offset to its end with kUnusedFill.
constexpr std::size_t kUnusedFieldOffset = 11;
constexpr std::uint8_t kUnusedFill = 0xFF;

// A cluster whose FAT byte is one of these holds no file data, so chain() reports a chain that
// starts at or reaches one.
bool marksNoData(std::uint8_t value) { return value == kFatFree || value == kFatReserved || value == kFatBad; }

}  // namespace

// Only the first FAT copy decides success, because fat() and every change read and write copy 0
// alone; the other copies' states are only kept. The layout is held by pointer, so it must outlive
// the Volume.
bool Volume::load(SectorStore& store, const Layout& layout) {
    layout_ = &layout;
    for (int copy = 0; copy < kFatCopies; ++copy) {
        auto& sector = fats_[static_cast<std::size_t>(copy)];
        fatStates_[static_cast<std::size_t>(copy)] = store.read(layout.systemSector(layout.fatRecord(copy)), sector);
    }
    if (fatStates_[0] != SectorState::Present) {
        return false;
    }
    // An unreadable ID sector does not stop the load; its state is kept in idState_.
    idState_ = store.read(layout.systemSector(layout.idRecord()), id_);
    readDirectory(store);
    return true;
}

// Directory sectors are system records 1 to directorySectors. Listing stops at the first entry
// starting with kNeverUsed or at the first unreadable sector, but every later sector is still read
// into directory_ and every unreadable one is recorded in directoryFaults_.
void Volume::readDirectory(SectorStore& store) {
    directory_.assign(static_cast<std::size_t>(layout_->directorySectors), SectorBytes{});
    directoryFaults_.clear();
    entries_.clear();
    bool ended = false;
    for (int index = 0; index < layout_->directorySectors; ++index) {
        SectorBytes& sector = directory_[static_cast<std::size_t>(index)];
        const SectorPlace place = layout_->systemSector(index + 1);
        const SectorState state = store.read(place, sector);
        if (state != SectorState::Present) {
            // Read as the end of the directory: nothing after it is trusted.
            sector.fill(kNeverUsed);
            // The kNeverUsed fill also makes reparse() stop here and lets addFile see these slots
            // as free.
            directoryFaults_.push_back({state, place});
            ended = true;
        }
        for (std::size_t i = 0; i < kEntriesPerSector && !ended; ++i) {
            DirectoryEntry entry;
            // Slots number entries across sectors: entry i of sector index gets index *
            // kEntriesPerSector + i.
            entry.slot = index * static_cast<int>(kEntriesPerSector) + static_cast<int>(i);
            std::copy_n(sector.begin() + static_cast<std::ptrdiff_t>(i * kEntryLength), kEntryLength,
                        entry.bytes.begin());
            if (entry.bytes[0] == kNeverUsed) {
                ended = true;
            } else {
                entries_.push_back(entry);
            }
        }
    }
}

// Under ByClusterZero the first FAT byte decides: a reserved cluster 0 means N88, anything else
// N66. The final return covers an enum value outside the cases.
Family Volume::family() const {
    switch (layout_->familyRule) {
    case FamilyRule::AlwaysN88:
        return Family::N88;
    case FamilyRule::AlwaysN66:
        return Family::N66;
    case FamilyRule::ByClusterZero:
        return fat(0) == kFatReserved ? Family::N88 : Family::N66;
    }
    return Family::N88;
}

// Killed entries are skipped and the first match in directory order wins. The pointer points into
// entries_, which the next change rebuilds.
const DirectoryEntry* Volume::find(std::string_view name) const {
    for (const DirectoryEntry& entry : entries_) {
        if (!entry.killed() && entry.name() == name) {
            return &entry;
        }
    }
    return nullptr;
}

// Only kFatFree counts; reserved and bad clusters are not free.
int Volume::freeClusters() const {
    int count = 0;
    for (int cluster = 0; cluster < layout_->clusters; ++cluster) {
        count += fat(cluster) == kFatFree ? 1 : 0;
    }
    return count;
}

// Example: with fat(3) == 5 and fat(5) == kFatLast + 2, chain(3) gives clusters {3, 5} and
// lastSectors 2. The visited flags end the walk at a repeat, so it takes at most `clusters` steps.
Chain Volume::chain(int first) const {
    Chain result;
    const int clusters = layout_->clusters;
    // Here problemCluster stays -1 and problemValue holds `first` cut to a byte.
    if (first >= clusters) {
        result.problem = ChainProblem::OutOfRange;
        result.problemValue = static_cast<std::uint8_t>(first);
        return result;
    }
    // The cluster list stays empty for a first cluster with no data.
    if (marksNoData(fat(first))) {
        result.problem = ChainProblem::FirstClusterFree;
        result.problemCluster = first;
        result.problemValue = fat(first);
        return result;
    }
    std::vector<bool> visited(static_cast<std::size_t>(clusters), false);
    int cluster = first;
    // Each step visits a new cluster, so the walk takes at most `clusters` steps.
    while (true) {
        visited[static_cast<std::size_t>(cluster)] = true;
        result.clusters.push_back(cluster);
        const std::uint8_t value = fat(cluster);
        // A link is checked before it is followed, so result.clusters never holds the looping or
        // no-data cluster. For Unterminated, problemCluster is that target and problemValue is its
        // FAT byte; for Loop, they are the cluster holding the link and the link itself.
        if (value < clusters) {
            if (visited[value]) {
                result.problem = ChainProblem::Loop;
                result.problemCluster = cluster;
                result.problemValue = value;
                return result;
            }
            if (marksNoData(fat(value))) {
                result.problem = ChainProblem::Unterminated;
                result.problemCluster = value;
                result.problemValue = fat(value);
                return result;
            }
            cluster = value;
            continue;
        }
        // An end code is accepted only if its sector count fits a cluster; kFatLast itself means
        // zero sectors. Any other byte at or above the cluster count is OutOfRange.
        if (value >= kFatLast && value - kFatLast <= layout_->sectorsPerCluster) {
            result.lastSectors = value - kFatLast;
            return result;
        }
        result.problem = ChainProblem::OutOfRange;
        result.problemCluster = cluster;
        result.problemValue = value;
        return result;
    }
}

// Example: 3 clusters of 8 sectors with lastSectors 2 give 2 * 8 + 2 = 18. A chain with a problem
// keeps lastSectors 0, so only its clusters before the last are counted.
int Volume::sectorCount(const Chain& chain) const {
    if (chain.clusters.empty()) {
        return 0;
    }
    return (static_cast<int>(chain.clusters.size()) - 1) * layout_->sectorsPerCluster + chain.lastSectors;
}

namespace {

// Calls `take` with each sector of a sound chain, in file order; stops at
// the first one that is not there whole.
template <typename Take>
bool forEachSector(SectorStore& store, const Layout& layout, const Chain& chain, SectorFault& fault, Take take) {
    // One buffer is reused for every sector, so `take` must copy what it keeps during the call.
    SectorBytes sector{};
    for (std::size_t i = 0; i < chain.clusters.size(); ++i) {
        const bool last = i + 1 == chain.clusters.size();
        // A chain with a problem has no lastSectors, so its last cluster is walked whole like the
        // others.
        const int sectors = last && chain.sound() ? chain.lastSectors : layout.sectorsPerCluster;
        for (int index = 0; index < sectors; ++index) {
            const SectorPlace place = layout.clusterSector(chain.clusters[i], index);
            const SectorState state = store.read(place, sector);
            if (state != SectorState::Present) {
                // Sectors before the fault have already been passed to `take`.
                fault = {state, place};
                return false;
            }
            take(sector);
        }
    }
    return true;
}

}  // namespace

// `bytes` is cleared first and is a whole number of 256-byte sectors; the zero padding of the last
// sector is kept. On failure it holds the sectors read before the fault.
bool Volume::readSectors(SectorStore& store, const Chain& chain, std::vector<std::uint8_t>& bytes,
                         SectorFault& fault) const {
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(sectorCount(chain)) * kSectorLength);
    return forEachSector(store, *layout_, chain, fault,
                         [&bytes](const SectorBytes& sector) { bytes.insert(bytes.end(), sector.begin(), sector.end()); });
}

bool Volume::sectorsReadable(SectorStore& store, const Chain& chain, SectorFault& fault) const {
    return forEachSector(store, *layout_, chain, fault, [](const SectorBytes&) {});
}

// Only the in-memory directory sector changes; entries_ is not updated, so each caller runs
// reparse() afterwards.
void Volume::storeEntry(const DirectoryEntry& entry) {
    const auto slot = static_cast<std::size_t>(entry.slot);
    SectorBytes& sector = directory_[slot / kEntriesPerSector];
    std::copy(entry.bytes.begin(), entry.bytes.end(),
              sector.begin() + static_cast<std::ptrdiff_t>((slot % kEntriesPerSector) * kEntryLength));
}

// Frees only the clusters chain() could follow, in the first FAT copy; the other copies take the
// change at flush().
void Volume::freeChain(int first) {
    for (const int cluster : chain(first).clusters) {
        fats_[0][static_cast<std::size_t>(cluster)] = kFatFree;
    }
}

ChangeOutcome Volume::addFile(SectorStore& store, std::string_view name, std::uint8_t attribute,
                              const std::vector<std::uint8_t>& bytes, const DirectoryEntry* replacing) {
    // Find the slot first: a full directory changes nothing.
    int slot = -1;
    if (replacing != nullptr) {
        slot = replacing->slot;
    } else {
        const int slots = layout_->directoryEntries();
        // The first killed or never-used slot in directory order is taken.
        for (int candidate = 0; candidate < slots && slot < 0; ++candidate) {
            const std::size_t at = static_cast<std::size_t>(candidate);
            const std::uint8_t first = directory_[at / kEntriesPerSector][(at % kEntriesPerSector) * kEntryLength];
            if (first == kKilled || first == kNeverUsed) {
                slot = candidate;
            }
        }
    }
    if (slot < 0) {
        return ChangeOutcome::DirectoryFull;
    }

    // The saved copy lets DiskFull and WriteFailed leave the FAT as it was, including a replaced
    // file's chain. Data sectors written before a failed write stay in the store.
    const SectorBytes savedFat = fats_[0];
    if (replacing != nullptr) {
        // The old chain is freed first, so its clusters count as free for the new file.
        freeChain(replacing->firstCluster());
    }
    // Rounds up: 600 bytes give 3 sectors. At least one cluster is taken, so an empty file gets
    // one cluster ending in kFatLast + 0.
    const std::size_t sectors = (bytes.size() + kSectorLength - 1) / kSectorLength;
    const auto perCluster = static_cast<std::size_t>(layout_->sectorsPerCluster);
    const std::size_t clustersNeeded = std::max<std::size_t>(1, (sectors + perCluster - 1) / perCluster);
    std::vector<int> taken;
    // Free clusters are taken in the layout's allocation order, not in number order.
    for (const int cluster : layout_->allocationOrder()) {
        if (taken.size() == clustersNeeded) {
            break;
        }
        if (fat(cluster) == kFatFree) {
            taken.push_back(cluster);
        }
    }
    if (taken.size() < clustersNeeded) {
        fats_[0] = savedFat;
        return ChangeOutcome::DiskFull;
    }

    // Each sector starts zeroed, so the last one is padded: for 600 bytes, sector 2 copies 88
    // bytes from offset 512.
    for (std::size_t sector = 0; sector < sectors; ++sector) {
        SectorBytes data{};
        const std::size_t start = sector * kSectorLength;
        const std::size_t length = std::min(kSectorLength, bytes.size() - start);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start), length, data.begin());
        const SectorPlace place =
            layout_->clusterSector(taken[sector / perCluster], static_cast<int>(sector % perCluster));
        if (!store.write(place, data)) {
            fats_[0] = savedFat;
            return ChangeOutcome::WriteFailed;
        }
    }
    // The FAT is linked only after every data write has succeeded.
    for (std::size_t i = 0; i + 1 < taken.size(); ++i) {
        fats_[0][static_cast<std::size_t>(taken[i])] = static_cast<std::uint8_t>(taken[i + 1]);
    }
    // Example: 3 sectors with 2 per cluster need 2 clusters, and lastSectors is 3 - 2 = 1.
    const std::size_t lastSectors = sectors - (clustersNeeded - 1) * perCluster;
    // Matches chain(), which reads this byte back as kFatLast plus the sectors used.
    fats_[0][static_cast<std::size_t>(taken.back())] = static_cast<std::uint8_t>(kFatLast + lastSectors);

    DirectoryEntry entry;
    entry.slot = slot;
    const auto stored = storedName(name);
    std::copy(stored.begin(), stored.end(), entry.bytes.begin());
    entry.bytes[kAttributeOffset] = attribute;
    entry.bytes[kFirstClusterOffset] = static_cast<std::uint8_t>(taken.front());
    std::fill(entry.bytes.begin() + kUnusedFieldOffset, entry.bytes.end(), kUnusedFill);
    const auto at = static_cast<std::size_t>(slot);
    // This is tested before storeEntry() overwrites the slot's first byte.
    const bool tookEndMark = directory_[at / kEntriesPerSector][(at % kEntriesPerSector) * kEntryLength] == kNeverUsed;
    storeEntry(entry);
    // The slot after a taken end mark becomes the end mark, so that whatever
    // lay beyond the old end stays out of the directory.
    const std::size_t next = at + 1;
    // When the taken slot is the directory's last, no end mark follows it and reparse() reads to
    // the end of directory_.
    if (tookEndMark && next < static_cast<std::size_t>(layout_->directoryEntries())) {
        directory_[next / kEntriesPerSector][(next % kEntriesPerSector) * kEntryLength] = kNeverUsed;
    }
    reparse();
    return ChangeOutcome::Done;
}

// The killed entry stays in entries(), but find() skips it. Its slot can be reused by addFile.
void Volume::removeFile(const DirectoryEntry& entry) {
    freeChain(entry.firstCluster());
    // Working on a copy keeps the bytes, since reparse() rebuilds entries_, which `entry` may
    // point into.
    DirectoryEntry killed = entry;
    killed.bytes[0] = kKilled;
    storeEntry(killed);
    reparse();
}

// Only the name bytes change; a name already used by another entry is not refused here.
void Volume::rename(const DirectoryEntry& entry, std::string_view name) {
    DirectoryEntry renamed = entry;
    const auto stored = storedName(name);
    std::copy(stored.begin(), stored.end(), renamed.bytes.begin());
    storeEntry(renamed);
    reparse();
}

void Volume::setAttribute(const DirectoryEntry& entry, std::uint8_t attribute) {
    DirectoryEntry changed = entry;
    changed.bytes[kAttributeOffset] = attribute;
    storeEntry(changed);
    reparse();
}

// Unreadable sectors were filled with kNeverUsed at load, so this stops at the same end as
// readDirectory().
void Volume::reparse() {
    entries_.clear();
    for (std::size_t slot = 0; slot < directory_.size() * kEntriesPerSector; ++slot) {
        DirectoryEntry entry;
        entry.slot = static_cast<int>(slot);
        const SectorBytes& sector = directory_[slot / kEntriesPerSector];
        std::copy_n(sector.begin() + static_cast<std::ptrdiff_t>((slot % kEntriesPerSector) * kEntryLength),
                    kEntryLength, entry.bytes.begin());
        if (entry.bytes[0] == kNeverUsed) {
            return;
        }
        entries_.push_back(entry);
    }
}

bool Volume::flush(SectorStore& store) const {
    bool written = true;
    for (int index = 0; index < layout_->directorySectors; ++index) {
        // The write comes before `&& written`, so each sector is still attempted after an earlier
        // write fails.
        written = store.write(layout_->systemSector(index + 1), directory_[static_cast<std::size_t>(index)]) && written;
    }
    written = store.write(layout_->systemSector(layout_->idRecord()), id_) && written;
    for (int copy = 0; copy < kFatCopies; ++copy) {
        // The first copy is written to every FAT record, so copies that differed are made equal.
        written = store.write(layout_->systemSector(layout_->fatRecord(copy)), fats_[0]) && written;
    }
    return written;
}

// With no file system on the disk yet, ByClusterZero decides by the disk's imaged cylinders
// instead of the FAT.
Family freshFamily(SectorStore& store, const Layout& layout) {
    switch (layout.familyRule) {
    case FamilyRule::AlwaysN88:
        return Family::N88;
    case FamilyRule::AlwaysN66:
        return Family::N66;
    case FamilyRule::ByClusterZero:
        return imagedCylinders(store) >= kN66FirstCylinders ? Family::N66 : Family::N88;
    }
    return Family::N88;
}

bool makeFileSystem(SectorStore& store, const Layout& layout, Family family) {
    SectorBytes directory{};
    directory.fill(kNeverUsed);
    const SectorBytes id{};
    SectorBytes fat{};
    fat.fill(kFatFree);
    const int leading =
        layout.familyRule == FamilyRule::ByClusterZero && family == Family::N66 ? 0 : layout.freshLeadingReserved;
    for (int cluster = 0; cluster < layout.clusters; ++cluster) {
        if (cluster < leading || layout.isSystemCluster(cluster)) {
            fat[static_cast<std::size_t>(cluster)] = kFatReserved;
        }
    }
    // Every sector is checked before any is written, so a disk missing one
    // gets no half-made file system.
    SectorBytes probe{};
    // Records 1 through the last FAT copy's record are all probed before anything is written.
    const int lastRecord = layout.fatRecord(kFatCopies - 1);
    for (int record = 1; record <= lastRecord; ++record) {
        if (store.read(layout.systemSector(record), probe) != SectorState::Present) {
            return false;
        }
    }
    bool written = true;
    for (int record = 1; record <= layout.directorySectors; ++record) {
        written = store.write(layout.systemSector(record), directory) && written;
    }
    written = store.write(layout.systemSector(layout.idRecord()), id) && written;
    for (int copy = 0; copy < kFatCopies; ++copy) {
        written = store.write(layout.systemSector(layout.fatRecord(copy)), fat) && written;
    }
    return written;
}

}  // namespace basicfs
