/*
 * Test file helpers: TempDir makes a unique directory with mkdtemp and removes it recursively when
 * destroyed, and the free functions read, write, check and list files.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "imgtools-test-XXXXXX").string();
    // mkdtemp fills in XXXXXX in place; on failure the test is marked failed but keeps running,
    // with path_ holding the unexpanded pattern.
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed for " << pattern;
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Errors are ignored, so the destructor never throws.
    std::filesystem::remove_all(path_, ignored);
}

// Reads in large blocks: the sweeps read thousands of images.
Bytes readFileBytes(const std::filesystem::path& path) {
    Bytes bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return bytes;
    }
    constexpr std::size_t kBlock = 1 << 16;
    std::size_t got = 0;
    do {
        // Grows by a block, reads into its tail and shrinks to what arrived; a short read ends the
        // loop, so a 70,000-byte file takes two reads.
        bytes.resize(bytes.size() + kBlock);
        got = std::fread(bytes.data() + bytes.size() - kBlock, 1, kBlock, file);
        bytes.resize(bytes.size() - kBlock + got);
    } while (got == kBlock);
    std::fclose(file);
    return bytes;
}

void writeFileBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool fileExists(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

std::vector<std::string> namesIn(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    // directory_iterator throws if the directory cannot be opened.
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}
