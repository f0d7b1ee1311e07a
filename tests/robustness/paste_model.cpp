/*
 * Predicts what an imgpoke paste does to an image: its standard output, standard error, exit
 * status and the resulting bytes, by rereading the headers at each step. ModelRun holds a copy of
 * the image. directory() finds disks through their chained size fields, and select() keeps one
 * disk's offset, size and track table. listIds() gathers the start track's identities for the
 * sector range, and writeSector() walks a track afresh for each sector written. predictPaste calls
 * these in that order. listedSectorNumbers repeats the first steps so tests can choose sectors,
 * and pasteArguments builds the matching command line.
 */
#include "robustness/paste_model.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "support/d88_fixture.h"
#include "support/expected_texts.h"

namespace {

constexpr std::int64_t kDiskHeader = kFixtureDiskHeaderSize;
constexpr std::int64_t kRecordHeader = kFixtureRecordHeaderSize;
// The largest signed 32-bit value: no disk or track may start beyond it.
constexpr std::int64_t kMaxOffset = 0x7FFFFFFF;
constexpr int kMaxDisks = 64;
// Track indexes run from 0 to 163 in the 164-entry table; a single-sided run uses only even
// indexes and ends at index 70.
constexpr int kLastIndex = 163;
constexpr int kSingleSidedLastIndex = 70;
constexpr std::size_t kListedIds = 64;
// A walk of a track takes at most this many records; one after them is not
// on the track.
constexpr std::uint32_t kWalkCap = 65535;

// A record's identity; a search matches only when all four fields are equal.
struct Identity {
    int cylinder, head, sectorNumber, sizeCode;
    bool operator==(const Identity&) const = default;
};

class ModelRun {
public:
    // Works on its own copy, so writes change the prediction's bytes and never the caller's image.
    explicit ModelRun(const Bytes& image) : bytes_(image) {}

    Bytes& bytes() { return bytes_; }
    std::int64_t length() const { return static_cast<std::int64_t>(bytes_.size()); }

    std::uint32_t le16(std::int64_t at) const {
        return bytes_[static_cast<std::size_t>(at)] | bytes_[static_cast<std::size_t>(at) + 1] << 8;
    }
    std::int32_t le32(std::int64_t at) const {
        // The high half is shifted as unsigned and the whole is cast back, so bytes FF FF FF FF
        // read as -1.
        return static_cast<std::int32_t>(le16(at) | le16(at + 2) << 16);
    }

    // Disk offsets by their size fields, up to a header the file cuts or a
    // size that leaves the range of a signed 32-bit offset.
    std::vector<std::int64_t> directory() const {
        std::vector<std::int64_t> offsets;
        std::int64_t offset = 0;
        while (static_cast<int>(offsets.size()) < kMaxDisks && offset + kDiskHeader <= length()) {
            const std::int64_t next = offset + le32(offset + 0x1C);
            // A negative size field gives next below offset, which ends the list without the disk
            // at offset.
            if (next < offset || next > kMaxOffset) {
                break;
            }
            offsets.push_back(offset);
            offset = next;
        }
        return offsets;
    }

    // Must come before trackStart, listIds and writeSector, which read the disk offset, size field
    // and entries kept here; later writes do not refresh them.
    void select(std::int64_t offset) {
        disk_ = offset;
        size_ = le32(offset + 0x1C);
        for (int i = 0; i <= kLastIndex; ++i) {
            entries_[static_cast<std::size_t>(i)] = le32(offset + 0x20 + 4 * i);
        }
    }

    std::optional<std::int64_t> trackStart(int index) const {
        if (index < 0 || index > kLastIndex) {
            return std::nullopt;
        }
        const std::int32_t entry = entries_[static_cast<std::size_t>(index)];
        // An entry of zero or less, past the disk's size field, or past the 32-bit range means no
        // track; with a size of 0x1000, an entry of 0x1001 is refused.
        if (entry <= 0 || entry > size_ || disk_ + entry > kMaxOffset) {
            return std::nullopt;
        }
        return disk_ + entry;
    }

    bool headerAt(std::int64_t at) const { return at + kRecordHeader <= length(); }
    Identity identityAt(std::int64_t at) const {
        const auto i = static_cast<std::size_t>(at);
        return {bytes_[i], bytes_[i + 1], bytes_[i + 2], bytes_[i + 3]};
    }

    // The identities a listing of 64 stores, in stored order.
    std::vector<Identity> listIds(int index) const {
        std::vector<Identity> ids;
        const std::optional<std::int64_t> start = trackStart(index);
        std::int64_t at = start.value_or(0);
        for (std::uint32_t i = 0; start && ids.size() < kListedIds && headerAt(at); ++i) {
            ids.push_back(identityAt(at));
            // A count of 0 never equals i + 1, so unlike writeSector the listing walks on past it,
            // to 64 records or the file's cut.
            if (i + 1 == le16(at + 4)) {
                break;
            }
            at += kRecordHeader + le16(at + 14);
        }
        return ids;
    }

    // A search from the track's start: it ends with no match at a header the
    // file cuts, at a count of 0, after the record that is last by its own
    // count, or after the 65,535th record; a matching record takes the
    // transfer, inside the disk's data area only.
    std::int64_t writeSector(int index, const Identity& wanted, const std::uint8_t* data, std::int64_t limit) {
        const std::optional<std::int64_t> start = trackStart(index);
        // Identity fields outside a byte's range can never match, so they are refused before any
        // walk.
        if (!start || std::min({wanted.cylinder, wanted.head, wanted.sectorNumber, wanted.sizeCode}) < 0 ||
            std::max({wanted.cylinder, wanted.head, wanted.sectorNumber, wanted.sizeCode}) > 255) {
            return 0;
        }
        std::int64_t at = *start;
        for (std::uint32_t i = 0; i < kWalkCap && headerAt(at); ++i) {
            const std::uint32_t count = le16(at + 4);
            const std::int64_t dataLength = le16(at + 14);
            if (count == 0) {
                return 0;
            }
            if (identityAt(at) == wanted) {
                const std::int64_t begin = at + kRecordHeader;
                // A sector that the end of the file cuts short is written
                // all the same, and the file grows; never past the disk's end.
                const std::int64_t transfer = std::min(dataLength, limit);
                // A data length of 0 transfers nothing, and data before the end of the disk header
                // or past the disk's size field is refused.
                if (transfer <= 0 || begin < disk_ + kDiskHeader || begin + transfer > disk_ + size_) {
                    return 0;
                }
                if (begin + transfer > length()) {
                    bytes_.resize(static_cast<std::size_t>(begin + transfer));
                }
                std::copy_n(data, transfer, bytes_.begin() + begin);
                return transfer;
            }
            if (i + 1 == count) {
                return 0;
            }
            at += kRecordHeader + dataLength;
        }
        return 0;
    }

private:
    Bytes bytes_;
    std::int64_t disk_ = 0;
    std::int32_t size_ = 0;
    std::array<std::int32_t, kLastIndex + 1> entries_{};
};

}  // namespace

PastePrediction predictPaste(const Bytes& image, const Bytes& source, const PasteCase& paste) {
    ModelRun run(image);
    PastePrediction prediction;
    auto refuse = [&](const std::string& message) {
        prediction.err = message;
        prediction.image = run.bytes();
        return prediction;
    };
    const std::vector<std::int64_t> disks = run.directory();
    if (paste.disk < 0 || paste.disk >= static_cast<int>(disks.size())) {
        return refuse(kNoSuchDisk);
    }
    run.select(disks[static_cast<std::size_t>(paste.disk)]);
    if (paste.track < 0 || paste.track > kLastIndex) {
        return refuse(kTrackOutOfRange);
    }
    // Single-sided maps track T to index 2T, cylinder T, head 0; double-sided track 5 is index 5,
    // cylinder 2, head 1.
    int index = paste.singleSided ? paste.track * 2 : paste.track;
    int c = paste.singleSided ? paste.track : paste.track / 2;
    int h = paste.singleSided ? 0 : paste.track % 2;
    const int lastIndex = paste.singleSided ? kSingleSidedLastIndex : kLastIndex;
    // Refusals after this point keep the banner, since refuse leaves out as it stands.
    if (paste.singleSided) {
        prediction.out = kBanner;
    }
    std::vector<Identity> ids = run.listIds(index);
    // A single-sided track above 81 passes the range check, but its index goes past 163, so it
    // ends here as not formatted.
    if (ids.empty()) {
        return refuse(kTrackNotFormatted);
    }
    // The sort is stable, so identities sharing a number keep their stored order.
    std::stable_sort(ids.begin(), ids.end(),
                     [](const Identity& a, const Identity& b) { return a.sectorNumber < b.sectorNumber; });
    const int lowest = ids.front().sectorNumber;
    const int highest = ids.back().sectorNumber;
    if (paste.sectorNumber < lowest || paste.sectorNumber > highest) {
        return refuse(kSectorNotFound);
    }
    // The identity at position R - lowest, or past a gap in the numbering the
    // first whose number is at least R.
    const auto position = static_cast<std::size_t>(paste.sectorNumber - lowest);
    // With numbers 1, 3, 5 and R 2, position 1 gives sector 3's size code; find_if always finds
    // one because R is at most highest.
    const int n = position < ids.size()
                      ? ids[position].sizeCode
                      : std::find_if(ids.begin(), ids.end(), [&](const Identity& id) {
                            return id.sectorNumber >= paste.sectorNumber;
                        })->sizeCode;

    // The run: a share of 128 << N (or what is left) to each position in turn.
    const auto length = static_cast<std::int64_t>(source.size());
    std::int64_t total = 0;
    int r = paste.sectorNumber;
    while (total < length) {
        std::int64_t share = length - total;
        // A size code above 23 puts no cap on the share, so one matching sector may take the whole
        // remainder up to its data length.
        if (n >= 0 && n <= 23) {
            share = std::min<std::int64_t>(share, std::int64_t{128} << n);
        }
        // A missing sector adds 0 and a short data length adds less than the share; the run moves
        // on either way.
        total += run.writeSector(index, {c, h, r, n}, source.data() + total, share);
        if (total >= length) {
            break;
        }
        // Every track uses the start track's lowest to highest numbers; 600 bytes at N 1 from R 15
        // of 1..16 write 256, 256, then 88 at R 1 of the next track.
        if (r != highest) {
            ++r;
            continue;
        }
        // Double-sided runs take head 0 then head 1 of a cylinder; single-sided runs step two
        // indexes and one cylinder.
        r = lowest;
        if (paste.singleSided) {
            index += 2;
            ++c;
        } else {
            ++index;
            c += h;
            h = 1 - h;
        }
        if (index > lastIndex) {
            break;
        }
    }
    // Otherwise exitStatus stays as PastePrediction sets it, and the partial total is reported.
    if (total == length) {
        prediction.exitStatus = 0;
        prediction.out += pasteResult(paste.disk, paste.track, paste.sectorNumber, static_cast<std::size_t>(total));
    } else {
        prediction.err = pasteShortWrite(static_cast<std::size_t>(total));
    }
    prediction.image = run.bytes();
    return prediction;
}

// Numbers come back in stored order, unsorted, with no track range check, so tests can pick a
// sector that the start track lists.
std::vector<int> listedSectorNumbers(const Bytes& image, const PasteCase& paste) {
    ModelRun run(image);
    const std::vector<std::int64_t> disks = run.directory();
    std::vector<int> numbers;
    if (paste.disk < 0 || paste.disk >= static_cast<int>(disks.size())) {
        return numbers;
    }
    run.select(disks[static_cast<std::size_t>(paste.disk)]);
    for (const Identity& id : run.listIds(paste.singleSided ? paste.track * 2 : paste.track)) {
        numbers.push_back(id.sectorNumber);
    }
    return numbers;
}

// Gives imgpoke an optional -s, then the image, source, disk, track and sector.
std::vector<std::string> pasteArguments(const PasteCase& paste, const std::string& imagePath,
                                        const std::string& sourcePath) {
    std::vector<std::string> arguments;
    if (paste.singleSided) {
        arguments.emplace_back("-s");
    }
    arguments.insert(arguments.end(), {imagePath, sourcePath, std::to_string(paste.disk), std::to_string(paste.track),
                                       std::to_string(paste.sectorNumber)});
    return arguments;
}
