// The HFE writer: every track of the disk as the bit cells an emulator
// replays, at the bit rate and rotation of the disk's medium: 2HD at 500
// kbit/s and 360 rpm, or 300 rpm when its tracks only fit that turn (1.44
// MB ones); 2DD and 2D at 250 kbit/s and 300 rpm. `rpm` (not 0) sets the
// rotation: a 2HD turn of 300 rpm is longer; 2D and 2DD at 360 rpm pass at
// 300 kbit/s, the same 100,000 cells a turn. Refuses a track that does not
// fit one turn even with the smallest gaps.
#pragma once

#include "conv/byte_sink.h"
#include "conv/disk_model.h"
#include "conv/refusal.h"

bool writeHfeImage(const DiskModel& disk, int rpm, ByteSink& sink, Refusal& refusal);
