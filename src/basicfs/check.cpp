/*
 * Gathers every problem of a disk-BASIC volume into one list and judges which of them forbid
 * changes. checkVolume first compares the FAT copies and the system-sector states. It then walks
 * each live entry's chain, recording for each cluster the entry that reached it first so that
 * later claims become cross-links. Finally it reports clusters the FAT marks in use that no chain
 * reached. blocksChange reads the list by kind, fileIsSound by file name.
 */
#include "basicfs/check.h"

namespace basicfs {

namespace {

// Loop and None both fall through to Loop; checkVolume only asks for chains that are not sound.
ProblemKind chainProblemKind(ChainProblem problem) {
    switch (problem) {
    case ChainProblem::FirstClusterFree:
        return ProblemKind::FirstClusterFree;
    case ChainProblem::OutOfRange:
        return ProblemKind::OutOfRange;
    case ChainProblem::Unterminated:
        return ProblemKind::Unterminated;
    case ChainProblem::Loop:
    case ChainProblem::None:
        break;
    }
    return ProblemKind::Loop;
}

void checkFatCopies(const Volume& volume, std::vector<Problem>& problems) {
    // Copy 0 is the yardstick, so only the later copies are compared against it, one byte per
    // cluster.
    for (int copy = 1; copy < kFatCopies; ++copy) {
        if (volume.fatCopyState(copy) != SectorState::Present) {
            continue;  // reported with the system sectors
        }
        for (int cluster = 0; cluster < volume.layout().clusters; ++cluster) {
            const auto at = static_cast<std::size_t>(cluster);
            if (volume.fatCopy(copy)[at] != volume.fatCopy(0)[at]) {
                Problem problem = problemOf(ProblemKind::FatCopyDiffers, {});
                problem.copy = copy;
                problem.cluster = cluster;
                problems.push_back(problem);
                // One problem per copy, at the first cluster that differs; the rest of that copy
                // is not compared.
                break;
            }
        }
    }
}

void addSystemFault(SectorState state, const SectorPlace& place, std::vector<Problem>& problems) {
    if (state == SectorState::Present) {
        return;
    }
    // Any state other than Present and Missing counts as a sector of another size.
    Problem problem = problemOf(state == SectorState::Missing ? ProblemKind::SystemSectorMissing
                                                  : ProblemKind::SystemSectorOtherSize,
                    {});
    problem.place = place;
    problems.push_back(problem);
}

void checkSystemSectors(const Volume& volume, std::vector<Problem>& problems) {
    const Layout& layout = volume.layout();
    for (const SectorFault& fault : volume.directoryFaults()) {
        addSystemFault(fault.state, fault.place, problems);
    }
    // Reported in order: directory sectors, the ID sector, then the FAT copies from 1, which
    // checkFatCopies skipped when they were not present.
    addSystemFault(volume.idState(), layout.systemSector(layout.idRecord()), problems);
    for (int copy = 1; copy < kFatCopies; ++copy) {
        addSystemFault(volume.fatCopyState(copy), layout.systemSector(layout.fatRecord(copy)), problems);
    }
}

}  // namespace

Problem chainProblem(const std::string& file, const Chain& chain) {
    Problem problem = problemOf(chainProblemKind(chain.problem), file);
    problem.cluster = chain.problemCluster;
    problem.value = chain.problemValue;
    return problem;
}

Problem sectorProblem(const std::string& file, const SectorFault& fault) {
    Problem problem = problemOf(fault.state == SectorState::Missing ? ProblemKind::SectorMissing : ProblemKind::SectorOtherSize,
                    file);
    problem.place = fault.place;
    return problem;
}

std::vector<Problem> checkVolume(SectorStore& store, const Volume& volume) {
    std::vector<Problem> problems;
    checkFatCopies(volume, problems);
    checkSystemSectors(volume, problems);

    const int clusters = volume.layout().clusters;
    // The entry (index into entries()) each cluster was first reached from.
    std::vector<int> owner(static_cast<std::size_t>(clusters), -1);
    const auto& entries = volume.entries();
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const DirectoryEntry& entry = entries[index];
        // A killed entry claims no clusters, so clusters its old chain still marks in use can come
        // out as lost below.
        if (entry.killed()) {
            continue;
        }
        const std::string name = entry.name();
        const Chain chain = volume.chain(entry.firstCluster());
        if (!chain.sound()) {
            problems.push_back(chainProblem(name, chain));
        }
        // Sectors are checked even when the chain is not sound, over whatever clusters it yielded.
        SectorFault fault;
        if (!volume.sectorsReadable(store, chain, fault)) {
            problems.push_back(sectorProblem(name, fault));
        }
        // Made fresh for each entry, so each earlier file this one collides with is reported once,
        // at the first shared cluster. If A holds clusters 5 and 6 and B's chain is 5, 6, one
        // CrossLink names B, A and cluster 5.
        std::vector<bool> reported(entries.size(), false);
        for (const int cluster : chain.clusters) {
            int& first = owner[static_cast<std::size_t>(cluster)];
            if (first < 0) {
                first = static_cast<int>(index);
            } else if (!reported[static_cast<std::size_t>(first)]) {
                reported[static_cast<std::size_t>(first)] = true;
                Problem problem = problemOf(ProblemKind::CrossLink, name, entries[static_cast<std::size_t>(first)].name());
                problem.cluster = cluster;
                problems.push_back(problem);
            }
        }
    }

    for (int cluster = 0; cluster < clusters; ++cluster) {
        const std::uint8_t value = volume.fat(cluster);
        // Free, reserved and bad are the codes that mean no file; any other value, a link or a
        // last-cluster code, must belong to a chain.
        const bool inUse = value != kFatFree && value != kFatReserved && value != kFatBad;
        if (inUse && owner[static_cast<std::size_t>(cluster)] < 0) {
            Problem problem = problemOf(ProblemKind::LostCluster, {});
            problem.cluster = cluster;
            problem.value = value;
            problems.push_back(problem);
        }
    }
    return problems;
}

// Only FatCopyDiffers and LostCluster leave changes allowed; every other kind, Count included,
// blocks them.
bool blocksChange(ProblemKind kind) {
    switch (kind) {
    case ProblemKind::FatCopyDiffers:
    case ProblemKind::LostCluster:
        return false;
    // A chain that runs into a cluster marked free would take in whatever
    // file is given that cluster next: as unsafe as a cross-link.
    case ProblemKind::FirstClusterFree:
    case ProblemKind::Unterminated:
    case ProblemKind::SystemSectorMissing:
    case ProblemKind::SystemSectorOtherSize:
    case ProblemKind::OutOfRange:
    case ProblemKind::Loop:
    case ProblemKind::CrossLink:
    case ProblemKind::SectorMissing:
    case ProblemKind::SectorOtherSize:
    case ProblemKind::Count:
        break;
    }
    return true;
}

bool fileIsSound(const std::vector<Problem>& problems, const std::string& file) {
    for (const Problem& problem : problems) {
        // A file is also unsound when another file's cross-link names it as the earlier owner, not
        // only when it is the file reported.
        if (problem.file == file || (problem.kind == ProblemKind::CrossLink && problem.other == file)) {
            return false;
        }
    }
    return true;
}

}  // namespace basicfs
