// The HFE reader: each side of each cylinder decoded as an IBM MFM or FM
// track (track_decoder.h) into the records a D88 holds. A side without any
// mark and nothing but gap filler is an absent track; a side that holds
// other cells is refused, naming its track. The medium follows the bit
// rate: 2HD above 300 kbit/s, else 2DD beyond 42 cylinders, else 2D.
#pragma once

#include "conv/disk_model.h"
#include "conv/refusal.h"

bool readHfeImage(const char* path, DiskModel& disk, Refusal& refusal);
