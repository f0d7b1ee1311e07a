#include "peek/disk_layout.h"

#include <optional>

#include "d88/d88_format.h"
#include "peek/listing_text.h"

namespace {

// What the first record of a track says of the whole track.
struct TrackShape {
    std::int32_t sectors = 0;
    std::int32_t sizeCode = 0;
    bool singleDensity = false;

    bool operator==(const TrackShape&) const = default;
};

// Empty when the file does not hold the track's first record header.
std::optional<TrackShape> firstRecordShape(D88Image& image, std::int32_t trackIndex) {
    RecordHeader record;
    if (!image.trackCursor(trackIndex).next(record)) {
        return std::nullopt;
    }
    return TrackShape{record.count, record.id.sizeCode, record.density == d88::kDensitySingle};
}

// The shapes of the tracks, compared as they are read.
struct ShapeTally {
    int tracks = 0;
    int highestIndex = -1;
    bool twoSided = false;
    bool unreadable = false;
    std::optional<TrackShape> trackZero;  // when track 0 is there
    std::optional<TrackShape> others;     // the first of the other tracks
    bool othersDiffer = false;

    void add(std::int32_t index, const std::optional<TrackShape>& shape) {
        ++tracks;
        highestIndex = index;
        twoSided |= index % 2 == 1;
        if (!shape) {
            unreadable = true;
        } else if (index == 0) {
            trackZero = shape;
        } else if (!others) {
            others = shape;
        } else {
            othersDiffer |= !(*shape == *others);
        }
    }
};

// Bytes per sector, or the size code itself ("N255") where 128 << N does
// not fit a number.
std::string sectorBytes(std::int32_t sizeCode) {
    if (sizeCode > d88::kLargestFittingSizeCode) {
        return formatListing("N%d", sizeCode);
    }
    return std::to_string(d88::sectorLength(sizeCode));
}

std::string shapeWord(const ShapeTally& tally, const TrackShape& shape) {
    const std::int32_t cylinders = tally.highestIndex / 2 + 1;
    return formatListing("%dx%dx%dx%s", cylinders, tally.twoSided ? 2 : 1, shape.sectors,
                         sectorBytes(shape.sizeCode).c_str());
}

}  // namespace

std::string diskLayout(D88Image& image) {
    ShapeTally tally;
    for (std::int32_t index = 0; index < d88::kTrackTableEntries; ++index) {
        if (image.hasTrack(index)) {
            tally.add(index, firstRecordShape(image, index));
        }
    }
    if (tally.tracks == 0) {
        return "-";
    }
    const std::string mixed = formatListing("mixed:%d", tally.tracks);
    if (tally.unreadable || tally.othersDiffer) {
        return mixed;
    }
    if (!tally.others) {  // track 0 alone
        return shapeWord(tally, *tally.trackZero) + (tally.trackZero->singleDensity ? "+fm" : "");
    }
    const TrackShape& shape = *tally.others;
    const std::string word = shapeWord(tally, shape);
    if (!tally.trackZero || *tally.trackZero == shape) {
        return word + (shape.singleDensity ? "+fm" : "");
    }
    if (tally.trackZero->singleDensity && !shape.singleDensity) {
        return word + "+fm0";
    }
    return mixed;
}
