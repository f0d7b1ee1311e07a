// FAT12 entries: twelve bits each, two in three bytes, little end first.
// 0x000 is a free cluster, 0xFF7 a bad one, 0xFF8-0xFFF the end of a chain;
// entries 0 and 1 hold the media byte and 0xFF.
#pragma once

#include <cstdint>
#include <vector>

namespace fatfs {

inline constexpr int kFreeCluster = 0x000;
inline constexpr int kBadCluster = 0xFF7;
inline constexpr int kEndOfChain = 0xFFF;
inline constexpr int kFirstEndCode = 0xFF8;
inline constexpr int kFirstDataCluster = 2;

// The entry of a cluster; the FAT must hold it (3 * cluster / 2 + 1 < size).
int fatEntry(const std::vector<std::uint8_t>& fat, int cluster);
void setFatEntry(std::vector<std::uint8_t>& fat, int cluster, int value);

}  // namespace fatfs
