#include "fsys/basic_image_sectors.h"

namespace {

basicfs::SectorState stateOf(D88Sectors::State state) {
    switch (state) {
        case D88Sectors::State::Present:
            return basicfs::SectorState::Present;
        case D88Sectors::State::OtherSize:
            return basicfs::SectorState::OtherSize;
        case D88Sectors::State::Missing:
            break;
    }
    return basicfs::SectorState::Missing;
}

}  // namespace

basicfs::SectorState BasicImageSectors::read(const basicfs::SectorPlace& place, basicfs::SectorBytes& bytes) {
    return stateOf(sectors_.read(place.cylinder, place.head, place.record, bytes));
}

bool BasicImageSectors::write(const basicfs::SectorPlace& place, const basicfs::SectorBytes& bytes) {
    return sectors_.write(place.cylinder, place.head, place.record, bytes);
}

basicfs::TrackShape BasicImageSectors::trackShape(int cylinder, int head) {
    RecordHeader record;
    if (!sectors_.firstRecord(cylinder, head, record)) {
        return {};
    }
    return {true, record.count, record.id.sizeCode};
}
