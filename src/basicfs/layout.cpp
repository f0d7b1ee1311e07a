/*
 * Finds which disk-BASIC layout a disk image has and where a layout puts each cluster. Detection
 * takes two tests: hasShape checks the sector count and size of every track in the layout's
 * cylinders and heads, and holdsFileSystem checks the first FAT copy on the system track.
 * detectFileSystem takes the first row of kLayouts that passes both. Clusters are numbered track
 * by track, cylinder-major.
 */
#include "basicfs/layout.h"

#include <cstdlib>

namespace basicfs {

namespace {

constexpr int kSizeCode256 = 1;
constexpr int kSizeCode128 = 0;
constexpr int kMostCylinders = 84;

// Checked in this order: a disk of more cylinders or sides also has the
// shape of the smaller rows' tracks, so the larger rows come first.
constexpr Layout kLayouts[] = {
    {"basic-2dd", 80, 2, 16, false, 40, 0, 12, 16, 160, 1, FamilyRule::AlwaysN88},
    {"basic-2hd", 77, 2, 26, true, 35, 0, 22, 26, 154, 2, FamilyRule::AlwaysN88},
    {"basic-1dd", 80, 1, 16, false, 37, 0, 12, 8, 160, 1, FamilyRule::AlwaysN66},
    {"basic-2d", 40, 2, 16, false, 18, 1, 12, 8, 160, 1, FamilyRule::AlwaysN88},
    {"basic-1d", 35, 1, 16, false, 18, 0, 12, 8, 70, 1, FamilyRule::ByClusterZero},
};

bool trackHasShape(SectorStore& store, const Layout& layout, int cylinder, int head) {
    const TrackShape shape = store.trackShape(cylinder, head);
    // Only track C0/H0 of a layout with fmFirstTrack must hold 128-byte sectors; every other track
    // must hold 256-byte ones.
    const bool fmTrack = layout.fmFirstTrack && cylinder == 0 && head == 0;
    return shape.present && shape.sectorCount == layout.sectorsPerTrack &&
           shape.sizeCode == (fmTrack ? kSizeCode128 : kSizeCode256);
}

bool hasShape(SectorStore& store, const Layout& layout) {
    // Tracks past the layout's cylinders are not looked at, so a disk with more cylinders still
    // matches; hence the row order above.
    for (int cylinder = 0; cylinder < layout.cylinders; ++cylinder) {
        for (int head = 0; head < layout.heads; ++head) {
            if (!trackHasShape(store, layout, cylinder, head)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

SectorPlace Layout::clusterSector(int cluster, int index) const {
    const int perTrack = clustersPerTrack();
    const int track = cluster / perTrack;
    // Records are numbered from 1 within a track. On basic-2d two clusters share a track, so
    // cluster 5, index 3 is track 2, which is cylinder 1, head 0, sector 1*8+3+1 = 12.
    return {track / heads, track % heads, (cluster % perTrack) * sectorsPerCluster + index + 1};
}

bool Layout::isSystemCluster(int cluster) const { return cluster / clustersPerTrack() == systemTrack(); }

std::vector<int> Layout::allocationOrder() const {
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(clusters));
    const int perTrack = clustersPerTrack();
    const int tracks = (clusters + perTrack - 1) / perTrack;
    // Distance 0, the system track itself, is never visited, so its clusters are left out, and a
    // track past either end is skipped. On basic-1d the order starts 34, 35 (track 17), then 38,
    // 39 (track 19).
    for (int distance = 1; distance < tracks; ++distance) {
        for (const int track : {systemTrack() - distance, systemTrack() + distance}) {
            if (track < 0 || track >= tracks) {
                continue;
            }
            for (int cluster = track * perTrack; cluster < (track + 1) * perTrack && cluster < clusters; ++cluster) {
                order.push_back(cluster);
            }
        }
    }
    return order;
}

std::span<const Layout> layouts() { return kLayouts; }

const Layout* layoutForGeometry(SectorStore& store) {
    for (const Layout& layout : kLayouts) {
        if (hasShape(store, layout)) {
            return &layout;
        }
    }
    return nullptr;
}

bool holdsFileSystem(SectorStore& store, const Layout& layout) {
    SectorBytes fat{};
    // A first FAT copy whose sector is not present rules the layout out.
    if (store.read(layout.systemSector(layout.fatRecord(0)), fat) != SectorState::Present) {
        return false;
    }
    for (int cluster = 0; cluster < layout.clusters; ++cluster) {
        if (layout.isSystemCluster(cluster) && fat[static_cast<std::size_t>(cluster)] != kFatReserved) {
            return false;
        }
    }
    // Cluster 0 is reserved on PC-88/98 disks and free on N60/N66 ones,
    // where a file may then take it as any other cluster.
    const std::uint8_t first = fat[0];
    const bool link = first < layout.clusters;
    // A last-cluster code counts only if its sector count fits a cluster: with 8 sectors per
    // cluster, 0xC0 to 0xC8 pass.
    const bool last = first >= kFatLast && first - kFatLast <= layout.sectorsPerCluster;
    return first == kFatReserved || first == kFatFree || link || last;
}

Detection detectFileSystem(SectorStore& store) {
    for (const Layout& layout : kLayouts) {
        // A disk whose tracks fit an earlier row but whose FAT does not is still tried against the
        // later rows.
        if (hasShape(store, layout) && holdsFileSystem(store, layout)) {
            return {FileSystemKind::DiskBasic, &layout};
        }
    }
    return {};
}

int imagedCylinders(SectorStore& store) {
    int cylinders = 0;
    // Counting stops at the first cylinder whose head 0 track is absent, so a gap hides every
    // cylinder after it.
    while (cylinders < kMostCylinders && store.trackShape(cylinders, 0).present) {
        ++cylinders;
    }
    return cylinders;
}

}  // namespace basicfs
