/*
 * Reads flat images into the disk model: a raw image, whose geometry is chosen from the media
 * name, the path and the file size, and an FDI container, whose header fields give the geometry.
 * For FDI the fields are read and checked against the file size, then turned into a grid geometry.
 * The media code comes from a preset of the same shape or else from the drive type, and gridDisk
 * builds the model from the data that follows the header. Any failure is recorded in the Refusal
 * and returns false.
 */
#include "conv/flat_image_readers.h"

#include <algorithm>

#include "conv/container_file.h"
#include "conv/fdi_format.h"
#include "conv/grid_disk.h"
#include "conv/raw_geometry.h"
#include "d88/byte_order.h"
#include "format/image_builder.h"

namespace {

// The header fields after the reserved first one, unsigned as stored.
struct FdiFields {
    // Each field holds an unsigned 32-bit value widened to 64 bits, so headerSize + dataSize
    // cannot overflow and huge values compare as large, not negative.
    std::int64_t driveType;
    std::int64_t headerSize;
    std::int64_t dataSize;
    std::int64_t sectorLength;
    std::int64_t sectors;
    std::int64_t heads;
    std::int64_t cylinders;
};

// Taking the value as unsigned first makes 0xFFFFFFFF read as 4,294,967,295 rather than -1.
std::int64_t fieldAt(const std::uint8_t* header, std::size_t offset) {
    return static_cast<std::uint32_t>(d88::readLE32(header + offset));
}

FdiFields fdiFields(const std::uint8_t* header) {
    return {fieldAt(header, fdi::Header::driveTypeOffset),    fieldAt(header, fdi::Header::headerSizeOffset),
            fieldAt(header, fdi::Header::dataSizeOffset),     fieldAt(header, fdi::Header::sectorLengthOffset),
            fieldAt(header, fdi::Header::sectorsOffset),      fieldAt(header, fdi::Header::headsOffset),
            fieldAt(header, fdi::Header::cylindersOffset)};
}

// Finds N whose sector length equals length, for example 512 gives 2; a length no size code gives,
// such as 1,000, returns false.
bool sizeCodeOf(std::int64_t length, std::int32_t& sizeCode) {
    for (int n = 0; n <= d88::kMaxSizeCode; ++n) {
        if (d88::sectorLength(n) == length) {
            sizeCode = n;
            return true;
        }
    }
    return false;
}

// The geometry the fields describe, as the formatter would lay it out; the
// media code is settled later.
bool fdiGeometry(const FdiFields& fields, ImageGeometry& geometry, Refusal& refusal) {
    // Every shape fault is reported the same way, with the four fields that describe the shape.
    const auto invalid = [&fields, &refusal]() {
        return refuseValues(refusal, Problem::FdiGeometryInvalid, fields.sectorLength, fields.sectors, fields.heads,
                            fields.cylinders);
    };
    geometry = ImageGeometry{};
    if (!sizeCodeOf(fields.sectorLength, geometry.sizeCode) || fields.sectors < 1 || fields.heads < 1 ||
        fields.heads > fdi::kMaxHeads || fields.cylinders < 1 || fields.cylinders > d88::kTrackTableEntries) {
        return invalid();
    }
    // Clamping keeps the narrowing to 32 bits from wrapping, and any count above the maximum still
    // stays above it.
    geometry.sectors = static_cast<std::int32_t>(std::min<std::int64_t>(fields.sectors, d88::kMaxSectorsPerTrack + 1));
    // One head is single-sided and two are double-sided; other counts were refused above.
    geometry.doubleSided = fields.heads == fdi::kMaxHeads;
    // For example, 77 cylinders with 2 heads give 154 track indexes.
    geometry.tracks = static_cast<std::int32_t>(fields.cylinders * fields.heads);
    if (checkGeometry(geometry) != GeometryProblem::None) {
        return invalid();
    }
    if (!checkGridSectors(geometry, refusal)) {
        return false;
    }
    // The data size stated in the header must be exactly what the grid needs, not merely enough.
    const std::int64_t holds = gridDataSize(geometry);
    if (holds != fields.dataSize) {
        return refuseValues(refusal, Problem::FdiGeometryDisagrees, holds, fields.dataSize);
    }
    return true;
}

// A preset of the same shape gives the whole geometry (media code
// included); otherwise the drive type gives the media code.
bool settleMediaCode(const FdiFields& fields, ImageGeometry& geometry, Refusal& refusal) {
    // A preset replaces the whole geometry, media code included; only when there is none does the
    // drive type supply the media code alone.
    if (ImageGeometry preset; presetWithShape(geometry, preset)) {
        geometry = preset;
        return true;
    }
    if (!fdi::mediaCodeOfDriveType(static_cast<std::uint32_t>(fields.driveType), geometry.mediaCode)) {
        return refuseValues(refusal, Problem::FdiUnknownType, fields.driveType);
    }
    return true;
}

bool readFdiBody(const ContainerBytes& bytes, DiskModel& disk, Refusal& refusal) {
    // Only the 32 bytes of fields are needed at first; the header's real size is read from them.
    const std::uint8_t* header = bytes.at(0, static_cast<std::int64_t>(fdi::Header::fieldsSize));
    if (header == nullptr) {
        return refuseValues(refusal, Problem::FdiHeaderShort, bytes.size());
    }
    const FdiFields fields = fdiFields(header);
    if (fields.headerSize < static_cast<std::int64_t>(fdi::Header::fieldsSize)) {
        return refuseValues(refusal, Problem::FdiHeaderShort, fields.headerSize);
    }
    // The file must be exactly header plus data, so trailing bytes and short files are both
    // refused.
    if (fields.headerSize + fields.dataSize != bytes.size()) {
        return refuseValues(refusal, Problem::FdiSizesDisagree, fields.headerSize, fields.dataSize, bytes.size());
    }
    ImageGeometry geometry;
    if (!fdiGeometry(fields, geometry, refusal) || !settleMediaCode(fields, geometry, refusal)) {
        return false;
    }
    // header points at byte 0, so header + headerSize is the data's start; the check above keeps
    // it inside the file. The model is replaced as a whole.
    disk = gridDisk(geometry, header + fields.headerSize);
    return true;
}

}  // namespace

bool readRawImage(const char* path, const char* media, DiskModel& disk, Refusal& refusal) {
    return readContainerFile(path, disk, refusal, [path, media, &refusal](const ContainerBytes& bytes, DiskModel& read) {
        RawGeometry raw;
        if (!chooseRawGeometry(media, path, bytes.size(), raw, refusal)) {
            return false;
        }
        // A raw image has no header, so the whole file is sector data.
        read = gridDisk(raw.geometry, bytes.at(0, bytes.size()));
        return true;
    });
}

bool readFdiImage(const char* path, DiskModel& disk, Refusal& refusal) {
    return readContainerFile(path, disk, refusal, [&refusal](const ContainerBytes& bytes, DiskModel& read) {
        return readFdiBody(bytes, read, refusal);
    });
}
