// The soundness of a file system: FAT copies that agree, chains that end
// well and share nothing, sectors that are there, and no lost clusters.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "basicfs/volume.h"

namespace basicfs {

enum class ProblemKind {
    FatCopyDiffers,        // copy: the FAT copy (from 0) that differs from the first; cluster: the first byte that does
    SystemSectorMissing,   // place
    SystemSectorOtherSize, // place
    FirstClusterFree,      // file, cluster, value
    OutOfRange,            // file, cluster (-1: the entry's first cluster), value
    Unterminated,          // file, cluster, value
    Loop,                  // file, cluster, value
    CrossLink,             // file, other, cluster
    SectorMissing,         // file, place
    SectorOtherSize,       // file, place
    LostCluster,           // cluster, value

    Count  // not a problem: the number of them
};

struct Problem {
    ProblemKind kind = ProblemKind::Count;
    std::string file;   // disk text
    std::string other;  // disk text
    int cluster = -1;
    int value = 0;
    int copy = 0;
    SectorPlace place;
};

inline Problem problemOf(ProblemKind kind, std::string file = {}, std::string other = {}) {
    Problem problem;
    problem.kind = kind;
    problem.file = std::move(file);
    problem.other = std::move(other);
    return problem;
}

// The problem of a file's chain that is not sound, and of a sector of it
// that could not be read.
Problem chainProblem(const std::string& file, const Chain& chain);
Problem sectorProblem(const std::string& file, const SectorFault& fault);

// Every problem, in this order: FAT copies, system sectors, then file by
// file (its chain, its sectors, the files it shares clusters with), then the
// lost clusters.
std::vector<Problem> checkVolume(SectorStore& store, const Volume& volume);

// Whether the problem makes a change unsafe: a change made while it stands
// would follow, free or hand out clusters that belong to no chain or to
// two. Lost clusters and FAT copies that differ do not: every change writes
// the copies from the first, and lost clusters stay taken.
bool blocksChange(ProblemKind kind);

// Whether the file's own chain and sectors are sound and share no cluster
// with another file, so that it can be removed even on a damaged disk.
bool fileIsSound(const std::vector<Problem>& problems, const std::string& file);

}  // namespace basicfs
