// What the imgpeek tests share: running the programs in a temporary
// directory, images made by imgmint or by the fixture builder, and the texts
// imgpeek prints.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/d88_fixture.h"
#include "support/minted_image_test.h"
#include "support/program_run.h"
#include "support/expected_texts.h"
#include "support/temp_dir.h"

inline const std::string kPeekUsage =
    "Usage:\n"
    "Usage: imgpeek [d88file]\n"
    "Usage: imgpeek [d88file] [diskno]\n"
    "Usage: imgpeek (-s) [d88file] [diskno] [track] [Sector] [length] [outfile]\n"
    "Usage: imgpeek --summary [d88file]\n"
    "     -s : 片面モード\n"
    " --json : 一覧を JSON で書き出す\n";
inline const std::string kDiskHeading = "disk  media     protect        size  tracks  marks   layout           fs           name\n";
// The line that ends a disk list.
inline std::string soundDisks(int sound, int total) {
    return "D88ディスクとして正しいヘッダ: " + std::to_string(sound) + " / " + std::to_string(total) + " 枚\n";
}
inline const std::string kTrackHeading = "track  cyl  head  records  lowR  highR  N      length       density  deleted  status  marks\n";

// Columns as the listings pad them, and lines without the blanks that empty
// last columns leave.
inline std::string padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}
inline std::string withoutTrailingBlanks(std::string line) {
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}
// A disk line from its columns up to `tracks` as they stand, then the
// marks, layout, file system and name.
inline std::string diskLine(const std::string& columns, const std::string& marks, const std::string& layout,
                            const std::string& fs = "-", const std::string& name = "") {
    return withoutTrailingBlanks(columns + "  " + padded(marks, 6) + "  " + padded(layout, 15) + "  " +
                                 padded(fs, 11) + "  " + name);
}
inline std::string rightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
// A track line from its columns up to `highR` as they stand, then the others.
inline std::string trackLine(const std::string& columns, const std::string& sizeCodes, const std::string& lengths,
                             const std::string& density, const std::string& deleted, const std::string& status,
                             const std::string& marks = "") {
    return withoutTrailingBlanks(columns + "  " + padded(sizeCodes, 5) + "  " + padded(lengths, 11) + "  " +
                                 padded(density, 7) + "  " + rightAligned(deleted, 7) + "  " +
                                 rightAligned(status, 6) + "  " + marks);
}

class ImgpeekTest : public MintedImageTest {
protected:
    ProgramResult peek(const std::vector<std::string>& arguments) {
        return runProgram(IMGPEEK_PATH, arguments, dir.path());
    }
    ProgramResult poke(const std::vector<std::string>& arguments) {
        return runProgram(IMGPOKE_PATH, arguments, dir.path());
    }

    std::string outPath() const { return dir.file("out.bin").string(); }
    Bytes output() const { return readFileBytes(dir.file("out.bin")); }
};
