// A regular input file read whole into memory: readers point their sectors
// into it instead of copying them. It is read, not mapped, so a file that
// shrinks while imgconv reads it is a short read and a refusal, never a
// fault on touching a page the file no longer has.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "conv/refusal.h"

class InputFile {
public:
    // Reads the file; refuses what is not a regular file, cannot be read, or
    // ends before the size it had when it was opened.
    bool open(const std::string& path, Refusal& refusal);

    std::span<const std::uint8_t> bytes() const { return {bytes_.get(), size_}; }
    std::int64_t size() const { return static_cast<std::int64_t>(size_); }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_ = 0;
};

// Called after each chunk of an input file is read, with the bytes read so
// far, for every file opened in this process from now on; an empty function
// calls nothing. Returns the one before. Tests change the file between
// reads with it.
using BetweenInputReads = std::function<void(std::int64_t bytesRead)>;
BetweenInputReads setBetweenInputReads(BetweenInputReads hook);

// The bytes one read asks for.
inline constexpr std::size_t kInputReadChunk = std::size_t{1} << 20;
