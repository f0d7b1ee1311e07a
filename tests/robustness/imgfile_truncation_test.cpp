// One of the independent writer's images cut at a stride through its whole
// length, densely around the system track: ls, check, info and get of every
// file, run in process, must each end with status 0 or 1, leave the file as
// it was, and give a file's bytes only as the whole image gives them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "imgfile_cuts.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

const char* const kNames[] = {"HELLO.TXT", "SAMPLE.BAS", "GAME.BIN", "FULL.DAT", "RO"};
// 2D: the system track C18/H1 is track index 37, 16 records of 16 + 256 bytes.
constexpr std::size_t kSystemTrackStart = 0x2B0 + 37 * 16 * 272;
constexpr std::size_t kStride = 1021;

TEST(ImgfileTruncationTest, ACutImageIsReadOrRefusedNeverMisread) {
    TempDir dir;
    const std::filesystem::path whole = dir.file("whole.d88");
    const std::filesystem::path fixture = std::filesystem::path(IMGFILE_FAT8_FIXTURES) / "2d_n88.d88.gz";
    ASSERT_EQ(runProgram("/bin/sh", {"-c", "gzip -dc \"$0\" > \"$1\"", fixture.string(), whole.string()}, dir.path())
                  .exitStatus,
              0);
    const std::size_t imageLength = std::filesystem::file_size(whole);
    std::vector<std::size_t> cuts;
    for (std::size_t length = 0; length < imageLength; length += kStride) {
        cuts.push_back(length);
    }
    for (std::size_t length = kSystemTrackStart; length < kSystemTrackStart + 16 * 272; length += 67) {
        cuts.push_back(length);
    }
    const int refusedGets = sweepImgfileCuts(dir, whole, {std::begin(kNames), std::end(kNames)}, {"--raw"}, cuts);
    // The cuts before the system track's end refuse every file.
    EXPECT_GT(refusedGets, 5 * static_cast<int>(kSystemTrackStart / kStride));
}

}  // namespace
