// An MS-DOS disk cut at a stride through its whole length, densely over its
// boot sector, FATs and root directory: ls, check, info and get of every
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

const char* const kNames[] = {"A.BIN", "SUB/B.TXT", "EMPTY", "LAST.DAT"};
// 2hddos: 688 bytes of header, then records of 16 + 1024 bytes; the boot
// sector, the two FATs and the root directory are the first 11 sectors.
constexpr std::size_t kSystemAreaEnd = 0x2B0 + 11 * 1040;
constexpr std::size_t kStride = 4093;

TEST(ImgfileFat12TruncationTest, ACutDiskIsReadOrRefusedNeverMisread) {
    TempDir dir;
    const std::filesystem::path whole = dir.file("whole.d88");
    ASSERT_EQ(runProgram(IMGMINT_PATH, {"-o", whole.string(), "2hddos"}, dir.path()).exitStatus, 0);
    const std::filesystem::path host = dir.file("host");
    const std::filesystem::path out = dir.file("out");
    ASSERT_EQ(runInProcess({"mkfs", whole.string()}, out).status, 0);
    ASSERT_EQ(runInProcess({"mkdir", whole.string(), "SUB"}, out).status, 0);
    const std::pair<const char*, std::size_t> files[] = {{"A.BIN", 3000}, {"SUB/B.TXT", 100}, {"EMPTY", 0}};
    for (const auto& [name, size] : files) {
        Bytes bytes(size);
        for (std::size_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<std::uint8_t>(i * 13 + 5);
        }
        writeFileBytes(host, bytes);
        ASSERT_EQ(runInProcess({"put", whole.string(), host.string(), name}, out).status, 0) << name;
    }
    // One file near the disk's end: its clusters lie in the last tracks.
    writeFileBytes(host, Bytes(1200000, 0x5A));
    ASSERT_EQ(runInProcess({"put", whole.string(), host.string(), "LAST.DAT"}, out).status, 0);
    const std::size_t imageLength = std::filesystem::file_size(whole);
    std::vector<std::size_t> cuts;
    for (std::size_t length = 0; length < imageLength; length += kStride) {
        cuts.push_back(length);
    }
    for (std::size_t length = 0x2B0; length < kSystemAreaEnd; length += 97) {
        cuts.push_back(length);
    }
    const int refusedGets = sweepImgfileCuts(dir, whole, {std::begin(kNames), std::end(kNames)}, {}, cuts);
    // Every cut before the system area's end refuses every file, and every
    // cut before the disk's end refuses LAST.DAT.
    const int systemCuts = static_cast<int>(kSystemAreaEnd / kStride + 1 + (kSystemAreaEnd - 0x2B0) / 97);
    EXPECT_GE(refusedGets, 4 * systemCuts);
    const InProcessRun last = runInProcess({"get", dir.file("cut.d88").string(), "LAST.DAT", out.string()}, out);
    EXPECT_EQ(last.status, 1);
}

}  // namespace
