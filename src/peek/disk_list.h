// The disk list: one line per disk of the file, with the column headings;
// the same facts as one JSON document, or as the one-line summaries.
#pragma once

#include <cstdint>
#include <string>

#include "image/d88_image.h"
#include "peek/json_writer.h"

// What the list tells about one disk.
struct DiskFacts {
    std::int32_t number = 0;
    std::int32_t mediaCode = -1;
    bool writeProtected = false;
    std::int32_t sizeField = 0;
    int usableTracks = 0;
    const char* problemMark = "";  // empty for a header that can be a D88 disk header
    std::string layout;            // disk_layout.h
    std::string fileSystem = "-";  // the file system recognised, "-" for none
    std::string name;              // decoded, with \xNN for bytes that are no character
};

// The facts of disk `number`, which the caller has selected; `path` is the
// image's file, read again for the file system.
DiskFacts diskFacts(D88Image& image, std::int32_t number, const char* path);

void printDiskHeading();
void printDiskLine(const DiskFacts& disk);
// The disk as a JSON object, its members named after the columns.
void writeDiskJson(JsonWriter& json, const DiskFacts& disk);

// How a listing is written.
enum class ListingForm { Columns, Json, Summary };

// Every disk of the file, selected in turn: the headings, a line each and a
// count of the sound ones; or one JSON document; or one summary line each.
void printDiskList(D88Image& image, ListingForm form, const char* path);
