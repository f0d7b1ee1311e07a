/*
 * Checks a FAT volume and returns every problem found instead of stopping at the first. A Checker
 * compares the FAT copies and reports faulted system sectors. It then walks the directory tree
 * breadth first from the root, claiming each chain's clusters for its path, so a cluster claimed
 * twice is a cross-link. Clusters in use that no path claimed are then reported as lost.
 * blocksChange sorts the problem kinds into those that stop a change to the volume and those that
 * do not.
 */
#include "fatfs/check.h"

#include <deque>
#include <map>

#include "fatfs/fat_table.h"

namespace fatfs {

namespace {

// A directory waiting to be walked: its first cluster (0 for the root) and its path. The root's
// path is "", so its children become "/NAME".
struct PendingDirectory {
    int firstCluster;
    std::string path;
};

class Checker {
public:
    // owner_ has one slot per cluster, from 0 to highestCluster; -1 means no path has claimed the
    // cluster.
    explicit Checker(const Volume& volume)
        : volume_(volume), owner_(static_cast<std::size_t>(volume.highestCluster()) + 1, -1) {}

    std::vector<Problem> run() {
        checkCopies();
        for (const SectorFault& fault : volume_.systemFaults()) {
            Problem problem = makeProblem(ProblemKind::SystemSectorMissing);
            problem.place = fault.place;
            problems_.push_back(problem);
        }
        // The walk enters each directory cluster once, so it ends.
        std::deque<PendingDirectory> pending{{0, ""}};
        while (!pending.empty()) {
            const PendingDirectory directory = pending.front();
            pending.pop_front();
            walk(directory, pending);
        }
        checkLost();
        return problems_;
    }

private:
    // Each copy after the first is compared with copy 0, entry by entry. The break reports only
    // the first differing cluster of each copy.
    void checkCopies() {
        const auto& first = volume_.fatCopy(0);
        for (int copy = 1; copy < volume_.layout().bpb.fatCount; ++copy) {
            const auto& other = volume_.fatCopy(copy);
            for (int cluster = 0; cluster <= volume_.highestCluster(); ++cluster) {
                if (fatEntry(first, cluster) != fatEntry(other, cluster)) {
                    Problem problem = makeProblem(ProblemKind::FatCopyDiffers);
                    problem.copy = copy;
                    problem.cluster = cluster;
                    problems_.push_back(problem);
                    break;
                }
            }
        }
    }

    // Claims the chain's clusters for the path; a cluster another path holds is a cross-link.
    void claim(const std::string& path, const Chain& chain) {
        for (const int cluster : chain.clusters) {
            int& owner = owner_[static_cast<std::size_t>(cluster)];
            if (owner >= 0) {
                Problem problem = makeProblem(ProblemKind::CrossLink, path, paths_[static_cast<std::size_t>(owner)]);
                problem.cluster = cluster;
                problems_.push_back(problem);
                continue;
            }
            // paths_.size() before the push below is the index this path gets. A cross-linked
            // cluster keeps its first owner.
            owner = static_cast<int>(paths_.size());
        }
        paths_.push_back(path);
    }

    void walk(const PendingDirectory& directory, std::deque<PendingDirectory>& pending) {
        Directory read;
        SectorFault fault;
        // A failed read reports SectorMissing and skips the directory, except for the root, whose
        // entries are walked anyway.
        if (!volume_.readDirectory(directory.firstCluster, read, fault) && directory.firstCluster != 0) {
            Problem problem = makeProblem(ProblemKind::SectorMissing, directory.path);
            problem.place = fault.place;
            problems_.push_back(problem);
            return;
        }
        for (const Entry& entry : volume_.entries(read)) {
            // Dot entries are skipped so that "." and ".." never queue a directory again.
            if (entry.deleted() || entry.isVolumeLabel() || entry.isDotEntry()) {
                continue;
            }
            const std::string path = directory.path + "/" + entry.name();
            if (entry.isDirectory()) {
                checkDirectory(entry, path, pending);
            } else {
                checkFile(entry, path);
            }
        }
    }

    void checkDirectory(const Entry& entry, const std::string& path, std::deque<PendingDirectory>& pending) {
        const Chain chain = volume_.chain(entry.firstCluster());
        // An unsound chain is reported, but its clusters are still checked, claimed and possibly
        // queued.
        if (!chain.sound()) {
            problems_.push_back(chainProblem(path, chain));
        }
        // A directory whose first cluster was already entered is a loop. It is reported and not
        // claimed again.
        if (!chain.clusters.empty() && entered_.count(chain.clusters[0]) != 0) {
            Problem problem = makeProblem(ProblemKind::DirectoryLoop, path);
            problem.cluster = chain.clusters[0];
            problems_.push_back(problem);
            return;
        }
        claim(path, chain);
        SectorFault fault;
        // A directory with unreadable sectors is claimed but not queued, so its entries are not
        // walked.
        if (!volume_.sectorsReadable(chain, fault)) {
            Problem problem = makeProblem(ProblemKind::SectorMissing, path);
            problem.place = fault.place;
            problems_.push_back(problem);
            return;
        }
        if (!chain.clusters.empty()) {
            entered_[chain.clusters[0]] = true;
            pending.push_back({entry.firstCluster(), path});
        }
    }

    void checkFile(const Entry& entry, const std::string& path) {
        // A file with first cluster 0 has no chain, so only a nonzero size is a problem.
        if (entry.firstCluster() == 0) {
            if (entry.size() != 0) {
                Problem problem = makeProblem(ProblemKind::SizeBeyondChain, path);
                problem.size = entry.size();
                problems_.push_back(problem);
            }
            return;
        }
        const Chain chain = volume_.chain(entry.firstCluster());
        if (!chain.sound()) {
            problems_.push_back(chainProblem(path, chain));
        }
        claim(path, chain);
        // The size comparison and the sector check need a sound chain, so they are skipped for a
        // broken one.
        if (!chain.sound()) {
            return;
        }
        const std::int64_t clusterBytes = volume_.layout().clusterBytes();
        const std::int64_t chainBytes = static_cast<std::int64_t>(chain.clusters.size()) * clusterBytes;
        const std::int64_t size = entry.size();
        // The size must end in the chain's last cluster. With 1024-byte clusters and 3 clusters
        // (3072 bytes), sizes 2049 to 3072 pass. 3073 is SizeBeyondChain and 2048 is
        // ChainBeyondSize.
        if (size > chainBytes || size <= chainBytes - clusterBytes) {
            Problem problem =
                makeProblem(size > chainBytes ? ProblemKind::SizeBeyondChain : ProblemKind::ChainBeyondSize, path);
            problem.size = size;
            problem.value = chainBytes;
            problems_.push_back(problem);
        }
        SectorFault fault;
        if (!volume_.sectorsReadable(chain, fault)) {
            Problem problem = makeProblem(ProblemKind::SectorMissing, path);
            problem.place = fault.place;
            problems_.push_back(problem);
        }
    }

    void checkLost() {
        // Free and bad entries are not counted as lost; any other value with no owner is reported
        // with its value.
        for (int cluster = kFirstDataCluster; cluster <= volume_.highestCluster(); ++cluster) {
            const int value = volume_.fat(cluster);
            if (value != kFreeCluster && value != kBadCluster && owner_[static_cast<std::size_t>(cluster)] < 0) {
                Problem problem = makeProblem(ProblemKind::LostCluster);
                problem.cluster = cluster;
                problem.value = value;
                problems_.push_back(problem);
            }
        }
    }

    const Volume& volume_;
    std::vector<int> owner_;  // index into paths_, by cluster
    std::vector<std::string> paths_;
    // Holds the first clusters of directories already queued; only presence is tested.
    std::map<int, bool> entered_;
    std::vector<Problem> problems_;
};

}  // namespace

// The kind starts as FirstOutOfRange and is kept for FirstOutOfRange and None. The other chain
// problems map to their own kinds.
Problem chainProblem(const std::string& path, const Chain& chain) {
    Problem problem = makeProblem(ProblemKind::FirstOutOfRange, path);
    problem.cluster = chain.problemCluster;
    problem.value = chain.value;
    switch (chain.problem) {
    case ChainProblem::OutOfRange:
        problem.kind = ProblemKind::LinkOutOfRange;
        break;
    case ChainProblem::Unterminated:
        problem.kind = ProblemKind::Unterminated;
        break;
    case ChainProblem::Loop:
        problem.kind = ProblemKind::Loop;
        break;
    case ChainProblem::FirstOutOfRange:
    case ChainProblem::None:
        break;
    }
    return problem;
}

// A fresh Checker for each call, so no state carries over from one check to the next.
std::vector<Problem> checkVolume(const Volume& volume) { return Checker(volume).run(); }

// Broken chains, cross-links, directory loops and missing sectors block a change. Differing FAT
// copies, size mismatches and lost clusters do not.
bool blocksChange(ProblemKind kind) {
    switch (kind) {
    case ProblemKind::FirstOutOfRange:
    case ProblemKind::LinkOutOfRange:
    case ProblemKind::Unterminated:
    case ProblemKind::Loop:
    case ProblemKind::CrossLink:
    case ProblemKind::DirectoryLoop:
    case ProblemKind::SectorMissing:
    case ProblemKind::SystemSectorMissing:
        return true;
    case ProblemKind::FatCopyDiffers:
    case ProblemKind::SizeBeyondChain:
    case ProblemKind::ChainBeyondSize:
    case ProblemKind::LostCluster:
        break;
    }
    return false;
}

}  // namespace fatfs
