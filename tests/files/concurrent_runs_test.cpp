// Two runs on one image at once: each waits for the other's lock, writes
// back only the bytes it changed, and follows a file replaced by rename
// while it waited.
#include <sys/file.h>

#include <fcntl.h>
#include <unistd.h>

#include <thread>

#include "files/files_fixture.h"

namespace {

Bytes sliceOf(const Bytes& bytes, std::size_t offset, std::size_t length) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

// A large single-sided paste over cylinders 0-2 (tracks 0, 2, 4) and a small
// one into track 1, which lies between the large one's sectors in the file.
TEST(ConcurrentRuns, TwoPastesAtOnceKeepBoth) {
    TempDir dir;
    const Bytes fresh = mintBasicImage(dir, "fresh.d88", 0);
    writeFileBytes(dir.file("big.bin"), Bytes(3 * 16 * 256, 0xB1));
    writeFileBytes(dir.file("small.bin"), Bytes(256, 0x5A));

    int lost = 0;
    for (int pair = 0; pair < 100; ++pair) {
        writeFileBytes(dir.file("img.d88"), fresh);
        const StartedProgram big = startProgram(kImgpoke, {"-s", "img.d88", "big.bin", "0", "0", "1"}, dir.path());
        const StartedProgram small = startProgram(kImgpoke, {"img.d88", "small.bin", "0", "1", "1"}, dir.path());
        const ProgramResult bigResult = waitForProgram(big);
        const ProgramResult smallResult = waitForProgram(small);
        ASSERT_EQ(bigResult.exitStatus, 0) << bigResult.err;
        ASSERT_EQ(smallResult.exitStatus, 0) << smallResult.err;

        const Bytes image = readFileBytes(dir.file("img.d88"));
        const bool bigKept = sliceOf(image, basicSectorData(4, 16), 256) == Bytes(256, 0xB1) &&
                             sliceOf(image, basicSectorData(0, 1), 256) == Bytes(256, 0xB1);
        const bool smallKept = sliceOf(image, basicSectorData(1, 1), 256) == Bytes(256, 0x5A);
        lost += (bigKept ? 0 : 1) + (smallKept ? 0 : 1);
    }
    EXPECT_EQ(lost, 0) << "pastes lost in 100 pairs";
}

// Holds the image's lock as another run would, replaces the image by rename
// meanwhile, then lets go: the waiting paste must land in the new file.
TEST(ConcurrentRuns, APasteWaitsForTheLockAndWritesTheFileThatReplacedTheImage) {
    TempDir dir;
    const Bytes fresh = mintBasicImage(dir, "img.d88", 0);
    writeFileBytes(dir.file("new.d88"), fresh);
    writeFileBytes(dir.file("small.bin"), Bytes(256, 0x5A));

    const int held = ::open(dir.file("img.d88").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const StartedProgram paste = startProgram(kImgpoke, {"img.d88", "small.bin", "0", "1", "1"}, dir.path());
    // Time for a paste that did not wait to be over.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::filesystem::rename(dir.file("new.d88"), dir.file("img.d88"));
    ::close(held);
    const ProgramResult result = waitForProgram(paste);

    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(sliceOf(readFileBytes(dir.file("img.d88")), basicSectorData(1, 1), 256), Bytes(256, 0x5A));
}

// A file that is both input and output of one run is locked once.
TEST(ConcurrentRuns, AJoinIntoOneOfItsInputsLocksItOnce) {
    TempDir dir;
    const Bytes first = mintBasicImage(dir, "a.d88", 1);
    const Bytes second = mintBasicImage(dir, "b.d88", 2);

    const ProgramResult result = runProgram(kImgdisk, {"join", "a.d88", "a.d88", "b.d88"}, dir.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    Bytes both = first;
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(readFileBytes(dir.file("a.d88")), both);
}

}  // namespace
