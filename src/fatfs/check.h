// The soundness check of a FAT12 file system: the FAT copies agree, every
// chain is in range, ends, has no loop and shares no cluster with another,
// every file's size agrees with its chain's length, no directory is its own
// ancestor, every sector is there, and no cluster is in use by no entry.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "fatfs/volume.h"

namespace fatfs {

enum class ProblemKind {
    FatCopyDiffers,       // copy, cluster: the first entry where the copy differs from the first
    SystemSectorMissing,  // place: a boot, FAT or root directory sector cannot be read
    FirstOutOfRange,      // path, value
    LinkOutOfRange,       // path, cluster, value
    Unterminated,         // path, cluster, value (free or bad)
    Loop,                 // path, cluster, value (the cluster it comes back to)
    CrossLink,            // path, cluster, other (the path that holds it first)
    SizeBeyondChain,      // path, size, value (the chain's bytes)
    ChainBeyondSize,      // path, size, value (the chain's bytes)
    DirectoryLoop,        // path, cluster: a directory reached again
    SectorMissing,        // path, place
    LostCluster,          // cluster, value
};

struct Problem {
    ProblemKind kind = ProblemKind::FatCopyDiffers;
    std::string path;  // Shift_JIS, from the root, '/' between names
    std::string other;
    int copy = 0;
    int cluster = 0;
    std::int64_t value = 0;
    std::int64_t size = 0;
    SectorPlace place;
};

inline Problem makeProblem(ProblemKind kind, std::string path = {}, std::string other = {}) {
    Problem problem;
    problem.kind = kind;
    problem.path = std::move(path);
    problem.other = std::move(other);
    return problem;
}

// Every problem, in the order of the directory walk (root first, each
// directory's entries in order, subdirectories after), then lost clusters.
std::vector<Problem> checkVolume(const Volume& volume);

// The problem that stops a chain (it must have one).
Problem chainProblem(const std::string& path, const Chain& chain);

// Whether the problem makes a change unsafe: a chain that cannot be
// followed, a cross-link, a directory loop or a missing sector; lost
// clusters, differing copies and sizes do not.
bool blocksChange(ProblemKind kind);

}  // namespace fatfs
