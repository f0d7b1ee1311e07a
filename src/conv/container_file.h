// What every reader of a single-disk file (raw, FDI and the emulator
// containers) does around its own format: the file mapped or read, a fresh disk
// whose sectors point into those bytes, and the disk made to keep them once
// the reader has accepted the file.
#pragma once

#include <cstdint>
#include <utility>

#include "conv/container_bytes.h"
#include "conv/disk_model.h"
#include "conv/input_file.h"
#include "conv/refusal.h"

// Reads the file and hands its bytes and an empty disk to `readBody`, a
// callable bool(const ContainerBytes&, DiskModel&) that fills the disk or
// fills the refusal and returns false.
template <typename ReadBody>
bool readContainerFile(const char* path, DiskModel& disk, Refusal& refusal, ReadBody readBody) {
    InputFile file;
    if (!file.open(path, refusal)) {
        return false;
    }
    disk = DiskModel{};
    if (!readBody(ContainerBytes(file.bytes()), disk)) {
        return false;
    }
    disk.keep(std::move(file));
    return true;
}

// The container's first `size` bytes, its header; null, with the refusal
// naming the container, when the file is shorter.
inline const std::uint8_t* containerHeader(const ContainerBytes& bytes, std::int64_t size, const char* name,
                                           Refusal& refusal) {
    const std::uint8_t* header = bytes.at(0, size);
    if (header == nullptr) {
        refuseValues(refusal, Problem::ContainerHeaderShort, bytes.size(), size, 0, 0, name);
    }
    return header;
}

// Refuses data after the header of another size than the header describes:
// too short for it, or with bytes left over.
inline bool containerDataFits(std::int64_t described, std::int64_t dataSize, const char* name, Refusal& refusal) {
    return described == dataSize ||
           refuseValues(refusal, described > dataSize ? Problem::ContainerDataShort : Problem::ContainerDataLeftOver,
                        described, dataSize, 0, 0, name);
}
