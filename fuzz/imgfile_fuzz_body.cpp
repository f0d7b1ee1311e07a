/*
 * Dispatches inputs whose flag byte has bit 7 to the FAT12 target; otherwise builds an image on a
 * BASIC preset, lays the fuzz bytes over the tracks the file system uses and damages one record
 * header. trackOrder and trackIndexOf map the layout's tracks to the image's track indexes for
 * both the filling and the damage. The body then reads the whole image, fetches each live entry
 * raw and checks it is whole sectors, runs the BASIC lister on it, and finally checks the image
 * file is unchanged.
 */
#include "imgfile_fuzz_body.h"

#include <algorithm>
#include <string>
#include <vector>

#include "basicfs/layout.h"
#include "basicfs/volume.h"
#include "common/disk_text.h"
#include "fsys/basic_image_sectors.h"
#include "format/image_builder.h"
#include "format/media_presets.h"
#include "imgfile_fat12_fuzz_body.h"
#include "imgfile_fuzz_runs.h"
#include "scratch_file.h"

namespace {

constexpr const char* kPresets[] = {"2dbas", "2ddbas", "2hdbas", "1dbas", "1dbas66", "1ddbas"};
constexpr std::uint8_t kMissingFlag = 1;
constexpr std::uint8_t kOtherSizeFlag = 2;
constexpr std::uint8_t kFat12Flag = 0x80;
constexpr std::size_t kHeaderBytes = 4;
constexpr std::size_t kRecordHeader = 16;
constexpr std::size_t kMostGets = 40;

// The tracks of a layout in the order the sector bytes fill them.
std::vector<int> trackOrder(const basicfs::Layout& layout) {
    // The system track comes first, then each track of the allocation order once, in the order
    // first reached; with two clusters per track, clusters 40, 41 and 42 add tracks 20 and 21.
    std::vector<int> tracks = {layout.systemTrack()};
    const int perTrack = layout.clustersPerTrack();
    for (const int cluster : layout.allocationOrder()) {
        const int track = cluster / perTrack;
        if (std::find(tracks.begin(), tracks.end(), track) == tracks.end()) {
            tracks.push_back(track);
        }
    }
    return tracks;
}

int trackIndexOf(const basicfs::Layout& layout, int track) {
    // A layout's track is counted across heads, while the image index always reserves two per
    // cylinder: with two heads track 5 maps to index 5, with one head to index 10.
    return (track / layout.heads) * 2 + track % layout.heads;
}

bool buildInput(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& image) {
    if (size < kHeaderBytes) {
        return false;
    }
    const std::uint8_t flags = data[0];
    const MediaPreset* preset = findMediaPreset(kPresets[data[1] % std::size(kPresets)]);
    ImageBuffer built;
    if (preset == nullptr || !buildImage(fixedGeometry(*preset, 0xE5), built)) {
        return false;
    }
    image.assign(built.bytes.get(), built.bytes.get() + built.length);
    const basicfs::Layout* layout = nullptr;
    for (const basicfs::Layout& candidate : basicfs::layouts()) {
        const bool sameShape = candidate.sectorsPerTrack == preset->sectors &&
                               candidate.heads == (preset->doubleSided ? 2 : 1) &&
                               candidate.cylinders <= preset->tracks / (preset->doubleSided ? 2 : 1);
        // Keeps the first layout whose sectors per track and heads match the preset and whose
        // cylinders fit in its tracks per side; later matches are ignored.
        if (layout == nullptr && sameShape) {
            layout = &candidate;
        }
    }
    if (layout == nullptr) {
        return false;
    }
    const std::vector<int> tracks = trackOrder(*layout);
    std::size_t at = kHeaderBytes;
    for (const int track : tracks) {
        // Each record takes up to one sector length of bytes, so filling stops mid-track once the
        // input runs out.
        for (int record = 0; record < layout->sectorsPerTrack && at < size; ++record) {
            const std::size_t position = recordPosition(image, trackIndexOf(*layout, track), record) + kRecordHeader;
            const std::size_t length = std::min<std::size_t>(basicfs::kSectorLength, size - at);
            std::copy_n(data + at, length, image.begin() + static_cast<std::ptrdiff_t>(position));
            at += length;
        }
    }
    // The track byte picks among the filled tracks only, modulo their count, and the record byte
    // picks modulo sectors per track; here the position is the record header itself, with R at
    // offset 2 and N at offset 3.
    const int damagedTrack = tracks[data[2] % tracks.size()];
    const std::size_t damaged =
        recordPosition(image, trackIndexOf(*layout, damagedTrack), data[3] % layout->sectorsPerTrack);
    if ((flags & kMissingFlag) != 0) {
        image[damaged + 2] = 0xF0;  // R
    }
    if ((flags & kOtherSizeFlag) != 0) {
        image[damaged + 3] = 2;  // N
    }
    return true;
}

// The names of the live entries, as typed at a UTF-8 console.
std::vector<std::string> listedNames(const std::string& path) {
    std::vector<std::string> names;
    D88Image image;
    if (!image.openReadOnly(path.c_str()) || !image.selectDisk(0)) {
        return names;
    }
    BasicImageSectors sectors(image, path.c_str());
    const basicfs::Detection detection = basicfs::detectFileSystem(sectors);
    basicfs::Volume volume;
    if (detection.layout == nullptr || !volume.load(sectors, *detection.layout)) {
        return names;
    }
    // Killed entries are skipped and at most 40 names are kept; any load failure gives an empty
    // list.
    for (const basicfs::DirectoryEntry& entry : volume.entries()) {
        if (!entry.killed() && names.size() < kMostGets) {
            names.push_back(diskTextToConsole(entry.name()));
        }
    }
    return names;
}

}  // namespace

int runImgfileFuzzInput(const std::uint8_t* data, std::size_t size) {
    // Dispatch happens before the statics below, so FAT12 inputs never create this target's
    // scratch files.
    if (size > 0 && (data[0] & kFat12Flag) != 0) {
        return runImgfileFat12FuzzInput(data, size);
    }
    static const ScratchFile imageFile("imgfile-fuzz-image");
    static const ScratchFile outputFile("imgfile-fuzz-output");
    std::vector<std::uint8_t> image;
    if (!buildInput(data, size, image)) {
        return kFine;
    }
    if (!imageFile.fill(image.data(), image.size())) {
        return kScratchUnusable;
    }
    const std::string& path = imageFile.path();
    if (const int read = readWholeImage(path); read != kFine) {
        return read;
    }
    for (const std::string& name : listedNames(path)) {
        if (!outputFile.fill(nullptr, 0)) {
            return kScratchUnusable;
        }
        const int status = runImgfile({"get", "--raw", path, name, outputFile.path()});
        if (status != 0 && status != 1) {
            return kUnknownExitStatus;
        }
        // A raw get copies whole sectors, so any successful output must be a multiple of the
        // sector length.
        if (status == 0 && outputFile.contents().size() % basicfs::kSectorLength != 0) {
            return kGetNotWholeSectors;
        }
        // The BASIC lister on whatever the file holds.
        const int listed = runImgfile({"get", "--list", "--force", path, name, outputFile.path()});
        // Only the exit status of the lister run is checked, since the file may hold arbitrary
        // bytes.
        if (listed != 0 && listed != 1) {
            return kUnknownExitStatus;
        }
    }
    if (imageFile.contents() != image) {
        return kImageChanged;
    }
    return kFine;
}
