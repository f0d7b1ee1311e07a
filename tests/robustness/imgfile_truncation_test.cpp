// One of the independent writer's images cut at a stride through its whole
// length, densely around the system track: ls, check, info and get of every
// file, run in process, must each end with status 0 or 1, leave the file as
// it was, and give a file's bytes only as the whole image gives them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "argument_vector.h"
#include "captured_output.h"
#include "file/file_command.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

const char* const kNames[] = {"HELLO.TXT", "SAMPLE.BAS", "GAME.BIN", "FULL.DAT", "RO"};
// 2D: the system track C18/H1 is track index 37, 16 records of 16 + 256 bytes.
constexpr std::size_t kSystemTrackStart = 0x2B0 + 37 * 16 * 272;
constexpr std::size_t kStride = 1021;

struct InProcessRun {
    int status;
    Bytes output;
};

InProcessRun runInProcess(std::vector<std::string> texts, const std::filesystem::path& output) {
    std::filesystem::remove(output);
    std::vector<char*> argv = argumentVector("imgfile", texts);
    CapturedOutput captured;
    const int status = runFileCommand(static_cast<int>(argv.size()) - 1, argv.data());
    captured.finish();
    return {status, std::filesystem::exists(output) ? readFileBytes(output) : Bytes{}};
}

TEST(ImgfileTruncationTest, ACutImageIsReadOrRefusedNeverMisread) {
    TempDir dir;
    const std::filesystem::path whole = dir.file("whole.d88");
    const std::filesystem::path fixture = std::filesystem::path(IMGFILE_FAT8_FIXTURES) / "2d_n88.d88.gz";
    ASSERT_EQ(runProgram("/bin/sh", {"-c", "gzip -dc \"$0\" > \"$1\"", fixture.string(), whole.string()}, dir.path())
                  .exitStatus,
              0);
    const Bytes image = readFileBytes(whole);
    const std::filesystem::path out = dir.file("out");
    std::map<std::string, Bytes> expected;
    for (const char* name : kNames) {
        const InProcessRun run = runInProcess({"get", "--raw", whole.string(), name, out.string()}, out);
        ASSERT_EQ(run.status, 0) << name;
        expected[name] = run.output;
    }

    std::vector<std::size_t> cuts;
    for (std::size_t length = 0; length < image.size(); length += kStride) {
        cuts.push_back(length);
    }
    for (std::size_t length = kSystemTrackStart; length < kSystemTrackStart + 16 * 272; length += 67) {
        cuts.push_back(length);
    }
    const std::filesystem::path cutPath = dir.file("cut.d88");
    int refusedGets = 0;
    for (const std::size_t length : cuts) {
        const Bytes cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(length));
        writeFileBytes(cutPath, cut);
        for (const char* command : {"ls", "check", "info"}) {
            const InProcessRun run = runInProcess({command, cutPath.string()}, out);
            EXPECT_TRUE(run.status == 0 || run.status == 1) << command << " at " << length;
        }
        for (const char* name : kNames) {
            const InProcessRun run = runInProcess({"get", "--raw", cutPath.string(), name, out.string()}, out);
            ASSERT_TRUE(run.status == 0 || run.status == 1) << name << " at " << length;
            if (run.status == 0) {
                EXPECT_EQ(run.output, expected[name]) << name << " at " << length;
            } else {
                EXPECT_TRUE(run.output.empty()) << name << " at " << length;
                ++refusedGets;
            }
        }
        EXPECT_EQ(readFileBytes(cutPath), cut) << length;
    }
    // The cuts before the system track's end refuse every file.
    EXPECT_GT(refusedGets, 5 * static_cast<int>(kSystemTrackStart / kStride));
}

}  // namespace
