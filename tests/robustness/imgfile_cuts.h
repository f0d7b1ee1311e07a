// What the two imgfile truncation sweeps share: imgfile run in process, and
// the sweep itself, which cuts an image at each length and checks that ls,
// check, info and get of every file each end with status 0 or 1, leave the
// file as it was, and give a file's bytes only as the whole image gives them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "argument_vector.h"
#include "captured_output.h"
#include "file/file_command.h"
#include "support/temp_dir.h"

struct InProcessRun {
    int status;
    Bytes output;  // what the run left in `output`, if anything
};

inline InProcessRun runInProcess(std::vector<std::string> texts, const std::filesystem::path& output) {
    std::filesystem::remove(output);
    std::vector<char*> argv = argumentVector("imgfile", texts);
    CapturedOutput captured;
    const int status = runFileCommand(static_cast<int>(argv.size()) - 1, argv.data());
    captured.finish();
    return {status, std::filesystem::exists(output) ? readFileBytes(output) : Bytes{}};
}

// Gets every named file of the whole image at `whole` with `getOptions`, then
// sweeps the cuts through `dir`; returns how many gets of cut images were
// refused.
inline int sweepImgfileCuts(const TempDir& dir, const std::filesystem::path& whole, const std::vector<std::string>& names,
                            const std::vector<std::string>& getOptions, const std::vector<std::size_t>& cuts) {
    const std::filesystem::path out = dir.file("out");
    const auto get = [&](const std::filesystem::path& image, const std::string& name) {
        std::vector<std::string> texts = {"get"};
        texts.insert(texts.end(), getOptions.begin(), getOptions.end());
        texts.insert(texts.end(), {image.string(), name, out.string()});
        return runInProcess(texts, out);
    };
    const Bytes image = readFileBytes(whole);
    std::map<std::string, Bytes> expected;
    for (const std::string& name : names) {
        const InProcessRun run = get(whole, name);
        EXPECT_EQ(run.status, 0) << name;
        expected[name] = run.output;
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
        for (const std::string& name : names) {
            const InProcessRun run = get(cutPath, name);
            EXPECT_TRUE(run.status == 0 || run.status == 1) << name << " at " << length;
            if (run.status == 0) {
                EXPECT_EQ(run.output, expected[name]) << name << " at " << length;
            } else {
                EXPECT_TRUE(run.output.empty()) << name << " at " << length;
                ++refusedGets;
            }
        }
        EXPECT_EQ(readFileBytes(cutPath), cut) << length;
    }
    return refusedGets;
}
