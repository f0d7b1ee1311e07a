#include "common/same_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace {

TEST(SameFile, SeesThroughOtherNamesOfOneFile) {
    TempDir dir;
    writeFileBytes(dir.file("disk.d88"), Bytes(10, 1));
    writeFileBytes(dir.file("other.d88"), Bytes(10, 1));
    std::filesystem::create_hard_link(dir.file("disk.d88"), dir.file("hard.d88"));
    std::filesystem::create_symlink("disk.d88", dir.file("soft.d88"));
    std::filesystem::create_directory(dir.file("sub"));
    const std::string disk = dir.file("disk.d88").string();
    struct Case {
        std::string other;
        bool same;
    };
    const Case cases[] = {
        {disk, true},
        {(dir.path() / "sub" / ".." / "disk.d88").string(), true},
        {dir.file("hard.d88").string(), true},
        {dir.file("soft.d88").string(), true},
        {dir.file("other.d88").string(), false},  // the same bytes, another file
        {dir.file("missing.d88").string(), false},
        {dir.path().string(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other);
        EXPECT_EQ(sameFile(disk.c_str(), c.other.c_str()), c.same);
        EXPECT_EQ(sameFile(c.other.c_str(), disk.c_str()), c.same);
    }
    EXPECT_FALSE(sameFile(dir.file("missing.d88").c_str(), dir.file("missing.d88").c_str()))
        << "a path that names no file names no file twice";
}

}  // namespace
