// The track list of one disk: its disk line, then one line per track-table
// entry that is not 0, with the column headings; or the same facts, with
// every record listed, as one JSON document.
#pragma once

#include <cstdint>

#include "image/d88_image.h"
#include "peek/disk_list.h"

// The disk must exist in the image. The summary form lists as the columns.
void printTrackList(D88Image& image, std::int32_t diskNumber, ListingForm form, const char* path);
