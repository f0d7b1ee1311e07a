#pragma once

#include <cstddef>
#include <cstdint>

// The FAT12 half of the imgfile fuzz target (imgfile_fuzz_body.h), for
// inputs whose flag byte has bit 7: the preset byte picks a DOS preset
// (2hddos, 2dddos, 2dddos6, 2dddos9, 2hcdos, 2hddos144, by the byte modulo
// 6) and the image holds a fresh FAT12 file system on it; the sector bytes
// then fill the logical sectors from sector 1 on (the FAT copies, the root
// directory, the clusters), the sector length to a sector. Flag bit 2 zeroes
// the boot sector's BPB. Bits 0 and 1 make logical sector (track byte * 256
// + record byte, modulo the sectors) missing or of another size. Runs
// ls -a -l, info, check, ls of every root directory and get of every root
// file; returns 0, or the number of the first invariant found broken.
int runImgfileFat12FuzzInput(const std::uint8_t* data, std::size_t size);
