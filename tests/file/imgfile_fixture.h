// What the imgfile tests share: running imgfile and imgmint in a temporary
// directory, the stored test images of the independent writer, an image's
// offsets as imgmint lays it out, and the SHA-256 of a file by sha256sum.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temp_dir.h"

inline const std::string kImgfile = IMGFILE_PATH;
inline const std::string kImgmint = IMGMINT_PATH;
inline const std::filesystem::path kFat8Fixtures = IMGFILE_FAT8_FIXTURES;

inline ProgramResult imgfile(const TempDir& dir, const std::vector<std::string>& arguments,
                             const std::string& locale = "C.UTF-8") {
    return runProgram(kImgfile, arguments, dir.path(), locale);
}

// The stored image `name` (without .d88), unpacked into the directory.
inline std::filesystem::path unpackFixture(const TempDir& dir, const std::string& name) {
    const std::filesystem::path image = dir.file(name + ".d88");
    const ProgramResult unpacked = runProgram(
        "/bin/sh", {"-c", "gzip -dc \"$0\" > \"$1\"", (kFat8Fixtures / (name + ".d88.gz")).string(), image.string()},
        dir.path());
    EXPECT_EQ(unpacked.exitStatus, 0) << unpacked.err;
    return image;
}

// A fresh image of an imgmint preset.
inline std::filesystem::path mintImage(const TempDir& dir, const std::string& preset,
                                       const std::string& name = "disk.d88") {
    const ProgramResult minted = runProgram(kImgmint, {"-o", name, preset}, dir.path());
    EXPECT_EQ(minted.exitStatus, 0) << minted.err;
    return dir.file(name);
}

// The hex SHA-256 of a file, as sha256sum gives it.
inline std::string sha256Of(const std::filesystem::path& file) {
    const ProgramResult summed = runProgram("/usr/bin/sha256sum", {file.string()}, file.parent_path());
    EXPECT_EQ(summed.exitStatus, 0) << summed.err;
    return summed.out.substr(0, 64);
}

// Where a sector's data lies in an image imgmint made of uniform tracks of
// `sectors` 256-byte records (every preset but the 2HD ones): a 688-byte
// header, then each track's records (16-byte header, 256 bytes of data) in
// track-table order.
inline std::size_t uniformSectorOffset(int trackIndex, int sectors, int record) {
    constexpr std::size_t kHeader = 0x2B0;
    constexpr std::size_t kRecord = 16 + 256;
    return kHeader + static_cast<std::size_t>(trackIndex) * static_cast<std::size_t>(sectors) * kRecord +
           static_cast<std::size_t>(record - 1) * kRecord + 16;
}

// The lines of a text.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The blank-separated words of a line.
inline std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream stream(line);
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}
