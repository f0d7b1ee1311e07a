// The one measure of an image file's length every reader takes.
#include "image/file_seek.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "support/temp_dir.h"

namespace {

TEST(FileLength, ARegularFileMeasuresItsBytes) {
    TempDir dir;
    writeFileBytes(dir.file("image.d88"), Bytes(1234, 0xE5));
    std::FILE* file = std::fopen(dir.file("image.d88").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(measureFileLength(file), 1234);
    std::fclose(file);
}

TEST(FileLength, AnEmptyFileMeasuresZero) {
    TempDir dir;
    writeFileBytes(dir.file("empty.d88"), {});
    std::FILE* file = std::fopen(dir.file("empty.d88").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(measureFileLength(file), 0);
    std::fclose(file);
}

// A pipe cannot seek: its length is 0 whatever it holds.
TEST(FileLength, APipeMeasuresZero) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], "D88", 3), 3);
    std::FILE* file = ::fdopen(ends[0], "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(measureFileLength(file), 0);
    std::fclose(file);
    ::close(ends[1]);
}

}  // namespace
