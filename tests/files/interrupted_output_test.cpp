// An output written through a temporary file leaves its target as it was
// and no temporary file when the run is cut short: by a file-size limit, by
// a signal in the middle of a large rewrite, or by a rename that fails in
// the middle of a split.
#include <sys/mount.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <thread>

#include "files/files_fixture.h"
#include "support/d88_fixture.h"

namespace {

// One disk of `size` bytes with no tracks: a header whose size field covers
// a file that is all zeros after it, made sparse so that it costs no disk.
void writeLargeDisk(const std::filesystem::path& path, std::uint32_t size) {
    Bytes header(688, 0);
    storeLE32(header, 0x1C, size);
    writeFileBytes(path, header);
    std::filesystem::resize_file(path, size);
}

TEST(InterruptedOutput, AFileSizeLimitKillsTheRunAndLeavesTheTargetAsItWas) {
    TempDir dir;
    mintBasicImage(dir, "a.d88", 7);
    writeFileBytes(dir.file("out.d88"), {1, 2, 3});
    ProgramLimits limits;
    limits.fileSizeLimit = 100 * 1024;
    limits.fileSizeSignal = true;

    const ProgramResult result = runProgram(kImgconv, {"a.d88", "out.d88"}, dir.path(), "C.UTF-8", limits);
    EXPECT_EQ(result.signal, SIGXFSZ) << "status " << result.exitStatus << ": " << result.err;
    EXPECT_EQ(readFileBytes(dir.file("out.d88")), (Bytes{1, 2, 3}));
    EXPECT_TRUE(hiddenFiles(dir.path()).empty());
}

// Waits until the run has made its temporary file, then sends the signal.
class SignalDuringRewrite : public testing::TestWithParam<int> {};

TEST_P(SignalDuringRewrite, RemovesTheTemporaryFileAndDiesByTheSignal) {
    TempDir dir;
    writeLargeDisk(dir.file("big.d88"), 256u << 20);
    writeFileBytes(dir.file("out.d88"), {1, 2, 3});

    const StartedProgram run = startProgram(kImgdisk, {"extract", "big.d88", "0", "out.d88"}, dir.path());
    bool sawTemporary = false;
    for (int attempt = 0; attempt < 20000 && !sawTemporary; ++attempt) {
        sawTemporary = !hiddenFiles(dir.path()).empty();
        if (!sawTemporary) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    ASSERT_EQ(::kill(run.pid, GetParam()), 0);
    const ProgramResult result = waitForProgram(run);

    ASSERT_TRUE(sawTemporary) << "the run ended before its temporary file was seen";
    EXPECT_EQ(result.signal, GetParam()) << "status " << result.exitStatus << ": " << result.err;
    EXPECT_EQ(readFileBytes(dir.file("out.d88")), (Bytes{1, 2, 3}));
    EXPECT_TRUE(hiddenFiles(dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringRewrite, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

// A split whose third rename fails (a file mounted over the name cannot be
// replaced) puts back the outputs it had already renamed.
TEST(InterruptedOutput, ASplitWhoseRenameFailsReplacesNoOutput) {
    TempDir dir;
    const Bytes disk = mintBasicImage(dir, "a.d88", 3);
    Bytes four;
    for (int copy = 0; copy < 4; ++copy) {
        four.insert(four.end(), disk.begin(), disk.end());
    }
    writeFileBytes(dir.file("four.d88"), four);
    writeFileBytes(dir.file("p-0.d88"), {0});
    writeFileBytes(dir.file("p-2.d88"), {2});
    writeFileBytes(dir.file("p-3.d88"), {3});
    writeFileBytes(dir.file("mounted"), {9});
    if (::mount(dir.file("mounted").c_str(), dir.file("p-2.d88").c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "cannot bind-mount here (needs root)";
    }

    const ProgramResult result = runProgram(kImgdisk, {"split", "four.d88", "p"}, dir.path());
    ::umount(dir.file("p-2.d88").c_str());

    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.err.find("p-2.d88 : "), std::string::npos) << result.err;
    EXPECT_EQ(readFileBytes(dir.file("p-0.d88")), (Bytes{0}));
    EXPECT_FALSE(fileExists(dir.file("p-1.d88"))) << "an output that did not exist before is taken away again";
    EXPECT_EQ(readFileBytes(dir.file("p-2.d88")), (Bytes{2}));
    EXPECT_EQ(readFileBytes(dir.file("p-3.d88")), (Bytes{3}));
    EXPECT_TRUE(hiddenFiles(dir.path()).empty());
}

}  // namespace
