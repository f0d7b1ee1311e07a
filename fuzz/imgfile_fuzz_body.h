#pragma once

#include <cstddef>
#include <cstdint>

// imgfile reading a damaged file system: ls -a -l, check, and get --raw of
// every file it lists, run in process on one image. Input: a flag byte, a
// preset byte, a track byte and a record byte, then sector bytes. The image
// is a fresh image of the preset (2dbas, 2ddbas, 2hdbas, 1dbas, 1dbas66,
// 1ddbas, by the byte modulo 6) whose system track and then the tracks in
// allocation order (below, above, ...) take the sector bytes, 256 to a
// sector. Flag bit 0 renumbers one record (the track byte picks the track in
// that order, the record byte the record) so that its sector is missing; bit
// 1 gives it another size code; bit 7 makes it a FAT12 input instead
// (imgfile_fat12_fuzz_body.h). Returns 0, or the number of the first
// invariant found broken (see the .cpp).
int runImgfileFuzzInput(const std::uint8_t* data, std::size_t size);
