/*
 * Reads an FDD container. Its header holds a table of sector entries in rows, where each row is
 * one track index and each entry gives a sector's C, H, R, N, its flags, a fill byte and a data
 * offset. FddReader walks the rows in order and turns each used entry into a ModelSector appended
 * to that row's track. The first sector added decides the media code for the whole disk. Sector
 * data point into the file, or into fill buffers the disk model keeps and shares among sectors
 * with the same fill byte and length.
 */
#include "conv/fdd_reader.h"

#include <map>
#include <utility>
#include <vector>

#include "conv/container_file.h"
#include "conv/fdd_format.h"
#include "d88/byte_order.h"
#include "d88/d88_format.h"

namespace {

constexpr const char* kName = "FDD";

class FddReader {
public:
    FddReader(const ContainerBytes& file, DiskModel& disk, Refusal& refusal)
        : file_(file), disk_(disk), refusal_(refusal) {}

    bool read() {
        using fdd::Header;
        if (!file_.matches(Header::signatureOffset, fdd::kSignature)) {
            return refuse(refusal_, Problem::ContainerNoSignature, kName);
        }
        const std::uint8_t* header = containerHeader(file_, Header::size, kName, refusal_);
        if (header == nullptr) {
            return false;
        }
        // Used only when no entry is in use; otherwise the first sector replaces it.
        disk_.mediaCode = d88::kMedia2HD;  // unless a sector says otherwise
        // Any nonzero write-protect word becomes the single D88 protected value.
        disk_.writeProtect = d88::readLE16(header + Header::writeProtectOffset) != 0 ? d88::kWriteProtected : 0;
        for (int row = 0; row < Header::rows; ++row) {
            for (int slot = 0; slot < Header::entriesPerRow; ++slot) {
                const std::uint8_t* entry = header + Header::entryOffset(row, slot);
                // An entry whose cylinder byte is the unused marker is skipped; the first sector
                // refused stops the whole read.
                if (entry[fdd::Entry::cylinderOffset] != fdd::kUnusedSlot && !addSector(row, entry)) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    // track is the header row, so a sector's place comes from its row and not from its C and H
    // bytes.
    bool addSector(int track, const std::uint8_t* entry) {
        using fdd::Entry;
        const d88::SectorId id{entry[Entry::cylinderOffset], entry[Entry::headOffset], entry[Entry::sectorNumberOffset],
                               entry[Entry::sizeCodeOffset]};
        // Checked before sectorLength is asked for the length of this size code.
        if (id.sizeCode > d88::kMaxSizeCode) {
            return refuseTrack(refusal_, Problem::ContainerSizeCodeTooLarge, track, id.sectorNumber, id.sizeCode,
                               d88::kMaxSizeCode);
        }
        const std::int64_t length = d88::sectorLength(id.sizeCode);
        const std::uint32_t offset = static_cast<std::uint32_t>(d88::readLE32(entry + Entry::dataOffset));
        const std::uint8_t* data = nullptr;
        // Fill-only entries have no bytes in the file. Any other offset must lie past the header,
        // and at() gives null when the sector runs past the end of the file; either failure leaves
        // data null and is refused.
        if (offset == fdd::kFillOnly || offset == fdd::kFillOnlyZero) {
            data = filled(entry[Entry::fillOffset], length);
        } else if (offset >= fdd::Header::size) {
            data = file_.at(offset, length);
        }
        if (data == nullptr) {
            return refuseTrack(refusal_, Problem::FddDataOutside, track, id.sectorNumber, offset, file_.size());
        }
        ModelSector sector;
        sector.id = id;
        sector.density = entry[Entry::mfmOffset] != 0 ? d88::kDensityDouble : d88::kDensitySingle;
        sector.deletedMark = entry[Entry::deletedOffset] != 0 ? d88::kDeletedDataMark : 0;
        sector.data = data;
        sector.dataLength = static_cast<std::size_t>(length);
        disk_.tracks[static_cast<std::size_t>(track)].push_back(sector);
        // Only the first sector's high-density byte counts; later sectors cannot change the media
        // code.
        if (!mediaSet_) {
            disk_.mediaCode = entry[Entry::highDensityOffset] != 0 ? d88::kMedia2HD : d88::kMedia2DD;
            mediaSet_ = true;
        }
        return true;
    }

    // `length` bytes of `fill`, made once for each fill and length.
    const std::uint8_t* filled(std::uint8_t fill, std::int64_t length) {
        // Two sectors with the same fill byte and length, such as fill 0x00 and 512 bytes, share
        // one buffer.
        const auto key = std::make_pair(fill, length);
        auto found = fills_.find(key);
        if (found == fills_.end()) {
            // The buffer is owned by the disk model, so the pointer stays valid for as long as the
            // model does, after this reader is gone.
            const std::uint8_t* bytes = disk_.keep(std::vector<std::uint8_t>(static_cast<std::size_t>(length), fill));
            found = fills_.emplace(key, bytes).first;
        }
        return found->second;
    }

    // References only: the reader must not outlive the bytes, the model or the refusal it was
    // given.
    const ContainerBytes& file_;
    DiskModel& disk_;
    Refusal& refusal_;
    bool mediaSet_ = false;
    std::map<std::pair<std::uint8_t, std::int64_t>, const std::uint8_t*> fills_;
};

}  // namespace

// A new reader is made for each file, so mediaSet_ and the fill cache always start empty.
bool readFddImage(const char* path, DiskModel& disk, Refusal& refusal) {
    return readContainerFile(path, disk, refusal, [&refusal](const ContainerBytes& bytes, DiskModel& read) {
        return FddReader(bytes, read, refusal).read();
    });
}
