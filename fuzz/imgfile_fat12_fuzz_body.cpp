/*
 * Builds a floppy image holding a fresh FAT12 file system on a DOS preset, lays the fuzz bytes
 * over its logical sectors and damages one sector's header, then runs imgfile on it. buildInput
 * makes the image in memory, with BuiltSectors routing mkfs writes into the image vector.
 * rootNames then reads that image back from the scratch file to find the root entries that a
 * lookup by name reaches. The body checks each imgfile exit status, that each successful get gives
 * the entry's size, and that nothing rewrote the image file.
 */
#include "imgfile_fat12_fuzz_body.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/console_text.h"
#include "fatfs/layout.h"
#include "fatfs/volume.h"
#include "fsys/fat_image_sectors.h"
#include "file/fat_session.h"
#include "format/image_builder.h"
#include "format/media_presets.h"
#include "imgfile_fuzz_runs.h"
#include "scratch_file.h"

namespace {

constexpr const char* kPresets[] = {"2hddos", "2dddos", "2dddos6", "2dddos9", "2hcdos", "2hddos144"};
constexpr std::uint8_t kMissingFlag = 1;
constexpr std::uint8_t kOtherSizeFlag = 2;
constexpr std::uint8_t kZeroBpbFlag = 4;
constexpr std::size_t kHeaderBytes = 4;
constexpr std::size_t kRecordHeader = 16;
constexpr std::size_t kMostNames = 40;

// The freshly built image's sectors, for mkfs to write into.
class BuiltSectors : public fatfs::DiskSectors {
public:
    // image_ is held by reference, so the caller's vector must outlive this object, and every
    // write lands directly in it.
    BuiltSectors(std::vector<std::uint8_t>& image, const fatfs::DiskShape& shape) : image_(image), shape_(shape) {}
    fatfs::SectorState read(const fatfs::SectorPlace&, std::span<std::uint8_t>) override {
        return fatfs::SectorState::Missing;  // mkfs only writes
    }
    bool write(const fatfs::SectorPlace& place, std::span<const std::uint8_t> bytes) override {
        std::copy(bytes.begin(), bytes.end(), image_.begin() + static_cast<std::ptrdiff_t>(dataOf(place)));
        return true;
    }
    fatfs::DiskShape shape() override { return shape_; }
    std::size_t dataOf(const fatfs::SectorPlace& place) const {
        // mkfs numbers records from 1 and the image's record index from 0; cylinder 3, head 1,
        // record 5 is track index 7, record index 4, and its data follows the 16-byte record
        // header.
        return recordPosition(image_, place.cylinder * 2 + place.head, place.record - 1) + kRecordHeader;
    }

private:
    std::vector<std::uint8_t>& image_;
    fatfs::DiskShape shape_;
};

// Returns false for inputs too short to hold the four header bytes, or whose preset or shape
// cannot be built; the body treats those as fine.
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
    // Always two heads, half the preset's tracks as cylinders, and a sector length of 128 shifted
    // by the size code, so size code 2 gives 512.
    const fatfs::DiskShape shape{preset->tracks / 2, 2, preset->sectors, 128 << preset->sizeCode};
    const fatfs::Preset* row = fatfs::presetForShape(shape);
    if (row == nullptr) {
        return false;
    }
    fatfs::Layout layout;
    layout.bpb = row->bpb;
    layout.shape = shape;
    layout.preset = row;
    BuiltSectors sectors(image, shape);
    // mkfs runs before the fuzz bytes are copied, so the bytes overwrite what it wrote from sector
    // 1 on, while sector 0 keeps mkfs's boot sector.
    fatfs::makeFileSystem(sectors, layout);
    const auto length = static_cast<std::size_t>(shape.sectorLength);
    const int total = shape.cylinders * shape.heads * shape.sectorsPerTrack;
    std::size_t at = kHeaderBytes;
    // The last sector may be filled only in part: with 512-byte sectors and 700 bytes after the
    // header, sector 1 takes 512 and sector 2 takes 188, keeping the rest of its mkfs contents.
    for (int sector = 1; sector < total && at < size; ++sector) {
        const std::size_t taken = std::min(length, size - at);
        std::copy_n(data + at, taken, image.begin() + static_cast<std::ptrdiff_t>(sectors.dataOf(layout.place(sector))));
        at += taken;
    }
    if ((flags & kZeroBpbFlag) != 0) {
        // Clears the 25 bytes from offset 11 of the boot sector, where the BPB sits.
        std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(sectors.dataOf(layout.place(0)) + 11), 25, 0);
    }
    // Bytes 0x01 and 0x2C give 300, which is then reduced modulo the logical sector count; the
    // damage goes to that sector's record header, 16 bytes before its data.
    const int damaged = ((data[2] << 8) | data[3]) % total;
    const std::size_t header = sectors.dataOf(layout.place(damaged)) - kRecordHeader;
    if ((flags & kMissingFlag) != 0) {
        image[header + 2] = 0xF0;  // R
    }
    if ((flags & kOtherSizeFlag) != 0) {
        image[header + 3] = static_cast<std::uint8_t>(image[header + 3] ^ 1);  // N
    }
    return true;
}

struct RootName {
    std::string typed;  // as typed at a UTF-8 console
    bool directory = false;
    std::uint32_t size = 0;
};

// Returns an empty list whenever the image, its layout or its volume cannot be loaded, so the body
// then runs no per-name commands.
std::vector<RootName> rootNames(const std::string& path) {
    std::vector<RootName> names;
    D88Image image;
    if (!image.openReadOnly(path.c_str()) || !image.selectDisk(0)) {
        return names;
    }
    FatImageSectors sectors(image, path.c_str());
    const auto layout = fatfs::detectLayout(sectors);
    fatfs::Volume volume;
    fatfs::Directory root;
    fatfs::SectorFault fault;
    if (!layout || !volume.load(sectors, *layout)) {
        return names;
    }
    volume.readDirectory(0, root, fault);
    for (const fatfs::Entry& entry : volume.entries(root)) {
        // Only the entry its name finds: an earlier one may hold the same name.
        fatfs::PathPart part{entry.name(), {}};
        shiftJisToUtf8(part.shiftJis, part.utf8);
        fatfs::Entry found;
        // Requiring that the lookup lands on this same slot keeps the size check meaningful, since
        // get by that name reads the entry found; at most 40 names are kept.
        if (!entry.deleted() && !entry.isVolumeLabel() && names.size() < kMostNames &&
            volume.find(root, part, found) && found.slot == entry.slot) {
            names.push_back({fatNameToConsole(entry.name()), entry.isDirectory(), entry.size()});
        }
    }
    return names;
}

}  // namespace

// Inputs that cannot be built return fine rather than a violation.
int runImgfileFat12FuzzInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFile imageFile("imgfile-fat12-fuzz-image");
    static const ScratchFile outputFile("imgfile-fat12-fuzz-output");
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
    for (const RootName& name : rootNames(path)) {
        // Empties the output file first, so a get that writes nothing is not judged by an earlier
        // run's bytes.
        if (!outputFile.fill(nullptr, 0)) {
            return kScratchUnusable;
        }
        // A directory is listed both by its name and through its .. entry; a file is fetched into
        // the output file.
        const int status = name.directory ? runImgfile({"ls", "-a", path, name.typed, name.typed + "/.."})
                                          : runImgfile({"get", path, name.typed, outputFile.path()});
        if (status != 0 && status != 1) {
            return kUnknownExitStatus;
        }
        if (!name.directory && status == 0 && outputFile.contents().size() != name.size) {
            return kGetNotItsSize;
        }
    }
    // The whole run only reads the image, so the scratch file must still hold exactly the built
    // bytes.
    if (imageFile.contents() != image) {
        return kImageChanged;
    }
    return kFine;
}
