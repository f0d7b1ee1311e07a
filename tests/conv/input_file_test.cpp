// imgconv reads its input into memory chunk by chunk; a file that shrinks
// while it is read is a read failure, not a crash. The file is cut between
// two reads through the loader's hook, so nothing here depends on timing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "argument_vector.h"
#include "captured_output.h"
#include "conv/conv_command.h"
#include "conv/input_file.h"
#include "support/d88_fixture.h"
#include "support/temp_dir.h"

namespace {

// Sets the hook for one test and takes it away again.
class HookBetweenReads {
public:
    explicit HookBetweenReads(BetweenInputReads hook) { setBetweenInputReads(std::move(hook)); }
    ~HookBetweenReads() { setBetweenInputReads({}); }
    HookBetweenReads(const HookBetweenReads&) = delete;
    HookBetweenReads& operator=(const HookBetweenReads&) = delete;
};

// Cuts the file to `length` bytes after the first read.
BetweenInputReads cutAfterFirstRead(const std::filesystem::path& path, off_t length) {
    return [path, length](std::int64_t bytesRead) {
        if (bytesRead == static_cast<std::int64_t>(kInputReadChunk)) {
            ASSERT_EQ(::truncate(path.c_str(), length), 0);
        }
    };
}

TEST(InputFile, ReadsAFileOfSeveralChunksWhole) {
    TempDir dir;
    const Bytes bytes = patternBytes(2 * kInputReadChunk + 123, 9);
    writeFileBytes(dir.file("in.bin"), bytes);
    std::vector<std::int64_t> reads;
    const HookBetweenReads hook([&reads](std::int64_t bytesRead) { reads.push_back(bytesRead); });

    InputFile file;
    Refusal refusal;
    ASSERT_TRUE(file.open(dir.file("in.bin").string(), refusal));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), file.bytes().begin(), file.bytes().end()));
    const auto chunk = static_cast<std::int64_t>(kInputReadChunk);
    EXPECT_EQ(reads, (std::vector<std::int64_t>{chunk, 2 * chunk, 2 * chunk + 123}));
}

TEST(InputFile, AFileThatShrinksWhileItIsReadIsARefusal) {
    TempDir dir;
    const std::filesystem::path path = dir.file("in.bin");
    writeFileBytes(path, patternBytes(3 * kInputReadChunk, 1));
    const HookBetweenReads hook(cutAfterFirstRead(path, 1000));

    InputFile file;
    Refusal refusal;
    EXPECT_FALSE(file.open(path.string(), refusal));
    EXPECT_EQ(refusal.problem, Problem::InputReadFailed);
    EXPECT_EQ(refusal.text, path.string());
    EXPECT_EQ(file.size(), 0);
}

// The whole command, run in process: a 1.44 MB raw image cut to 100 bytes
// after its first megabyte is read. The old mapping of the input died of
// SIGBUS here, leaving its temporary file beside the output.
TEST(InputFile, ImgconvReportsAShrunkInputAndLeavesNothing) {
    TempDir dir;
    const std::filesystem::path input = dir.file("in.hd4");
    const std::filesystem::path output = dir.file("out.d88");
    writeFileBytes(input, patternBytes(1474560, 4));
    const HookBetweenReads hook(cutAfterFirstRead(input, 100));

    std::vector<std::string> texts = {input.string(), output.string()};
    std::vector<char*> argv = argumentVector("imgconv", texts);
    CapturedOutput captured;
    const int status = runConvCommand(static_cast<int>(argv.size()) - 1, argv.data());
    const std::string err = captured.finish();

    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "入力ファイル " + input.string() + " の読み込みに失敗しました.\n");
    EXPECT_EQ(captured.standardOutput(), "");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"in.hd4"});
}

}  // namespace
