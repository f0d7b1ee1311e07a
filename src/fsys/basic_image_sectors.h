// A D88 disk's sectors as the disk-BASIC layer reads them (256 bytes each).
#pragma once

#include "basicfs/sector_store.h"
#include "fsys/d88_sectors.h"

class BasicImageSectors : public basicfs::SectorStore {
public:
    // As D88Sectors: the image stays open with its disk selected.
    BasicImageSectors(D88Image& image, const char* path) : sectors_(image, path) {}

    basicfs::SectorState read(const basicfs::SectorPlace& place, basicfs::SectorBytes& bytes) override;
    bool write(const basicfs::SectorPlace& place, const basicfs::SectorBytes& bytes) override;
    basicfs::TrackShape trackShape(int cylinder, int head) override;

    const FileChanges& changes() const { return sectors_.changes(); }

private:
    D88Sectors sectors_;
};
