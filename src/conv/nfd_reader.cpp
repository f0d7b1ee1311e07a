/*
 * Reads an NFD image, of either header revision as its signature shows, into a disk model through
 * readContainerFile. The header holds the sector entries and the data area follows it, so the
 * reader walks the entries in table order and hands each sector the next run of data-area bytes:
 * sectors point into the file's bytes instead of copying them. Revision 0 has a fixed grid of rows
 * and slots. Revision 1 has a table of block offsets, each block listing sectors and then special
 * entries whose data are skipped. Once every entry is read, the data area must be used up exactly,
 * and the media code comes from the first sector's drive mode or, failing that, from the track
 * sizes.
 */
#include "conv/nfd_reader.h"

#include "conv/container_file.h"
#include "conv/nfd_format.h"
#include "d88/byte_order.h"
#include "d88/d88_format.h"

namespace {

// Names the format in refusals.
constexpr const char* kName = "NFD";

// The D88 media code of a drive mode.
struct MediaOfDriveMode {
    std::uint8_t driveMode;
    std::uint8_t mediaCode;
};

// 2HD and 1.44 modes both give the 2HD code; any other mode, or -1 when no sector was added, falls
// through to the track-size test.
constexpr MediaOfDriveMode kMediaCodes[] = {
    {nfd::kDriveMode2HD, d88::kMedia2HD},
    {nfd::kDriveMode144, d88::kMedia2HD},
    {nfd::kDriveMode2DD, d88::kMedia2DD},
};

// When the drive mode says nothing, the tracks do: no 2DD track holds more
// than five 1,024-byte sectors, and every 2HD layout has tracks that do.
constexpr std::int64_t kLargest2DDTrack = 5 * 1024;

// Takes the first table entry whose mode matches; otherwise it sums each track's data lengths, so
// a track of eight 1,024-byte sectors (8,192 bytes) gives 2HD and one of nine 512-byte sectors
// (4,608 bytes) leaves the next track to decide.
std::uint8_t mediaCodeOf(int driveMode, const DiskModel& disk) {
    for (const MediaOfDriveMode& entry : kMediaCodes) {
        if (entry.driveMode == driveMode) {
            return entry.mediaCode;
        }
    }
    for (const ModelTrack& track : disk.tracks) {
        std::int64_t bytes = 0;
        for (const ModelSector& sector : track) {
            bytes += static_cast<std::int64_t>(sector.dataLength);
        }
        // Strictly greater: a track of exactly five 1,024-byte sectors (5,120 bytes) still counts
        // as 2DD.
        if (bytes > kLargest2DDTrack) {
            return d88::kMedia2HD;
        }
    }
    return d88::kMedia2DD;
}

// Each read method walks the entries once, and position_ moves through the data area in that same
// order, so the entry order decides which bytes each sector gets.
class NfdReader {
public:
    NfdReader(const ContainerBytes& file, DiskModel& disk, Refusal& refusal)
        : file_(file), disk_(disk), refusal_(refusal) {}

    bool readRevision0() {
        using nfd::R0Table;
        if (!readHeader(R0Table::headerSize)) {
            return false;
        }
        // The row is the track index. A slot whose cylinder byte marks it unused is skipped, and
        // each used slot takes exactly one copy of its data.
        for (int row = 0; row < R0Table::rows; ++row) {
            for (int slot = 0; slot < R0Table::entriesPerRow; ++slot) {
                const std::uint8_t* entry = header_ + R0Table::entryOffset(row, slot);
                if (entry[nfd::SectorEntry::cylinderOffset] != nfd::kUnusedSlot &&
                    !addSector(row, entry, entry[nfd::R0Entry::driveModeOffset], 1)) {
                    return false;
                }
            }
        }
        return finish();
    }

    bool readRevision1() {
        using nfd::R1Table;
        if (!readHeader(R1Table::firstBlock)) {
            return false;
        }
        for (int track = 0; track < R1Table::entries; ++track) {
            // A 32-bit little-endian offset into the header; zero means the track has no block.
            // The uint32 cast keeps a large offset from turning negative.
            const std::int64_t block = static_cast<std::uint32_t>(
                d88::readLE32(header_ + R1Table::offset + static_cast<std::size_t>(track) * R1Table::entrySize));
            if (block != 0 && !readBlock(track, block)) {
                return false;
            }
        }
        return finish();
    }

private:
    // The header's size, checked against the fixed part and the file; the
    // write-protect byte.
    bool readHeader(std::int64_t fixedSize) {
        const std::uint8_t* fixed = containerHeader(file_, fixedSize, kName, refusal_);
        if (fixed == nullptr) {
            return false;
        }
        headerSize_ = static_cast<std::uint32_t>(d88::readLE32(fixed + nfd::CommonHeader::headerSizeOffset));
        // The data area starts at headerSize_, so the header must cover at least the fixed part
        // and must not run past the file.
        if (headerSize_ < fixedSize || headerSize_ > file_.size()) {
            return refuseValues(refusal_, Problem::NfdHeaderSizeInvalid, headerSize_, fixedSize, file_.size());
        }
        header_ = file_.at(0, headerSize_);
        position_ = headerSize_;
        // Any nonzero byte marks the disk write-protected.
        disk_.writeProtect = header_[nfd::CommonHeader::writeProtectOffset] != 0 ? d88::kWriteProtected : 0;
        return true;
    }

    // A revision-1 track block: its header and entries lie in the file's
    // header, after the track table.
    bool readBlock(int track, std::int64_t block) {
        using nfd::R1Block;
        const auto outside = [&] {
            return refuseTrack(refusal_, Problem::NfdTrackBlockOutside, track, block, headerSize_);
        };
        // A block must start after the track table, and its own fixed header must end inside the
        // file's header.
        if (block < static_cast<std::int64_t>(nfd::R1Table::firstBlock) ||
            block + static_cast<std::int64_t>(R1Block::headerSize) > headerSize_) {
            return outside();
        }
        const std::uint8_t* blockHeader = header_ + block;
        const std::int64_t sectors = d88::readLE16(blockHeader + R1Block::sectorCountOffset);
        const std::int64_t specials = d88::readLE16(blockHeader + R1Block::specialCountOffset);
        // Both counts are 16-bit, so this sum cannot overflow; for example, 3 sectors and 1
        // special need headerSize plus 4 entries past the block start.
        const std::int64_t entriesEnd =
            block + static_cast<std::int64_t>(R1Block::headerSize + R1Block::entrySize * (sectors + specials));
        if (entriesEnd > headerSize_) {
            return outside();
        }
        const std::uint8_t* entry = blockHeader + R1Block::headerSize;
        for (std::int64_t i = 0; i < sectors; ++i, entry += R1Block::entrySize) {
            if (!addSector(track, entry, entry[nfd::R1Entry::driveModeOffset],
                           std::int64_t{entry[nfd::R1Entry::retriesOffset]} + 1)) {
                return false;
            }
        }
        for (std::int64_t i = 0; i < specials; ++i, entry += R1Block::entrySize) {
            // Special entries add no sector, but their bytes are still taken so that the data of
            // later entries lines up.
            const std::int64_t copies = std::int64_t{entry[nfd::R1Special::retriesOffset]} + 1;
            const std::int64_t length = static_cast<std::uint32_t>(d88::readLE32(entry + nfd::R1Special::lengthOffset));
            if (takeData(copies * length) == nullptr) {
                return false;
            }
        }
        return true;
    }

    // The entry's sector, whose data are the next `copies` sector lengths of
    // the data area; the first copy is kept.
    bool addSector(int track, const std::uint8_t* entry, std::uint8_t driveMode, std::int64_t copies) {
        using nfd::SectorEntry;
        const d88::SectorId id{entry[SectorEntry::cylinderOffset], entry[SectorEntry::headOffset],
                               entry[SectorEntry::sectorNumberOffset], entry[SectorEntry::sizeCodeOffset]};
        // Refused before the length is worked out from the size code.
        if (id.sizeCode > d88::kMaxSizeCode) {
            return refuseTrack(refusal_, Problem::ContainerSizeCodeTooLarge, track, id.sectorNumber, id.sizeCode,
                               d88::kMaxSizeCode);
        }
        const std::int64_t length = d88::sectorLength(id.sizeCode);
        // All copies are taken and only the first is kept: a 512-byte sector with three copies
        // takes 1,536 bytes, and data points at the first 512.
        const std::uint8_t* data = takeData(copies * length);
        if (data == nullptr) {
            return false;
        }
        ModelSector sector;
        sector.id = id;
        // Any nonzero MFM byte means double density; zero means single.
        sector.density = entry[SectorEntry::mfmOffset] != 0 ? d88::kDensityDouble : d88::kDensitySingle;
        sector.deletedMark = entry[SectorEntry::deletedOffset] != 0 ? d88::kDeletedDataMark : 0;
        sector.status = entry[SectorEntry::statusOffset];
        sector.data = data;
        sector.dataLength = static_cast<std::size_t>(length);
        disk_.tracks[static_cast<std::size_t>(track)].push_back(sector);
        // Only the first sector added sets the drive mode, masked to its mode bits.
        if (firstDriveMode_ < 0) {
            firstDriveMode_ = driveMode & nfd::kDriveModeMask;
        }
        return true;
    }

    // The next `length` bytes of the data area, or null (refused) when the
    // file ends first.
    const std::uint8_t* takeData(std::int64_t length) {
        const std::uint8_t* data = file_.at(position_, length);
        if (data == nullptr) {
            // Reports how many data-area bytes were needed against how many the file has after the
            // header.
            refuseValues(refusal_, Problem::ContainerDataShort, position_ - headerSize_ + length,
                         file_.size() - headerSize_, 0, 0, kName);
            return nullptr;
        }
        position_ += length;
        return data;
    }

    // The entries must account for every byte after the header.
    bool finish() {
        // takeData never moves past the file's end, so any difference here means bytes left over.
        if (position_ != file_.size()) {
            return refuseValues(refusal_, Problem::ContainerDataLeftOver, position_ - headerSize_,
                                file_.size() - headerSize_, 0, 0, kName);
        }
        // Decided last, because the fallback looks at every track filled above.
        disk_.mediaCode = mediaCodeOf(firstDriveMode_, disk_);
        return true;
    }

    const ContainerBytes& file_;
    DiskModel& disk_;
    Refusal& refusal_;
    const std::uint8_t* header_ = nullptr;  // headerSize_ bytes
    std::int64_t headerSize_ = 0;
    std::int64_t position_ = 0;  // of the next data in the file
    // -1 until the first sector is added.
    int firstDriveMode_ = -1;
};

}  // namespace

// The signature picks the revision; a file that has neither signature is refused.
bool readNfdImage(const char* path, DiskModel& disk, Refusal& refusal) {
    return readContainerFile(path, disk, refusal, [&refusal](const ContainerBytes& bytes, DiskModel& read) {
        NfdReader reader(bytes, read, refusal);
        if (bytes.matches(nfd::CommonHeader::signatureOffset, nfd::kSignatureR0)) {
            return reader.readRevision0();
        }
        if (bytes.matches(nfd::CommonHeader::signatureOffset, nfd::kSignatureR1)) {
            return reader.readRevision1();
        }
        return refuse(refusal, Problem::ContainerNoSignature, kName);
    });
}
