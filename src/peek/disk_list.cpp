/*
 * Gathers each disk's facts from a D88 image and writes them in one of three forms: a column
 * table, one JSON document, or one summary line per disk. printDiskList selects the disks in turn.
 * For each one, diskFacts reads the header fields, counts the present track entries, takes the
 * layout and file-system words, and decodes the name. The writer for the chosen form then prints
 * that one DiskFacts, so every form shows the same values. The table and the JSON document both
 * end with the number of disks whose header has no problem.
 */
#include "peek/disk_list.h"

#include <string>

#include "common/enum_messages.h"
#include "common/messages.h"
#include "d88/d88_format.h"
#include "fsys/file_system_name.h"
#include "peek/disk_layout.h"
#include "peek/listing_text.h"

namespace {

struct MediaName {
    std::uint8_t code;
    const char* name;
};

// 1D shares 2D's code and 1DD shares 2DD's, so a code alone names these.
constexpr MediaName kMediaNames[] = {
    {d88::kMedia2D, "2D"},
    {d88::kMedia2DD, "2DD"},
    {d88::kMedia2HD, "2HD"},
};

// The listing's word for each way a header cannot be a D88 disk header; a
// sound disk (DiskProblem::None) has none.
struct ProblemMark {
    DiskProblem value;
    const char* mark;
};

// Only these three problems have a mark; problemMark returns an empty string for any other value,
// DiskProblem::None included.
constexpr auto kProblemMarks = enumMessages<ProblemMark>(DiskProblem::SizeBelowHeader, {
    {DiskProblem::SizeBelowHeader, "small"},
    {DiskProblem::PastEndOfFile, "eof"},
    {DiskProblem::TrackInsideHeader, "header"},
});

const char* problemMark(DiskProblem problem) {
    const ProblemMark* entry = kProblemMarks.find(problem);
    return entry != nullptr ? entry->mark : "";
}

constexpr const char* kProtected = "yes";
constexpr const char* kNotProtected = "no";
constexpr const char* kNone = "-";

// Searches kMediaNames in order and returns null for any code not listed, including the -1 of a
// disk with no header loaded. Callers then show the hex alone, or null in JSON.
const char* mediaName(std::int32_t code) {
    for (const MediaName& media : kMediaNames) {
        if (media.code == code) {
            return media.name;
        }
    }
    return nullptr;
}

// The code as two hexadecimal digits (all 32 bits of -1 when no header
// was loaded), with the media's name when the code has one.
std::string mediaColumn(std::int32_t code) {
    const auto shown = static_cast<unsigned>(code);
    if (const char* name = mediaName(code)) {
        return formatListing("0x%02X %s", shown, name);
    }
    return formatListing("0x%02X", shown);
}

// Counts the track-table entries the image reports as present, which is the same test diskLayout
// applies before it reads a track.
int usableTrackEntries(const D88Image& image) {
    int usable = 0;
    for (int index = 0; index < d88::kTrackTableEntries; ++index) {
        usable += image.hasTrack(index) ? 1 : 0;
    }
    return usable;
}

// A "-" column is null in JSON.
void stringOrNull(JsonWriter& json, const std::string& text) {
    // Only an exact "-" becomes null, so a layout such as "mixed:3" is still written as a string.
    if (text == kNone) {
        json.null();
    } else {
        json.string(text);
    }
}

// The name between double quotes; a quote in it is shown as its byte.
std::string quotedName(const std::string& name) {
    // For example, A"B becomes "A\x22B", so the quoted name in a summary line ends at its last
    // quote.
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c == '"' ? std::string("\\x22") : std::string(1, c);
    }
    return quoted + "\"";
}

// Fields are two spaces apart with no padding, and the name is quoted so spaces inside it stay
// part of one field.
void printSummaryLine(const DiskFacts& disk) {
    writeListingLine(formatListing("%d  %s  %s  %s  %d  %s\n", disk.number, quotedName(disk.name).c_str(),
                                   disk.layout.c_str(), disk.fileSystem.c_str(), disk.sizeField,
                                   disk.writeProtected ? "write-protected" : "writable"));
}

}  // namespace

DiskFacts diskFacts(D88Image& image, std::int32_t number, const char* path) {
    DiskFacts disk;
    disk.number = number;
    disk.mediaCode = image.mediaType();
    disk.writeProtected = image.writeProtection() != 0;
    disk.sizeField = image.diskSizeField();
    disk.usableTracks = usableTrackEntries(image);
    disk.problemMark = problemMark(image.diskProblem());
    disk.layout = diskLayout(image);
    disk.fileSystem = fileSystemName(image, path);
    disk.name = decodedName(image.diskName());
    return disk;
}

void printDiskHeading() {
    // Spaced to sit over the fields that printDiskLine's format prints.
    writeListingLine("disk  media     protect        size  tracks  marks   layout           fs           name\n");
}

void printDiskLine(const DiskFacts& disk) {
    // The widths are minimums: a longer media column, layout or file-system name shifts the rest
    // of the line right instead of being cut.
    writeListingLine(formatListing("%4d  %-8s  %-7s  %10d  %6d  %-6s  %-15s  %-11s  %s\n", disk.number,
                                   mediaColumn(disk.mediaCode).c_str(),
                                   disk.writeProtected ? kProtected : kNotProtected, disk.sizeField,
                                   disk.usableTracks, disk.problemMark, disk.layout.c_str(),
                                   disk.fileSystem.c_str(), disk.name.c_str()));
}

// Members follow the table's column order; marks is an array with no entry for a sound header and
// one entry otherwise.
void writeDiskJson(JsonWriter& json, const DiskFacts& disk) {
    json.beginObject();
    json.key("disk");
    json.number(disk.number);
    json.key("media");
    json.number(disk.mediaCode);
    json.key("mediaName");
    if (const char* name = mediaName(disk.mediaCode)) {
        json.string(name);
    } else {
        json.null();
    }
    json.key("protect");
    json.boolean(disk.writeProtected);
    json.key("size");
    json.number(disk.sizeField);
    json.key("tracks");
    json.number(disk.usableTracks);
    json.key("marks");
    json.beginArray();
    if (*disk.problemMark != '\0') {
        json.string(disk.problemMark);
    }
    json.endArray();
    json.key("layout");
    stringOrNull(json, disk.layout);
    json.key("fs");
    stringOrNull(json, disk.fileSystem);
    json.key("name");
    json.string(disk.name);
    json.endObject();
}

// Ends with how many of the disks look sound: any file lists as some
// disks, and this line tells at a glance whether it is a D88 file at all.
void printDiskList(D88Image& image, ListingForm form, const char* path) {
    // Made for every form but used only in the JSON form, where finish writes out its buffer.
    JsonWriter json(stdout);
    if (form == ListingForm::Columns) {
        printDiskHeading();
    } else if (form == ListingForm::Json) {
        json.beginObject();
        json.key("disks");
        json.beginArray();
    }
    int sound = 0;
    for (std::int32_t number = 0; number < image.diskCount(); ++number) {
        // The disk must be selected first, because diskFacts and diskProblem read whichever disk
        // is selected.
        image.selectDisk(number);
        const DiskFacts disk = diskFacts(image, number, path);
        // A disk counts as sound when its header has no problem, whatever its layout or file
        // system.
        sound += image.diskProblem() == DiskProblem::None ? 1 : 0;
        switch (form) {
            case ListingForm::Columns:
                printDiskLine(disk);
                break;
            case ListingForm::Json:
                writeDiskJson(json, disk);
                break;
            case ListingForm::Summary:
                printSummaryLine(disk);
                break;
        }
    }
    if (form == ListingForm::Columns) {
        printMessage<Message::SoundDiskCount>(stdout, sound, image.diskCount());
    } else if (form == ListingForm::Json) {
        json.endArray();
        json.key("soundDisks");
        json.number(sound);
        json.endObject();
        json.finish();
    }
}
