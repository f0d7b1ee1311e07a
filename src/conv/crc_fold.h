// The controllers' CRC (ibm_track.h) over a long field, as fast as the
// processor allows: 64 bytes a step by carry-less multiplication where it
// has it, eight bytes a step by table elsewhere. Both give the same value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ibm {

// The register after the bytes, from the register `crc`.
std::uint16_t crcOverField(std::uint16_t crc, const std::uint8_t* bytes, std::size_t count);

}  // namespace ibm
