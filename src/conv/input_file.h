// A regular input file, mapped into memory (or, where the system will not
// map it, read whole): readers point their sectors into it instead of
// copying them. Mapped, it costs neither a copy nor a page of memory of its
// own. Another process may cut the file shorter while imgconv works on it:
// the pages it loses read as zeros, never a fault (mapped_file.h), and
// shrunk() tells; imgconv asks before the output is written and before it
// is kept, and refuses. A read that ends before the size the file had when
// it was opened is refused at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "conv/refusal.h"

class InputFile {
public:
    InputFile();
    ~InputFile();
    InputFile(InputFile&&) noexcept;
    InputFile& operator=(InputFile&&) noexcept;

    // Maps or reads the file; refuses what is not a regular file, cannot be
    // read, or ends before the size it had when it was opened.
    bool open(const std::string& path, Refusal& refusal);

    std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
    std::int64_t size() const { return static_cast<std::int64_t>(size_); }

    // Whether the file is now shorter than when it was opened, so that some
    // of bytes() may have read as zeros.
    bool shrunk() const;

private:
    struct Mapping;
    std::unique_ptr<Mapping> mapping_;
    std::unique_ptr<std::uint8_t[]> read_;  // the bytes, when read rather than mapped
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// Called after each chunk of an input file is read, with the bytes read so
// far (a mapped file counts as read whole in one chunk), for every file
// opened in this process from now on; an empty function calls nothing.
// Returns the one before. Tests change the file under imgconv with it.
using BetweenInputReads = std::function<void(std::int64_t bytesRead)>;
BetweenInputReads setBetweenInputReads(BetweenInputReads hook);

// The bytes one read asks for.
inline constexpr std::size_t kInputReadChunk = std::size_t{1} << 20;
