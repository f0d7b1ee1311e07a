// What the tests of outputs, signals and concurrent runs share: the
// programs' paths, images made by imgmint, and looks at a directory.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temp_dir.h"

inline const std::string kImgmint = IMGMINT_PATH;
inline const std::string kImgpoke = IMGPOKE_PATH;
inline const std::string kImgpeek = IMGPEEK_PATH;
inline const std::string kImgdisk = IMGDISK_PATH;
inline const std::string kImgconv = IMGCONV_PATH;
inline const std::string kSetpriv = "/usr/bin/setpriv";

// 2dbas: 80 tracks of 16 sectors of 256 bytes, each record 16 + 256 bytes.
inline constexpr std::size_t kBasicTrackBytes = 16 * (16 + 256);
inline constexpr std::size_t kBasicImageBytes = 688 + 80 * kBasicTrackBytes;

// Where the data of sector R (from 1) of a track of a fresh 2dbas image is.
inline std::size_t basicSectorData(std::size_t track, std::size_t sector) {
    return 688 + track * kBasicTrackBytes + (sector - 1) * (16 + 256) + 16;
}

// A fresh 2dbas image filled with `fill`, as imgmint makes it.
inline Bytes mintBasicImage(const TempDir& dir, const std::string& name, int fill) {
    const ProgramResult made = runProgram(kImgmint, {"-o", name, "2dbas", std::to_string(fill)}, dir.path());
    EXPECT_EQ(made.exitStatus, 0) << made.err;
    return readFileBytes(dir.file(name));
}

inline bool runningAsRoot() { return ::geteuid() == 0; }

// Runs the program as the unprivileged user "nobody", where setpriv exists
// and this process may switch users.
inline ProgramResult runAsNobody(const std::string& program, std::vector<std::string> arguments,
                                 const std::filesystem::path& workDir) {
    arguments.insert(arguments.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", "--", program});
    return runProgram(kSetpriv, arguments, workDir);
}

inline bool canRunAsNobody() { return runningAsRoot() && ::access(kSetpriv.c_str(), X_OK) == 0; }

// The names in the directory that start with a dot: temporary files and the
// copies of old files that a run must not leave behind.
inline std::vector<std::string> hiddenFiles(const std::filesystem::path& directory) {
    std::vector<std::string> names = namesIn(directory);
    std::erase_if(names, [](const std::string& name) { return name.empty() || name[0] != '.'; });
    return names;
}

inline bool isSymbolicLink(const std::filesystem::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}
