// The disk of a D88 file a command works on: its number as typed, and the
// refusal of a disk whose header cannot be a D88 disk header.
#pragma once

#include <cstdint>

#include "image/disk_soundness.h"

// Reads a disk number argument (common/strict_number.h); false, with the
// argument named in the refusal, when it is no such number.
bool readDiskNumber(const char* argument, std::int32_t& number);

// Refuses disk `number` for its problem; false for a sound disk.
bool refuseDiskProblem(DiskProblem problem, std::int32_t number);
