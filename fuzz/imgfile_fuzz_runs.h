// What the two halves of the imgfile fuzz target share: their verdicts, the
// run of imgfile in process, the record positions of a freshly built image,
// and the commands that read a whole disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum ImgfileViolation : int {
    kFine = 0,
    kUnknownExitStatus = 1,    // neither 0 nor 1
    kImageChanged = 2,         // reading must never change the image
    kGetNotWholeSectors = 3,   // get --raw of a disk-BASIC file gave what is no whole number of sectors
    kCheckCleanWithLines = 4,  // check found nothing but printed more than its one line
    kScratchUnusable = 5,
    kGetNotItsSize = 6,        // get of a FAT12 file gave other than the entry's size
};

// Runs imgfile with the arguments; its status, and what it wrote to standard
// output when asked.
int runImgfile(std::vector<std::string> texts, std::string* standardOutput = nullptr);

// The file position of record `index` (from 0) of a track of a freshly built
// image, whose records are uniform within a track.
std::size_t recordPosition(const std::vector<std::uint8_t>& image, int trackIndex, int index);

// ls -a -l, info and check of the image: kFine, or the verdict they broke.
int readWholeImage(const std::string& path);
