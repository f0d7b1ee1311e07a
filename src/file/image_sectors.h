// The sectors of one disk of a D88 file, found by their C/H/R identity, as
// the file system layer reads them. Writes are kept in memory and reach the
// file only through writeChangedCopy(): a copy of the whole file with the
// changed sectors, renamed over it once complete.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "basicfs/sector_store.h"
#include "common/replacement_file.h"
#include "image/d88_image.h"

class ImageSectors : public basicfs::SectorStore {
public:
    // The image must stay open, with its disk selected, while this is used.
    // Sector data is read from `path` (the same file) by position, once a
    // walk of its track through the image has found where it lies.
    ImageSectors(D88Image& image, const char* path);
    ~ImageSectors() override;
    ImageSectors(const ImageSectors&) = delete;
    ImageSectors& operator=(const ImageSectors&) = delete;

    basicfs::SectorState read(const basicfs::SectorPlace& place, basicfs::SectorBytes& bytes) override;
    bool write(const basicfs::SectorPlace& place, const basicfs::SectorBytes& bytes) override;
    basicfs::TrackShape trackShape(int cylinder, int head) override;

    bool changed() const { return !changes_.empty(); }

private:
    struct Located {
        basicfs::SectorState state = basicfs::SectorState::Missing;
        std::int64_t position = 0;  // of the data, when Present
    };
    struct Found {
        int record;
        Located where;
    };
    Located locate(const basicfs::SectorPlace& place);
    // The first record of each R on the track whose identity has the
    // track's C and H, from one walk of it kept for the rest of the run.
    const std::vector<Found>& trackRecords(int trackIndex);

    friend bool writeChangedCopy(const char* imagePath, ImageSectors& sectors, FileError& error);

    D88Image& image_;
    int descriptor_ = -1;
    std::map<int, std::vector<Found>> tracks_;
    // Changed sectors by the file position of their data.
    std::map<std::int64_t, basicfs::SectorBytes> changes_;
};

// Copies the image file with every changed sector in place to a temporary
// file beside it, and renames that over the image. False, with the reason,
// when the copy cannot be made or renamed; the image is then as it was.
// The caller holds the image's lock.
bool writeChangedCopy(const char* imagePath, ImageSectors& sectors, FileError& error);
