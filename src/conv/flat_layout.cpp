/*
 * Decides whether a disk model can be written as a flat image, meaning a plain run of sector data
 * with no identities, and writes that data. planFlatImage orders the present tracks and picks a
 * reference track: the second one for the N88-BASIC 2HD layout, otherwise the first. It runs every
 * track through a fixed list of checks in order, and the first failure records a refusal that
 * names the track. On success the layout holds the track order, sectors per track, the sector
 * lengths and the total data size, which writeFlatData uses to emit each track's sectors in
 * ascending R.
 */
#include "conv/flat_layout.h"

#include <algorithm>
#include <bitset>
#include <vector>

// The checks that a disk is a plain grid of sectors are made track by track
// in track-index order; the first that fails names its track.

namespace {

// The N88-BASIC 2HD layout: a first track of 26 single-density 128-byte
// sectors (N=0), the others 26 double-density 256-byte ones (N=1).
constexpr std::size_t kN88Sectors = 26;
constexpr std::uint8_t kN88FirstTrackSizeCode = 0;
constexpr std::uint8_t kN88SizeCode = 1;
constexpr std::size_t kN88FirstTrackLength = d88::kSingleDensityLength;
constexpr std::size_t kN88Length = 256;

// R is one byte, so 256 values; the same number is the starting point of the lowest-R search.
constexpr int kSectorNumbers = 256;

// What every track is held against: the first track, or for the N88-BASIC
// layout the second.
struct Reference {
    // Sectors per track and sector length taken from the reference track; every other track must
    // match them.
    std::size_t sectors = 0;
    std::int64_t length = 0;
};

struct TrackUnderCheck {
    int index;
    const ModelTrack& sectors;
    const Reference& reference;
    // The same as the reference's length on every track but the N88-BASIC first track, where it is
    // 128.
    std::int64_t expectedLength;
    std::uint8_t expectedDensity;
    // Filled in by sectorNumbersFormOneRun and read by firstSectorIsOne.
    std::int32_t lowestSector = 0;  // set by the first check
};

std::int64_t nominalLength(std::uint8_t sizeCode) {
    // Size codes too large to fit give -1, which no data length equals, so such sectors are
    // refused.
    return sizeCode <= d88::kLargestFittingSizeCode ? d88::sectorLength(sizeCode) : -1;
}

std::int32_t lowestSector(const ModelTrack& track) {
    // Starts above any real R so the first sector always lowers it; tracks checked here are never
    // empty.
    std::int32_t lowest = kSectorNumbers;
    for (const ModelSector& sector : track) {
        lowest = std::min<std::int32_t>(lowest, sector.id.sectorNumber);
    }
    return lowest;
}

bool sectorNumbersFormOneRun(TrackUnderCheck& track, Refusal& refusal) {
    // A repeated R is caught at its second sector, so R 1, 2, 2 is refused at the second 2.
    std::bitset<kSectorNumbers> seen;
    std::int32_t highest = 0;
    for (const ModelSector& sector : track.sectors) {
        if (seen.test(sector.id.sectorNumber)) {
            return refuseTrack(refusal, Problem::SectorNumberTwice, track.index, sector.id.sectorNumber);
        }
        seen.set(sector.id.sectorNumber);
        highest = std::max<std::int32_t>(highest, sector.id.sectorNumber);
    }
    track.lowestSector = lowestSector(track.sectors);
    const auto count = static_cast<std::int64_t>(track.sectors.size());
    // Distinct numbers from lowest to highest leave no gap only when their span equals the count:
    // R 1, 2, 4 span 4 but number 3, so the track is refused.
    if (highest - track.lowestSector + 1 != count) {
        return refuseTrack(refusal, Problem::SectorNumbersNotRun, track.index, track.lowestSector, highest, count);
    }
    return true;
}

bool sectorCountMatches(TrackUnderCheck& track, Refusal& refusal) {
    if (track.sectors.size() != track.reference.sectors) {
        return refuseTrack(refusal, Problem::SectorCountDiffers, track.index,
                           static_cast<std::int64_t>(track.sectors.size()),
                           static_cast<std::int64_t>(track.reference.sectors));
    }
    return true;
}

// A plain image does not store sector numbers; read back, its tracks are
// numbered from 1, so only such a track comes back as it was. That also
// keeps a track to 255 sectors.
bool firstSectorIsOne(TrackUnderCheck& track, Refusal& refusal) {
    if (track.lowestSector != kFlatFirstSector) {
        return refuseTrack(refusal, Problem::FirstSectorNotOne, track.index, track.lowestSector);
    }
    return true;
}

bool dataLengthMatchesSizeCode(TrackUnderCheck& track, Refusal& refusal) {
    for (const ModelSector& sector : track.sectors) {
        // Each sector's data must be exactly the length its N gives, so N=1 needs 256 bytes.
        if (static_cast<std::int64_t>(sector.dataLength) != nominalLength(sector.id.sizeCode)) {
            return refuseTrack(refusal, Problem::DataLengthNotSizeCode, track.index, sector.id.sectorNumber,
                               static_cast<std::int64_t>(sector.dataLength), sector.id.sizeCode);
        }
    }
    return true;
}

bool sectorLengthMatches(TrackUnderCheck& track, Refusal& refusal) {
    for (const ModelSector& sector : track.sectors) {
        // Every sector must have the length expected for its track, which is 128 bytes on an
        // N88-BASIC first track and the reference length elsewhere.
        if (static_cast<std::int64_t>(sector.dataLength) != track.expectedLength) {
            return refuseTrack(refusal, Problem::SectorLengthDiffers, track.index, sector.id.sectorNumber,
                               static_cast<std::int64_t>(sector.dataLength), track.expectedLength);
        }
    }
    return true;
}

bool densityIsPlain(TrackUnderCheck& track, Refusal& refusal) {
    for (const ModelSector& sector : track.sectors) {
        if (sector.density != track.expectedDensity) {
            return refuseTrack(refusal, Problem::DensityNotDouble, track.index, sector.id.sectorNumber, sector.density);
        }
    }
    return true;
}

bool noDeletedMark(TrackUnderCheck& track, Refusal& refusal) {
    for (const ModelSector& sector : track.sectors) {
        if (sector.deletedMark != 0) {
            return refuseTrack(refusal, Problem::DeletedMark, track.index, sector.id.sectorNumber);
        }
    }
    return true;
}

bool noErrorStatus(TrackUnderCheck& track, Refusal& refusal) {
    for (const ModelSector& sector : track.sectors) {
        if (sector.status != 0) {
            return refuseTrack(refusal, Problem::ErrorStatus, track.index, sector.id.sectorNumber, sector.status);
        }
    }
    return true;
}

bool identityMatchesTrack(TrackUnderCheck& track, Refusal& refusal) {
    for (const ModelSector& sector : track.sectors) {
        // Track index 5 needs C 2 and H 1 on every sector.
        if (sector.id.cylinder != track.index / 2 || sector.id.head != track.index % 2) {
            return refuseTrack(refusal, Problem::IdentityNotTrack, track.index, sector.id.sectorNumber, sector.id.cylinder,
                               sector.id.head);
        }
    }
    return true;
}

using TrackCheck = bool (*)(TrackUnderCheck&, Refusal&);

// In the order they are made; sectorNumbersFormOneRun first, since the
// others use the lowest R it finds.
constexpr TrackCheck kTrackChecks[] = {
    sectorNumbersFormOneRun,  // a gap-free run of distinct R
    sectorCountMatches,       // as many sectors as the reference track
    firstSectorIsOne,         // numbered from 1
    dataLengthMatchesSizeCode,// data length 128 << N
    sectorLengthMatches,      // the reference's sector length
    densityIsPlain,           // double density (single on the N88-BASIC first track)
    noDeletedMark,
    noErrorStatus,
    identityMatchesTrack,     // C and H of the track
};

bool isN88FirstTrack(const ModelTrack& track) {
    // Every sector is checked, since this track is held against nothing else.
    return track.size() == kN88Sectors && std::all_of(track.begin(), track.end(), [](const ModelSector& sector) {
               return sector.id.sizeCode == kN88FirstTrackSizeCode && sector.dataLength == kN88FirstTrackLength &&
                      sector.density == d88::kDensitySingle;
           });
}

// Only the front sector is examined; the per-track checks later compare the rest with this track
// as reference.
bool isN88Track(const ModelTrack& track) {
    return track.size() == kN88Sectors && track.front().id.sizeCode == kN88SizeCode &&
           track.front().dataLength == kN88Length && track.front().density == d88::kDensityDouble;
}

// Present tracks in order; false, naming the first, when an absent track
// comes before a present one.
bool orderTracks(const DiskModel& disk, FlatLayout& layout, Refusal& refusal) {
    // The first pass finds the last present track and whether any odd index, a second side, is
    // present.
    int lastPresent = -1;
    bool oddPresent = false;
    for (int index = 0; index < d88::kTrackTableEntries; ++index) {
        if (disk.hasTrack(index)) {
            lastPresent = index;
            oddPresent = oddPresent || index % 2 == 1;
        }
    }
    if (lastPresent < 0) {
        return refuse(refusal, Problem::NoTracks);
    }
    layout.doubleSided = oddPresent;
    // A single-sided disk steps by 2 so odd indexes are not required. With tracks 0, 2 and 4
    // present the order is 0, 2, 4; with 0, 1 and 3 present, track 2 is refused as missing.
    const int step = oddPresent ? 1 : 2;
    for (int index = 0; index <= lastPresent; index += step) {
        if (!disk.hasTrack(index)) {
            return refuseTrack(refusal, Problem::TrackMissing, index);
        }
        layout.trackIndexes.push_back(index);
    }
    return true;
}

const ModelTrack& trackAt(const DiskModel& disk, int index) { return disk.tracks[static_cast<std::size_t>(index)]; }

}  // namespace

bool planFlatImage(const DiskModel& disk, FlatLayout& layout, Refusal& refusal) {
    layout = FlatLayout{};
    if (!orderTracks(disk, layout, refusal)) {
        return false;
    }
    const std::vector<int>& order = layout.trackIndexes;
    // order[1] is index 1 on a double-sided disk and index 2 on a single-sided one; a one-track
    // disk never takes the N88-BASIC layout.
    const bool n88FirstTrack = order.size() > 1 && order[0] == 0 && isN88FirstTrack(trackAt(disk, 0)) &&
                               isN88Track(trackAt(disk, order[1]));
    const ModelTrack& referenceTrack = trackAt(disk, order[n88FirstTrack ? 1 : 0]);
    // The length comes from the front sector alone; sectorLengthMatches holds every sector to it.
    const Reference reference{referenceTrack.size(), static_cast<std::int64_t>(referenceTrack.front().dataLength)};

    for (std::size_t position = 0; position < order.size(); ++position) {
        // Only the first track in order gets the N88-BASIC first-track length and single density.
        const bool special = n88FirstTrack && position == 0;
        TrackUnderCheck track{order[position], trackAt(disk, order[position]), reference,
                              special ? static_cast<std::int64_t>(kN88FirstTrackLength) : reference.length,
                              special ? d88::kDensitySingle : d88::kDensityDouble};
        // The checks run in table order and stop at the first failure.
        for (const TrackCheck check : kTrackChecks) {
            if (!check(track, refusal)) {
                return false;
            }
        }
    }
    layout.sectorsPerTrack = static_cast<std::int32_t>(reference.sectors);
    layout.sectorLength = reference.length;
    layout.firstTrackSectorLength = n88FirstTrack ? static_cast<std::int64_t>(kN88FirstTrackLength) : reference.length;
    const auto sectors = static_cast<std::int64_t>(reference.sectors);
    // For an N88-BASIC 2HD disk of 154 tracks: 26 x 128 + 26 x 256 x 153 = 3,328 + 1,018,368 =
    // 1,021,696 bytes.
    layout.dataSize = sectors * layout.firstTrackSectorLength +
                      sectors * layout.sectorLength * static_cast<std::int64_t>(order.size() - 1);
    return true;
}

void writeFlatData(const DiskModel& disk, const FlatLayout& layout, ByteSink& sink) {
    // Indexed by R - 1 and reused for each track. planFlatImage must have accepted this disk, so
    // every track has exactly sectorsPerTrack sectors numbered from 1, and each slot is
    // overwritten before it is read.
    std::vector<const ModelSector*> byRecord(static_cast<std::size_t>(layout.sectorsPerTrack));
    for (const int index : layout.trackIndexes) {
        for (const ModelSector& sector : trackAt(disk, index)) {
            byRecord[static_cast<std::size_t>(sector.id.sectorNumber - kFlatFirstSector)] = &sector;
        }
        // Sectors are written in R order, not in stored order, since a flat image keeps no sector
        // numbers.
        for (const ModelSector* sector : byRecord) {
            sink.write(sector->data, sector->dataLength);
        }
    }
}
