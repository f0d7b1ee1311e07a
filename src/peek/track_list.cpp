/*
 * Lists one disk's track table, either as fixed-width text columns or as one JSON document. Both
 * forms visit the table entries in index order and skip entries that are 0 and name no readable
 * track. A readable track is summarised from one capped walk of its record headers. Any other
 * entry gets only the "range" mark. The JSON form walks each readable track a second time to list
 * its records.
 */
#include "peek/track_list.h"

#include <algorithm>
#include <bitset>
#include <string>
#include <vector>

#include "d88/d88_format.h"
#include "peek/disk_list.h"
#include "peek/json_writer.h"
#include "peek/listing_text.h"
#include "peek/track_summary.h"

namespace {

// The size codes and data lengths found are shown up to this many each.
constexpr int kValuesShown = 8;

// The column widths match the format in trackLine, so changing one needs the same change in the
// other.
constexpr const char* kHeading =
    "track  cyl  head  records  lowR  highR  N      length       density  deleted  status  marks\n";
constexpr const char* kNoValue = "-";
constexpr const char* kRangeMark = "range";

// The texts of one track's columns after its index, cylinder and head.
struct TrackColumns {
    std::string records;
    std::string lowest;
    std::string highest;
    std::string sizeCodes;
    std::string lengths;
    std::string density;
    std::string deleted;
    std::string status;
    std::string marks;
};

// Each cylinder has two entries, head 0 then head 1, so track 5 is cylinder 2, head 1.
std::string trackLine(std::int32_t trackIndex, const TrackColumns& columns) {
    return formatListing("%5d  %3d  %4d  %7s  %4s  %5s  %-5s  %-11s  %-7s  %7s  %6s  %s\n", trackIndex,
                         trackIndex / 2, trackIndex % 2, columns.records.c_str(), columns.lowest.c_str(),
                         columns.highest.c_str(), columns.sizeCodes.c_str(), columns.lengths.c_str(),
                         columns.density.c_str(), columns.deleted.c_str(), columns.status.c_str(),
                         columns.marks.c_str());
}

// Numbers a column lists, and whether the list was cut short.
struct ValueList {
    std::vector<int> values;
    bool cut = false;
};

// Scans from 0 upward, so values come smallest first. A ninth set bit marks the list cut and stops
// the scan; exactly eight set bits give eight values and no cut.
template <std::size_t Bits>
ValueList valuesFound(const std::bitset<Bits>& found) {
    ValueList list;
    for (std::size_t value = 0; value < Bits; ++value) {
        if (!found.test(value)) {
            continue;
        }
        if (static_cast<int>(list.values.size()) == kValuesShown) {
            list.cut = true;
            break;
        }
        list.values.push_back(static_cast<int>(value));
    }
    return list;
}

// SmallestValues keeps up to nine lengths, one more than are shown, so a ninth kept length is what
// marks the list cut. For example, lengths 128, 256 and 512 come out as all three, uncut.
ValueList dataLengthsFound(const SmallestValues& found) {
    ValueList list;
    for (std::size_t i = 0; i < found.size; ++i) {
        if (static_cast<int>(i) == kValuesShown) {
            list.cut = true;
            break;
        }
        list.values.push_back(found.values[i]);
    }
    return list;
}

// Only the first 64 sector numbers are stored. A track of 70 records shows those 64 and is marked
// cut.
ValueList storedOrder(const RecordsSummary& walked) {
    ValueList list;
    const std::int64_t shown = std::min<std::int64_t>(walked.records, RecordsSummary::kStoredOrderShown);
    for (std::int64_t i = 0; i < shown; ++i) {
        list.values.push_back(walked.storedOrder[static_cast<std::size_t>(i)]);
    }
    list.cut = walked.records > shown;
    return list;
}

// "1,2,3", with "..." after a list cut short; "" for none.
std::string listText(const ValueList& list) {
    std::string text;
    for (const int value : list.values) {
        appendToList(text, value);
    }
    if (list.cut) {
        endCutList(text);
    }
    return text;
}

// "-" stands in for an empty list so that the column is never blank.
std::string columnText(const ValueList& list) {
    const std::string text = listText(list);
    return text.empty() ? kNoValue : text;
}

// Ties a TrackSummary flag, held as a pointer to member, to the word printed when that flag is
// set.
struct MarkRule {
    bool TrackSummary::*oddity;
    const char* mark;
};

// In the order the marks are printed; the stored order comes first.
constexpr MarkRule kMarkRules[] = {
    {&TrackSummary::countDisagrees, "count"},
    {&TrackSummary::lengthDisagrees, "length"},
    {&TrackSummary::cylinderDiffers, "cyl"},
    {&TrackSummary::headDiffers, "head"},
    {&TrackSummary::outsideDisk, "outside"},
    {&TrackSummary::cutByEndOfFile, "eof"},
    {&TrackSummary::capped, "cap"},
};

// The "order:" word carries the stored sector numbers, so a reader can see where the order breaks.
// The other words follow kMarkRules' order.
std::vector<std::string> marks(const TrackSummary& summary) {
    std::vector<std::string> words;
    if (summary.outOfOrder) {
        words.push_back("order:" + listText(storedOrder(summary.walked)));
    }
    for (const MarkRule& rule : kMarkRules) {
        if (summary.*rule.oddity) {
            words.emplace_back(rule.mark);
        }
    }
    return words;
}

// FM, MFM, or mixed when the track has records of both; "-" for none.
const char* densityWord(const RecordsSummary& walked) {
    // For example, ten records of which ten are single density give FM, none give MFM, and three
    // give mixed.
    if (walked.records == 0) {
        return kNoValue;
    }
    if (walked.singleDensityRecords == walked.records) {
        return "FM";
    }
    return walked.singleDensityRecords == 0 ? "MFM" : "mixed";
}

// A track with no records keeps lowest and highest at 0, which would read as sector 0, so "-" is
// shown instead.
std::string sectorNumberColumn(const RecordsSummary& walked, int number) {
    return walked.records > 0 ? std::to_string(number) : kNoValue;
}

void printTrackLine(const TrackSummary& summary, std::int32_t trackIndex) {
    const RecordsSummary& walked = summary.walked;
    std::string words;
    for (const std::string& word : marks(summary)) {
        appendWord(words, word);
    }
    writeListingLine(trackLine(trackIndex, {std::to_string(walked.records),
                                            sectorNumberColumn(walked, walked.lowestSectorNumber),
                                            sectorNumberColumn(walked, walked.highestSectorNumber),
                                            columnText(valuesFound(walked.sizeCodes)),
                                            columnText(dataLengthsFound(walked.dataLengths)), densityWord(walked),
                                            std::to_string(walked.deletedRecords),
                                            std::to_string(walked.statusRecords), words}));
}

// An entry that is not 0 but names no readable track: nothing is read.
void printUnusableEntryLine(std::int32_t trackIndex) {
    // Every column but the last is "-" rather than "0". This keeps an unreadable entry apart from
    // a readable track with no records.
    writeListingLine(trackLine(trackIndex, {kNoValue, kNoValue, kNoValue, kNoValue, kNoValue, kNoValue, kNoValue,
                                            kNoValue, kRangeMark}));
}

void numberList(JsonWriter& json, const ValueList& list) {
    json.beginArray();
    for (const int value : list.values) {
        json.number(value);
    }
    json.endArray();
}

void numberOrNull(JsonWriter& json, bool present, std::int64_t value) {
    if (present) {
        json.number(value);
    } else {
        json.null();
    }
}

// Any density other than single is written as "MFM", and any non-zero deleted mark is written as
// true.
void writeRecordJson(JsonWriter& json, const RecordHeader& record) {
    json.beginObject();
    json.key("c");
    json.number(record.id.cylinder);
    json.key("h");
    json.number(record.id.head);
    json.key("r");
    json.number(record.id.sectorNumber);
    json.key("n");
    json.number(record.id.sizeCode);
    json.key("density");
    json.string(record.density == d88::kDensitySingle ? "FM" : "MFM");
    json.key("deleted");
    json.boolean(record.deletedMark != 0);
    json.key("status");
    json.number(record.status);
    json.key("length");
    json.number(record.dataLength);
    json.endObject();
}

// The track's columns as members, then its records as the walk listed them.
void writeTrackJson(JsonWriter& json, D88Image& image, std::int32_t trackIndex,
                    const RecordsSummary::Bounds& bounds) {
    // An unusable entry gets a default TrackSummary. Its zero records make every list empty and
    // `any` false, so the members below come out null or empty without a walk.
    const bool usable = image.hasTrack(trackIndex);
    const TrackSummary summary = usable ? summarizeTrack(image, trackIndex, bounds) : TrackSummary{};
    const RecordsSummary& walked = summary.walked;
    const bool any = walked.records > 0;
    json.beginObject();
    json.key("track");
    json.number(trackIndex);
    json.key("cylinder");
    json.number(trackIndex / 2);
    json.key("head");
    json.number(trackIndex % 2);
    // records, deleted and status are null only for an unusable entry; a readable track with no
    // records gives 0. The sector number and density members are null whenever no record was
    // walked.
    json.key("records");
    numberOrNull(json, usable, walked.records);
    json.key("lowR");
    numberOrNull(json, any, walked.lowestSectorNumber);
    json.key("highR");
    numberOrNull(json, any, walked.highestSectorNumber);
    json.key("sizeCodes");
    numberList(json, valuesFound(walked.sizeCodes));
    json.key("lengths");
    numberList(json, dataLengthsFound(walked.dataLengths));
    json.key("density");
    if (any) {
        json.string(densityWord(walked));
    } else {
        json.null();
    }
    json.key("deleted");
    numberOrNull(json, usable, walked.deletedRecords);
    json.key("status");
    numberOrNull(json, usable, walked.statusRecords);
    json.key("marks");
    json.beginArray();
    if (usable) {
        for (const std::string& word : marks(summary)) {
            json.string(word);
        }
    } else {
        json.string(kRangeMark);
    }
    json.endArray();
    json.key("sectors");
    json.beginArray();
    // A second walk under the same stop rules lists the records the summary was gathered from.
    if (usable) {
        walkListedRecords(image, trackIndex, [&](const RecordHeader& record) { writeRecordJson(json, record); });
    }
    json.endArray();
    json.endObject();
}

// An entry counts as listed when it names a readable track or is simply not 0.
bool listed(const D88Image& image, std::int32_t trackIndex) {
    return image.hasTrack(trackIndex) || image.trackEntry(trackIndex) != 0;
}

void printTrackColumns(D88Image& image, std::int32_t diskNumber, const char* path) {
    printDiskHeading();
    printDiskLine(diskFacts(image, diskNumber, path));
    writeListingLine(kHeading);
    // The bounds are taken once for the disk and shared by every track's judgement.
    const RecordsSummary::Bounds bounds = summaryBounds(image);
    for (std::int32_t index = 0; index < d88::kTrackTableEntries; ++index) {
        if (image.hasTrack(index)) {
            printTrackLine(summarizeTrack(image, index, bounds), index);
        } else if (listed(image, index)) {
            printUnusableEntryLine(index);
        }
    }
}

void printTrackJson(D88Image& image, std::int32_t diskNumber, const char* path) {
    JsonWriter json(stdout);
    json.beginObject();
    json.key("disk");
    writeDiskJson(json, diskFacts(image, diskNumber, path));
    json.key("tracks");
    json.beginArray();
    const RecordsSummary::Bounds bounds = summaryBounds(image);
    for (std::int32_t index = 0; index < d88::kTrackTableEntries; ++index) {
        if (listed(image, index)) {
            writeTrackJson(json, image, index, bounds);
        }
    }
    json.endArray();
    json.endObject();
    json.finish();
}

}  // namespace

void printTrackList(D88Image& image, std::int32_t diskNumber, ListingForm form, const char* path) {
    // The disk must be selected first, because diskFacts, summaryBounds, hasTrack and every walk
    // read the selected disk.
    image.selectDisk(diskNumber);
    if (form == ListingForm::Json) {
        printTrackJson(image, diskNumber, path);
    } else {
        printTrackColumns(image, diskNumber, path);
    }
}
