// A disk's layout in one word, read from the first record of each track:
// cylinders x heads x sectors x bytes per sector as the disk stands.
#pragma once

#include <string>

#include "image/d88_image.h"

// "40x2x16x256"; "+fm0" after it when track 0 alone is single density,
// "+fm" when every track is; "mixed:T" (T tracks) when the tracks differ
// otherwise; "-" for a disk with no track. Reads one record header per
// track of the selected disk and walks none.
std::string diskLayout(D88Image& image);
