/*
 * Maps format names and file extensions to each image format's reader and writer. Thin adapters
 * fit each format's own function to the table's common request signatures, passing on only what
 * that format uses: the disk number for D88, the media for raw, the rpm for HFE. findImageFormat
 * matches a name regardless of case. formatForPath matches the lowercased extension and falls back
 * to raw. imageFormatNames lists names in table order, optionally only those with a writer.
 */
#include "conv/image_formats.h"

#include "common/to_lower_ascii.h"
#include "conv/d88_reader.h"
#include "conv/d88_writer.h"
#include "conv/dcp_reader.h"
#include "conv/dim_reader.h"
#include "conv/dip_reader.h"
#include "conv/fdd_reader.h"
#include "conv/file_name.h"
#include "conv/flat_image_readers.h"
#include "conv/flat_image_writers.h"
#include "conv/hfe_reader.h"
#include "conv/hfe_writer.h"
#include "conv/nfd_reader.h"

namespace {

bool readD88(const ReadRequest& request, DiskModel& disk, Refusal& refusal) {
    return readD88Disk(request.path, request.diskNumber, disk, refusal);
}

bool readRaw(const ReadRequest& request, DiskModel& disk, Refusal& refusal) {
    return readRawImage(request.path, request.media, disk, refusal);
}

bool readFdi(const ReadRequest& request, DiskModel& disk, Refusal& refusal) {
    return readFdiImage(request.path, disk, refusal);
}

bool readNfd(const ReadRequest& request, DiskModel& disk, Refusal& refusal) {
    return readNfdImage(request.path, disk, refusal);
}

bool readFdd(const ReadRequest& request, DiskModel& disk, Refusal& refusal) {
    return readFddImage(request.path, disk, refusal);
}

bool readDcp(const ReadRequest& request, DiskModel& disk, Refusal& refusal) {
    return readDcpImage(request.path, disk, refusal);
}

bool readDip(const ReadRequest& request, DiskModel& disk, Refusal& refusal) {
    return readDipImage(request.path, disk, refusal);
}

bool readDim(const ReadRequest& request, DiskModel& disk, Refusal& refusal) {
    return readDimImage(request.path, disk, refusal);
}

bool readHfe(const ReadRequest& request, DiskModel& disk, Refusal& refusal) {
    return readHfeImage(request.path, disk, refusal);
}

bool writeD88(const DiskModel& disk, const WriteRequest&, ByteSink& sink, Refusal& refusal) {
    return writeD88Image(disk, sink, refusal);
}

bool writeRaw(const DiskModel& disk, const WriteRequest&, ByteSink& sink, Refusal& refusal) {
    return writeRawImage(disk, sink, refusal);
}

bool writeFdi(const DiskModel& disk, const WriteRequest&, ByteSink& sink, Refusal& refusal) {
    return writeFdiImage(disk, sink, refusal);
}

bool writeHfe(const DiskModel& disk, const WriteRequest& request, ByteSink& sink, Refusal& refusal) {
    return writeHfeImage(disk, request.rpm, sink, refusal);
}

// These are compared with lowerExtension's result exactly, so each is lowercase and includes its
// dot.
constexpr const char* kD88Extensions[] = {".d88", ".d77", ".88d"};
constexpr const char* kFdiExtensions[] = {".fdi"};
constexpr const char* kHfeExtensions[] = {".hfe"};
constexpr const char* kNfdExtensions[] = {".nfd"};
constexpr const char* kFddExtensions[] = {".fdd"};
constexpr const char* kDcpExtensions[] = {".dcp", ".dcu"};
constexpr const char* kDipExtensions[] = {".dip"};
constexpr const char* kDimExtensions[] = {".dim"};

// The emulator containers are read only.
constexpr ImageWriter kReadOnly = nullptr;

// Named values for ImageFormat's positional flags, so each table row reads as words instead of
// bare true and false.
constexpr bool kSeveralDisks = true;
constexpr bool kOneDisk = false;
constexpr bool kNeedsGeometry = true;
constexpr bool kDescribesItself = false;
constexpr bool kTakesRpm = true;
constexpr bool kFixedRate = false;

// In the order the usage block and the refusals list their names; raw,
// which no extension chooses, is the fallback (kRawFormat).
const ImageFormat kFormats[] = {
    {"d88", kD88Extensions, readD88, writeD88, kSeveralDisks, kDescribesItself, kFixedRate},
    {"raw", {}, readRaw, writeRaw, kOneDisk, kNeedsGeometry, kFixedRate},
    {"fdi", kFdiExtensions, readFdi, writeFdi, kOneDisk, kDescribesItself, kFixedRate},
    {"hfe", kHfeExtensions, readHfe, writeHfe, kOneDisk, kDescribesItself, kTakesRpm},
    {"nfd", kNfdExtensions, readNfd, kReadOnly, kOneDisk, kDescribesItself, kFixedRate},
    {"fdd", kFddExtensions, readFdd, kReadOnly, kOneDisk, kDescribesItself, kFixedRate},
    {"dcp", kDcpExtensions, readDcp, kReadOnly, kOneDisk, kDescribesItself, kFixedRate},
    {"dip", kDipExtensions, readDip, kReadOnly, kOneDisk, kDescribesItself, kFixedRate},
    {"dim", kDimExtensions, readDim, kReadOnly, kOneDisk, kDescribesItself, kFixedRate},
};

// Must stay the index of the raw row; if the rows are reordered without it, formatForPath falls
// back to another format.
constexpr std::size_t kRawFormat = 1;

}  // namespace

const ImageFormat* findImageFormat(std::string_view name) {
    // The view cannot be changed, so a copy is lowered in place instead.
    std::string lower(name);
    toLowerAscii(lower.data());
    for (const ImageFormat& format : kFormats) {
        // Compared with the lowercase table name, so "HFE" and "hfe" both find the HFE row; an
        // unknown name gives nullptr.
        if (lower == format.name) {
            return &format;
        }
    }
    return nullptr;
}

const ImageFormat& formatForPath(std::string_view path) {
    const std::string extension = lowerExtension(path);
    for (const ImageFormat& format : kFormats) {
        // The raw row's extension list is empty, so raw is reached only through the fallback
        // below.
        for (const char* known : format.extensions) {
            if (extension == known) {
                return format;
            }
        }
    }
    // An unknown or missing extension means raw, the one format marked as needing a geometry.
    return kFormats[kRawFormat];
}

std::string imageFormatNames(bool writableOnly) {
    std::string names;
    for (const ImageFormat& format : kFormats) {
        // Read-only containers have a null writer and are skipped when only writable names are
        // wanted, which leaves d88, raw, fdi and hfe.
        if (writableOnly && format.write == nullptr) {
            continue;
        }
        // The separator goes only between names, giving for example "d88, raw, fdi, hfe".
        names += names.empty() ? "" : ", ";
        names += format.name;
    }
    return names;
}
