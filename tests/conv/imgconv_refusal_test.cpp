// Every refusal imgconv makes, each on a small input built for it: one line
// on standard error naming the reason (and the first offending track),
// status 1, nothing on standard output, no output file and no temporary
// file left behind, and an existing output file left as it was.
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "conv_fixture.h"
#include "conv_images.h"

namespace {

using InputFiles = std::vector<std::pair<std::string, Bytes>>;

// One refusal to check. name becomes the test's name through kCaseName, so it must be unique and
// made of letters and digits. inputs builds the files to write before the run. arguments go to
// conv as they are. output is repeated on its own so the existing-output suite knows which path to
// pre-fill. message is the whole expected standard error, newline included.
struct RefusalCase {
    std::string name;
    std::function<InputFiles()> inputs;
    std::vector<std::string> arguments;
    std::string output;  // the OUTPUT operand
    std::string message;
};

// Lets gtest print a case by its name alone in failure reports, instead of dumping the struct's
// bytes.
void PrintTo(const RefusalCase& value, std::ostream* out) { *out << value.name; }

// A D88 input, in.d88, converted to out.img (raw) unless told otherwise.
RefusalCase d88Case(std::string name, std::function<Bytes()> image, std::string message,
                    std::string output = "out.img", std::vector<std::string> options = {}) {
    // Options come first, then in.d88 and the output operand. Every d88Case therefore puts its
    // options before the operands. Cases that need another order are written out in full in
    // commandLineCases.
    std::vector<std::string> arguments = std::move(options);
    arguments.push_back("in.d88");
    arguments.push_back(output);
    // The image function is captured by copy and called only when inputs() runs. Each test
    // therefore builds its own bytes afresh.
    return {std::move(name), [image]() { return InputFiles{{"in.d88", image()}}; }, arguments, output,
            std::move(message)};
}

// Like d88Case, but the input name is chosen, so its extension can pick the input format. The
// output defaults to out.d88. The parameter order differs from d88Case: options come before the
// output here.
RefusalCase inputCase(std::string name, std::string input, std::function<Bytes()> bytes, std::string message,
                      std::vector<std::string> options = {}, std::string output = "out.d88") {
    std::vector<std::string> arguments = std::move(options);
    arguments.push_back(input);
    arguments.push_back(output);
    return {std::move(name), [input, bytes]() { return InputFiles{{input, bytes()}}; }, arguments, output,
            std::move(message)};
}

// Applies one change to a copy of smallGrid, the 4-track, 4-sector, 256-byte grid the cases below
// alter.
FixtureDisk gridWith(const std::function<void(FixtureDisk&)>& change) {
    FixtureDisk disk = smallGrid();
    change(disk);
    return disk;
}

// The changed grid as D88 bytes.
Bytes gridImage(const std::function<void(FixtureDisk&)>& change) { return d88Image(gridWith(change)); }

// Appended to every message that refuses a track whose lowest sector number is not 1.
const std::string kNumberedFromOne = "(セクタ番号のない形式に書けるのは1から始まるトラックだけです)\n";
// Shared by the raw --media case and both FDI cases: each of them asks for 256 sectors a track.
const std::string kTooManySectors = "1トラックのセクタ数 256 が多すぎます.(セクタ番号は1バイトなので 255 まで)\n";

// The tail every refused --media keyword message ends with.
const std::string kMediaHelp = "(セクタのある imgmint の種類か, 2d/2dd/2hd/1d/1dd,セクタ数,N[,トラック数])\n";

// Refusals met while flattening a D88 to raw; the default output is out.img. Each message names
// the track first, and the sector as its position from 1 in stored order.
std::vector<RefusalCase> flattenCases() {
    return {
        d88Case("SectorNumberTwice", [] { return gridImage([](FixtureDisk& d) {
                    // Track t is cylinder t/2, head t%2; the last argument is N. Sector 2 occurs
                    // twice here.
                    d.tracks[1] = fixtureTrack(0, 1, {1, 2, 2, 4}, 1); }); },
                "トラック 1: セクタ番号 2 が2つあります.\n"),
        d88Case("SectorNumbersWithAGap", [] { return gridImage([](FixtureDisk& d) {
                    // The message gives the first and last numbers and the count: 1 to 5 with only
                    // 4 sectors.
                    d.tracks[2] = fixtureTrack(1, 0, {1, 2, 3, 5}, 1); }); },
                "トラック 2: セクタ番号が連続していません.(1 から 5 に 4 個)\n"),
        d88Case("SectorCountDiffers", [] { return gridImage([](FixtureDisk& d) {
                    // Five sectors on track 1 against four on track 0. The count is checked
                    // against the first track, not per track.
                    d.tracks[1] = fixtureTrack(0, 1, sectorRange(1, 5), 1); }); },
                "トラック 1: セクタ数 5 が最初のトラックの 4 と違います.\n"),
        // A plain image is numbered from 1 when read back: any other first
        // sector number would come back changed.
        d88Case("FirstSectorNotOne", [] { return gridImage([](FixtureDisk& d) {
                    // Track 3 alone numbered 2 to 5, while tracks 0 to 2 start at 1.
                    d.tracks[3] = fixtureTrack(1, 1, sectorRange(2, 5), 1); }); },
                "トラック 3: 最初のセクタ番号が 2 です." + kNumberedFromOne),
        d88Case("EveryTrackNumberedFrom0x41", [] {
                    // Every track is numbered 0x41 to 0x50, so they all agree with each other.
                    // They are still refused at track 0. The number is shown in decimal, 65.
                    FixtureDisk disk;
                    for (int t = 0; t < 4; ++t) {
                        disk.tracks[t] = fixtureTrack(static_cast<std::uint8_t>(t / 2),
                                                      static_cast<std::uint8_t>(t % 2), sectorRange(0x41, 0x50), 1);
                    }
                    return d88Image(disk); },
                "トラック 0: 最初のセクタ番号が 65 です." + kNumberedFromOne),
        // 256 sectors numbered 1 to 255, then 0: R has no 256.
        d88Case("TrackOf256SectorsEndingInR0", [] {
                    // 1 to 255 stored first, then 0. The message reports 0 as the first number, so
                    // "first" means the lowest R, not the first record stored.
                    std::vector<int> order = sectorRange(1, 255);
                    order.push_back(0);
                    FixtureDisk disk;
                    disk.tracks[0] = fixtureTrack(0, 0, order, 0);
                    return d88Image(disk); },
                "トラック 0: 最初のセクタ番号が 0 です." + kNumberedFromOne),
        d88Case("DataLengthNotOfSizeCode", [] { return gridImage([](FixtureDisk& d) {
                    // The third stored record of track 2 claims 200 data bytes where N=1 needs
                    // 256.
                    d.tracks[2][2].dataLength = 200; }); },
                "トラック 2: セクタ 3 のデータ長 200 byte が N=1 の長さと違います.\n"),
        d88Case("SectorSizeDiffersBetweenTracks", [] { return gridImage([](FixtureDisk& d) {
                    // Track 3 is whole and consistent but uses N=2. The message compares it with
                    // the 256 bytes of the other tracks.
                    d.tracks[3] = fixtureTrack(1, 1, sectorRange(1, 4), 2); }); },
                "トラック 3: セクタ 1 の長さ 512 byte がほかのセクタの 256 byte と違います.\n"),
        d88Case("SectorSizeDiffersInsideTrack", [] { return gridImage([](FixtureDisk& d) {
                    // Both N and the data length change together, so only the size mismatch inside
                    // the track is left to refuse.
                    d.tracks[0][1].sizeCode = 2;
                    d.tracks[0][1].dataLength = 512; }); },
                "トラック 0: セクタ 2 の長さ 512 byte がほかのセクタの 256 byte と違います.\n"),
        d88Case("SingleDensitySector", [] { return withRecordByte(smallGrid(), 2, 0, kDensityByte, 0x40); },
                "トラック 2: セクタ 1 の密度 0x40 は倍密度ではありません.\n"),
        d88Case("DeletedDataMark", [] { return withRecordByte(smallGrid(), 1, 2, kDeletedMarkByte, 0x10); },
                "トラック 1: セクタ 3 に削除データマークがあります.\n"),
        d88Case("ErrorStatus", [] { return withRecordByte(smallGrid(), 3, 3, kStatusByte, 0xB0); },
                "トラック 3: セクタ 4 にエラー状態 0xB0 があります.\n"),
        d88Case("CylinderNotTheTracks", [] { return gridImage([](FixtureDisk& d) { d.tracks[2][1].cylinder = 7; }); },
                "トラック 2: セクタ 2 の C=7 H=0 がトラックと合いません.\n"),
        d88Case("HeadNotTheTracks", [] { return gridImage([](FixtureDisk& d) { d.tracks[1][0].head = 0; }); },
                "トラック 1: セクタ 1 の C=0 H=0 がトラックと合いません.\n"),
        d88Case("AbsentTrackBetweenPresentOnes", [] { return gridImage([](FixtureDisk& d) { d.tracks.erase(2); }); },
                "トラック 2 がありません(後のトラックはあります).\n"),
        d88Case("AbsentFirstTrack", [] { return gridImage([](FixtureDisk& d) { d.tracks.erase(0); }); },
                "トラック 0 がありません(後のトラックはあります).\n"),
        d88Case("AbsentCylinderOfSingleSidedDisk", [] {
                    // A single-sided disk's tracks sit at every other entry. Erasing entry 2
                    // leaves a later one, so this is a gap, not a shorter disk.
                    FixtureDisk disk = uniformDisk(3, 4, 1, false);
                    disk.tracks.erase(2);
                    return d88Image(disk); },
                "トラック 2 がありません(後のトラックはあります).\n"),
        d88Case("NoTracks", [] { return d88Image(FixtureDisk{}); }, "変換するトラックがありません.\n"),
        // Track 1's fault is reported, though track 3 has one too.
        d88Case("FirstOffendingTrackIsNamed", [] {
                    // Track 3 gets a numbering gap and track 1 an error status. Only track 1, the
                    // lower one, may be named.
                    FixtureDisk disk = smallGrid();
                    disk.tracks[3] = fixtureTrack(1, 1, {1, 2, 4, 5}, 1);
                    return withRecordByte(disk, 1, 0, kStatusByte, 0xA0); },
                "トラック 1: セクタ 1 にエラー状態 0xA0 があります.\n"),
        // A single-density first track is allowed only before tracks of 26 x 256 bytes.
        d88Case("SingleDensityFirstTrackBeforeOtherSectors", [] {
                    // Track 0 is 26 sectors with N=0. Track 1 is 26 sectors with N=2, which is 512
                    // bytes, not the 256 the N88 layout needs. So the single-density mark is
                    // refused at track 0.
                    FixtureDisk disk;
                    disk.tracks[0] = fixtureTrack(0, 0, sectorRange(1, 26), 0);
                    disk.tracks[1] = fixtureTrack(0, 1, sectorRange(1, 26), 2);
                    // Built by hand rather than with withRecordByte, because all 26 records of
                    // track 0 need the 0x40 density byte.
                    FixtureImage image = buildFixtureImage({disk});
                    for (std::size_t position = 0; position < 26; ++position) {
                        image.bytes.at(image.disks[0].recordOffset(0, position) + kDensityByte) = 0x40;
                    }
                    return image.bytes; },
                "トラック 0: セクタ 1 の密度 0x40 は倍密度ではありません.\n"),
    };
}

// Refusals of the D88 structure itself: table entries, record bounds, counts and disk selection.
std::vector<RefusalCase> d88ReadingCases() {
    return {
        d88Case("TrackEntryBeyondTheDisk", [] { return gridImage([](FixtureDisk& d) {
                    // 0x7FFFFFF0 is 2147483632, the decimal value the message prints.
                    d.entryOverrides[2] = 0x7FFFFFF0; }); },
                "トラック 2: トラックテーブルの値 2147483632 がディスクのデータ領域の外を指しています.\n"),
        d88Case("TrackEntryInsideTheHeader", [] { return gridImage([](FixtureDisk& d) {
                    // 256 lies inside the 688-byte header, so it also counts as outside the data
                    // area.
                    d.entryOverrides[1] = 0x100; }); },
                "トラック 1: トラックテーブルの値 256 がディスクのデータ領域の外を指しています.\n"),
        d88Case("NegativeTrackEntry", [] { return gridImage([](FixtureDisk& d) { d.entryOverrides[3] = -16; }); },
                "トラック 3: トラックテーブルの値 -16 がディスクのデータ領域の外を指しています.\n"),
        d88Case("RecordPastTheDiskSize", [] { return gridImage([](FixtureDisk& d) {
                    // 688 header bytes plus 16 records of 16 + 256 bytes, less 100. The last
                    // record of track 3 runs past the stated disk size.
                    d.sizeOverride = 688 + 4 * 4 * 272 - 100; }); },
                "トラック 3: レコードがディスクかファイルの終わりを越えています.\n"),
        d88Case("FileEndsInsideATrack", [] {
                    // The file is cut by 100 bytes instead of the size field. This gets the same
                    // message as a disk size too small.
                    Bytes image = d88Image(smallGrid());
                    image.resize(image.size() - 100);
                    return image; },
                "トラック 3: レコードがディスクかファイルの終わりを越えています.\n"),
        d88Case("ZeroSectorCount", [] { return gridImage([](FixtureDisk& d) { d.tracks[2][0].count = 0; }); },
                "トラック 2: 最初のレコードのセクタ数が0です.\n"),
        d88Case("SectorCountsDisagree", [] { return gridImage([](FixtureDisk& d) { d.tracks[1][2].count = 7; }); },
                "トラック 1: レコードのセクタ数 7 が最初のレコードの 4 と違います.\n"),
        d88Case("TracksShareRecords", [] { return gridImage([](FixtureDisk& d) {
                    // 688 + 2 × 4 × 272 is where track 2's first record begins, so track 3's entry
                    // points into track 2.
                    d.entryOverrides[3] = 688 + 2 * 4 * 272; }); },
                "トラック 3: レコードがトラック 2 のレコードと重なっています.\n"),
        d88Case("NoSuchDisk", [] { return d88Image(smallGrid()); }, "指定のディスクがありません.\n", "out.img",
                {"--disk", "1"}),
        d88Case("NotAD88File", [] { return Bytes(100, 0x41); }, "指定のディスクがありません.\n"),
        // Zeros read as a disk of size 0 with no tracks, which imgdisk refuses.
        d88Case("FileOfZeros", [] { return Bytes(4096, 0); }, "ディスク 0 のサイズが688バイト未満です.\n", "out.d88"),
    };
}

// Refusals that only an FDI output makes. Each of these inputs flattens to raw.
std::vector<RefusalCase> fdiWritingCases() {
    return {
        d88Case("FdiCannotHoldTheSingleDensityFirstTrack", [] { return n88Image(4); },
                "FDIにはセクタ長の違う最初のトラック(単密度 128 byte)を入れられません.\n", "out.fdi"),
        d88Case("FdiCannotHoldHalfACylinder", [] { return d88Image(uniformDisk(3, 4, 1, true)); },
                "FDIには片面だけのシリンダを入れられません.(トラック 2)\n", "out.fdi"),
        d88Case("FdiHasNoTypeForTheMediaCode", [] { return gridImage([](FixtureDisk& d) { d.mediaCode = 0x50; }); },
                "媒体コード 0x50 に合うFDIのFDDタイプがありません.\n", "out.fdi"),
    };
}

// bytes(size) returns a generator of size bytes of 0x3C. For raw input only the size and the
// --media value matter.
std::vector<RefusalCase> rawReadingCases() {
    const auto bytes = [](std::size_t size) { return [size] { return Bytes(size, 0x3C); }; };
    return {
        inputCase("SizeOfNoGeometry", "in.img", bytes(1000),
                  "入力のサイズ 1000 byte に合う形状がありません.(扱えるサイズ: 143360 (1dbas/1dbas80); "
                  "163840 (1dbas66); 327680 (2dbas, 1ddbas/1ddbas66); 655360 (2ddbas, 2dddos/2dddos6); "
                  "737280 (2dddos9); 1021696 (2hdbas); 1061632 (2hdbas88); 1228800 (2hcdos); 1261568 (2hddos); "
                  "1474560 (2hddos144))\n"),
        inputCase("SizeOfTwoGeometries327680", "in.img", bytes(327680),
                  "入力のサイズ 327680 byte に合う形状が複数あります: 2dbas, 1ddbas/1ddbas66. --media で指定してください.\n"),
        inputCase("SizeOfTwoGeometries655360", "in.ima", bytes(655360),
                  "入力のサイズ 655360 byte に合う形状が複数あります: 2ddbas, 2dddos/2dddos6. --media で指定してください.\n"),
        inputCase("ExtensionLayoutOfAnotherSize", "in.HDM", bytes(1228800),
                  "2hddos の形状は 1261568 byte ですが, 入力は 1228800 byte です.\n"),
        inputCase("MediaOfAnotherSize", "in.img", bytes(1000),
                  "2hd,26,1 の形状は 1025024 byte ですが, 入力は 1000 byte です.\n", {"--media", "2hd,26,1"}),
        inputCase("MediaUnknownKeyword", "in.img", bytes(1000), "媒体の指定 3hd は使えません." + kMediaHelp,
                  {"--media", "3hd"}),
        inputCase("MediaWithoutSectors", "in.img", bytes(1000), "媒体の指定 2hdblank は使えません." + kMediaHelp,
                  {"--media", "2hdblank"}),
        inputCase("MediaPresetWithNumbers", "in.img", bytes(1000), "媒体の指定 2dbas,16,1 は使えません." + kMediaHelp,
                  {"--media", "2dbas,16,1"}),
        inputCase("MediaNumberNotANumber", "in.img", bytes(1000), "媒体の指定 2d,16x,1 は使えません." + kMediaHelp,
                  {"--media", "2d,16x,1"}),
        inputCase("MediaTooManyFields", "in.img", bytes(1000), "媒体の指定 2d,16,1,80,0 は使えません." + kMediaHelp,
                  {"--media", "2d,16,1,80,0"}),
        inputCase("MediaZeroSectors", "in.img", bytes(1000), "媒体の指定 2d,0,1 は使えません." + kMediaHelp,
                  {"--media", "2d,0,1"}),
        inputCase("MediaGenericWithoutNumbers", "in.img", bytes(1000),
                  "トラック数/セクタ数/セクタサイズも指定してください.\n", {"--media", "2dd"}),
        inputCase("MediaSizeCodeOutOfRange", "in.img", bytes(1000), "セクタサイズ(N)は0から8で指定してください.\n",
                  {"--media", "2d,16,9"}),
        inputCase("MediaTooManyTracks", "in.img", bytes(1000), "トラック数は164以下で指定してください.\n",
                  {"--media", "2d,16,1,165"}),
        inputCase("MediaOf256Sectors", "in.img", bytes(256 * 128), kTooManySectors, {"--media", "1d,256,0,1"}),
        inputCase("MediaTooManySingleSidedTracks", "in.img", bytes(1000), "片面のトラック数は82以下で指定してください.\n",
                  {"--media", "1d,16,1,83"}),
    };
}

// FDI arguments are drive type, header size, data size, sector length, sectors, heads, cylinders,
// then the number of data bytes actually appended.
std::vector<RefusalCase> fdiReadingCases() {
    return {
        inputCase("FdiShorterThanItsFields", "in.fdi", [] { return Bytes(20, 0); },
                  "FDIヘッダが短すぎます.(20 byte)\n"),
        inputCase("FdiHeaderSizeBelowItsFields", "in.fdi", [] {
                      // A valid 32-byte header is built, then its header-size field at offset 8 is
                      // set to 16. That is less than the 32 bytes the eight fields take, and the
                      // message reports the 16.
                      Bytes file = fdiFile(0x90, 32, 1024, 256, 2, 1, 2, 1024);
                      storeLE32(file, 8, 16);
                      return file; },
                  "FDIヘッダが短すぎます.(16 byte)\n"),
        inputCase("FdiSizesDisagreeWithTheFile", "in.fdi", [] { return fdiFile(0x90, 4096, 1000, 256, 2, 1, 2, 999); },
                  "FDIヘッダのヘッダサイズ 4096 byte とデータサイズ 1000 byte の和がファイルサイズ 5095 byte と違います.\n"),
        inputCase("FdiSectorLengthNotAPowerOfTwo", "in.fdi",
                  [] { return fdiFile(0x90, 4096, 300 * 8 * 2 * 77, 300, 8, 2, 77, 300 * 8 * 2 * 77); },
                  "FDIヘッダの形状は扱えません.(セクタ長 300, セクタ数 8, ヘッド数 2, シリンダ数 77)\n"),
        inputCase("FdiThreeHeads", "in.fdi", [] { return fdiFile(0x90, 4096, 3072, 256, 4, 3, 1, 3072); },
                  "FDIヘッダの形状は扱えません.(セクタ長 256, セクタ数 4, ヘッド数 3, シリンダ数 1)\n"),
        inputCase("FdiTooManyCylinders", "in.fdi",
                  [] { return fdiFile(0x90, 4096, 2 * 83 * 256, 256, 1, 2, 83, 2 * 83 * 256); },
                  "FDIヘッダの形状は扱えません.(セクタ長 256, セクタ数 1, ヘッド数 2, シリンダ数 83)\n"),
        inputCase("FdiGeometryDisagreesWithTheDataSize", "in.fdi",
                  [] { return fdiFile(0x90, 4096, 1024, 256, 4, 1, 2, 1024); },
                  "FDIヘッダの形状のデータは 2048 byte ですが, データサイズは 1024 byte です.\n"),
        inputCase("Fdi256SectorsToRaw", "in.fdi", [] { return fdiFile(0x90, 4096, 32768, 128, 256, 1, 1, 32768); },
                  kTooManySectors, {}, "out.img"),
        inputCase("Fdi256SectorsToD88", "in.fdi", [] { return fdiFile(0x90, 4096, 32768, 128, 256, 1, 1, 32768); },
                  kTooManySectors),
        inputCase("FdiUnknownDriveType", "in.fdi", [] { return fdiFile(0x05, 4096, 4096, 256, 4, 2, 2, 4096); },
                  "FDIヘッダのFDDタイプ 0x05 は不明です.\n"),
    };
}

// Some cases here are written out in full. They put an option after the operands, or they have no
// input file at all.
std::vector<RefusalCase> commandLineCases() {
    const auto grid = [] { return d88Image(smallGrid()); };
    return {
        {"OptionWithoutItsValue", [grid] { return InputFiles{{"in.d88", grid()}}; }, {"in.d88", "out.img", "--to"},
         "out.img", "オプション --to には値を指定してください.\n"},
        d88Case("UnknownFormat", grid, "形式 dsk は扱えません.(d88, raw, fdi, hfe のどれかを指定してください)\n", "out.img",
                {"--to", "dsk"}),
        d88Case("NegativeDiskNumber", grid, "ディスク番号 -1 が正しくありません.\n", "out.img", {"--disk", "-1"}),
        d88Case("DiskNumberNotANumber", grid, "ディスク番号 1a が正しくありません.\n", "out.img", {"--disk=1a"}),
        d88Case("MediaForAD88Input", grid, "--media は raw の入力にだけ指定できます.\n", "out.img",
                {"--media", "2dbas"}),
        inputCase("DiskForARawInput", "in.2d", [] { return Bytes(327680, 0); },
                  "--disk は D88 の入力にだけ指定できます.\n", {"--disk", "0"}),
        {"InputMissing", [] { return InputFiles{}; }, {"gone.d88", "out.img"}, "out.img",
         "入力ファイル gone.d88 をオープンできません.(No such file or directory)\n"},
        {"InputIsADirectory", [] { return InputFiles{}; }, {".", "out.img"}, "out.img",
         "入力ファイル . をオープンできません.(Is a directory)\n"},
        d88Case("OutputDirectoryMissing", grid,
                "出力ファイル nowhere/out.img を作成できません.(nowhere: No such file or directory)\n", "nowhere/out.img"),
    };
}

// The groups are joined in a fixed order. Every case appears once in the first suite.
std::vector<RefusalCase> allCases() {
    std::vector<RefusalCase> cases;
    for (auto group : {flattenCases(), d88ReadingCases(), fdiWritingCases(), rawReadingCases(), fdiReadingCases(),
                       commandLineCases()}) {
        cases.insert(cases.end(), group.begin(), group.end());
    }
    return cases;
}

// The conv fixture given a RefusalCase parameter.
class ImgconvRefusal : public ImgconvTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ImgconvRefusal, PrintsTheReasonAndLeavesNoFile) {
    const RefusalCase& refusal = GetParam();
    // Writes every input file the case needs, under its name, into the test's working directory.
    for (const auto& [name, bytes] : refusal.inputs()) {
        write(name, bytes);
    }
    // The directory listing after the inputs are written. An equal listing after the run shows no
    // output or temporary file was left.
    const std::vector<std::string> inputsOnly = listing();

    const ProgramResult result = conv(refusal.arguments);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, refusal.message);
    EXPECT_EQ(result.out, "");
    // A refusal must create nothing in the directory, including when it happens after the input is
    // read.
    EXPECT_EQ(listing(), inputsOnly) << "no output and no temporary file may be left";
}

// The cases whose output can exist beforehand (its directory does).
std::vector<RefusalCase> casesWithAnOutputDirectory() {
    // Keeps the cases whose output sits in the working directory. A file cannot be written in
    // advance where its directory is missing, as in nowhere/out.img.
    std::vector<RefusalCase> cases;
    for (const RefusalCase& refusal : allCases()) {
        if (refusal.output.find('/') == std::string::npos) {
            cases.push_back(refusal);
        }
    }
    return cases;
}

// A subclass of its own, so that it gets an instantiation over a different set of cases.
class ImgconvRefusalOverExistingOutput : public ImgconvRefusal {};

TEST_P(ImgconvRefusalOverExistingOutput, LeavesItAsItWas) {
    const RefusalCase& refusal = GetParam();
    for (const auto& [name, bytes] : refusal.inputs()) {
        write(name, bytes);
    }
    // 1234 bytes of pattern are written at the output path. The refusal must leave exactly these
    // bytes.
    const Bytes existing = patternBytes(1234, 0x42);
    write(refusal.output, existing);
    const std::vector<std::string> before = listing();

    const ProgramResult result = conv(refusal.arguments);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, refusal.message);
    // The earlier file must match byte for byte, even in the cases refused only after the input
    // was read.
    EXPECT_TRUE(read(refusal.output) == existing);
    EXPECT_EQ(listing(), before);
}

// Names each instantiated test after its case.
const auto kCaseName = [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; };

// Both suites share the prefix EveryRefusal. Their fixture classes differ, so the full test names
// stay distinct.
INSTANTIATE_TEST_SUITE_P(EveryRefusal, ImgconvRefusal, ::testing::ValuesIn(allCases()), kCaseName);
INSTANTIATE_TEST_SUITE_P(EveryRefusal, ImgconvRefusalOverExistingOutput,
                         ::testing::ValuesIn(casesWithAnOutputDirectory()), kCaseName);

// -n refuses an output that exists, and the existing file keeps its bytes.
TEST_F(ImgconvTest, KeepExistingRefusesAnExistingOutputAndWritesANewOne) {
    write("in.d88", d88Image(smallGrid()));
    const Bytes existing = patternBytes(100, 1);
    write("out.img", existing);
    const ProgramResult refused = conv({"-n", "in.d88", "out.img"});
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.err, "出力ファイル out.img は既にあります.\n");
    EXPECT_TRUE(read("out.img") == existing);

    // -n given after the operands is still an option. The new output is written whole: 4 tracks ×
    // 4 sectors × 256 bytes.
    const ProgramResult written = conv({"in.d88", "new.img", "-n"});
    EXPECT_EQ(written.exitStatus, 0) << written.err;
    EXPECT_EQ(read("new.img").size(), 4u * 4u * 256u);
}

}  // namespace
