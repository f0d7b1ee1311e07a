// The HFE writer: every track of the disk as the bit cells an emulator
// replays, at the bit rate and rotation of the disk's medium (2HD: 500
// kbit/s at 360 rpm, or 300 rpm when its tracks only fit that turn, as 1.44
// MB ones; 2DD and 2D: 250 kbit/s at 300 rpm) unless `rpm` (not 0) sets the
// rotation. Refuses a track that does not fit one turn even with the
// smallest gaps.
#pragma once

#include "conv/byte_sink.h"
#include "conv/disk_model.h"
#include "conv/refusal.h"

bool writeHfeImage(const DiskModel& disk, int rpm, ByteSink& sink, Refusal& refusal);
