// imgconv maps its input, or reads it chunk by chunk where the system will
// not map it; a file that shrinks while imgconv works on it is a read
// failure, not a crash. The file is cut through the loader's hook, after it
// is mapped or between two reads, so nothing here depends on timing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "argument_vector.h"
#include "captured_output.h"
#include "conv/conv_command.h"
#include "conv/input_file.h"
#include "image/mapped_file.h"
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

// Cuts the file to `length` bytes once it is mapped or its first chunk read.
BetweenInputReads cutAfterFirstRead(const std::filesystem::path& path, off_t length) {
    return [path, length, done = false](std::int64_t) mutable {
        if (!done) {
            done = true;
            ASSERT_EQ(::truncate(path.c_str(), length), 0);
        }
    };
}

// Takes every slot of the fault handler's table, so that no further file
// is mapped and InputFile reads instead.
class EveryMappingTaken {
public:
    explicit EveryMappingTaken(const std::filesystem::path& path) : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        for (MappedFile& mapping : mappings_) {
            mapping.map(descriptor_, false);
        }
    }
    ~EveryMappingTaken() {
        for (MappedFile& mapping : mappings_) {
            mapping.unmap();
        }
        ::close(descriptor_);
    }
    EveryMappingTaken(const EveryMappingTaken&) = delete;
    EveryMappingTaken& operator=(const EveryMappingTaken&) = delete;

private:
    int descriptor_;
    std::array<MappedFile, 16> mappings_;
};

// Mapped, a file counts as read in one chunk; where it cannot be mapped it
// is read chunk by chunk. Either way every byte is there.
TEST(InputFile, HoldsAFileOfSeveralChunksWhole) {
    TempDir dir;
    const std::filesystem::path path = dir.file("in.bin");
    const Bytes bytes = patternBytes(2 * kInputReadChunk + 123, 9);
    writeFileBytes(path, bytes);
    const auto chunk = static_cast<std::int64_t>(kInputReadChunk);
    for (const bool mappable : {true, false}) {
        SCOPED_TRACE(mappable ? "mapped" : "read");
        std::optional<EveryMappingTaken> taken;
        if (!mappable) {
            taken.emplace(path);
        }
        std::vector<std::int64_t> reads;
        const HookBetweenReads hook([&reads](std::int64_t bytesRead) { reads.push_back(bytesRead); });

        InputFile file;
        Refusal refusal;
        ASSERT_TRUE(file.open(path.string(), refusal));
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), file.bytes().begin(), file.bytes().end()));
        const std::vector<std::int64_t> expected =
            mappable ? std::vector<std::int64_t>{static_cast<std::int64_t>(bytes.size())}
                     : std::vector<std::int64_t>{chunk, 2 * chunk, 2 * chunk + 123};
        EXPECT_EQ(reads, expected);
        EXPECT_FALSE(file.shrunk());
    }
}

// The pages cut off read as zeros, and the file says it shrank.
TEST(InputFile, AMappedFileCutShorterReadsAsZerosAndSaysSo) {
    TempDir dir;
    const std::filesystem::path path = dir.file("in.bin");
    const Bytes bytes = patternBytes(3 * kInputReadChunk, 1);
    writeFileBytes(path, bytes);
    const HookBetweenReads hook(cutAfterFirstRead(path, 1000));

    InputFile file;
    Refusal refusal;
    ASSERT_TRUE(file.open(path.string(), refusal));
    ASSERT_EQ(file.size(), static_cast<std::int64_t>(bytes.size()));
    EXPECT_TRUE(file.shrunk());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 1000, file.bytes().begin()));
    EXPECT_EQ(file.bytes()[2 * kInputReadChunk], 0);
    EXPECT_EQ(file.bytes()[1500], 0);
}

TEST(InputFile, AFileThatShrinksWhileItIsReadIsARefusal) {
    TempDir dir;
    const std::filesystem::path path = dir.file("in.bin");
    writeFileBytes(path, patternBytes(3 * kInputReadChunk, 1));
    const EveryMappingTaken taken(path);
    const HookBetweenReads hook(cutAfterFirstRead(path, 1000));

    InputFile file;
    Refusal refusal;
    EXPECT_FALSE(file.open(path.string(), refusal));
    EXPECT_EQ(refusal.problem, Problem::InputReadFailed);
    EXPECT_EQ(refusal.text, path.string());
    EXPECT_EQ(file.size(), 0);
}

// The whole command, run in process: a 1.44 MB raw image cut to 100 bytes
// once it is mapped. The sectors read as zeros, and the conversion is
// refused before its output is kept; a mapping without the fault handler
// died of SIGBUS here, leaving its temporary file beside the output.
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
