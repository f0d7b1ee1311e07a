/*
 * Reads and writes the 12-bit entries packed into a FAT12 table held in memory.
 */
#include "fatfs/fat_table.h"

namespace fatfs {

// An entry starts at byte cluster × 3 / 2. Cluster 2 is the low 12 bits of bytes 3-4, and cluster
// 3 is the high 12 bits of bytes 4-5.
int fatEntry(const std::vector<std::uint8_t>& fat, int cluster) {
    const std::size_t at = static_cast<std::size_t>(cluster) * 3 / 2;
    const int pair = fat[at] | (fat[at + 1] << 8);
    return (cluster & 1) != 0 ? pair >> 4 : pair & 0xFFF;
}

// Changes only this entry's 12 bits and keeps the half byte that belongs to the neighbouring
// entry.
void setFatEntry(std::vector<std::uint8_t>& fat, int cluster, int value) {
    const std::size_t at = static_cast<std::size_t>(cluster) * 3 / 2;
    if ((cluster & 1) != 0) {
        fat[at] = static_cast<std::uint8_t>((fat[at] & 0x0F) | ((value << 4) & 0xF0));
        fat[at + 1] = static_cast<std::uint8_t>((value >> 4) & 0xFF);
    } else {
        fat[at] = static_cast<std::uint8_t>(value & 0xFF);
        fat[at + 1] = static_cast<std::uint8_t>((fat[at + 1] & 0xF0) | ((value >> 8) & 0x0F));
    }
}

}  // namespace fatfs
