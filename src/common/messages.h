// Every text the programs print to a user, kept once in one table, and the
// one way to print them, in the user's language (translation.h).
// formatMessage and printMessage check at compile time
// that the arguments fit the text's conversions (printf_conversions.h).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/console_text.h"
#include "common/printf_conversions.h"
#include "common/translation.h"

// Each enumerator's value is its row in message_table::kEntries, so the order here is the order of
// the table. Inserting, removing or moving one name means moving its entry to the same position,
// or matchesEnumeration fails the build. The comments naming programs only group the names; a
// name's position, not its group, is what the table check uses.
enum class Message {
    // imgmint
    FormatUsage,
    // FormatUsageFirstKeyword and FormatUsageKeyword each take one text. The first puts a label
    // before its %s, and the second's leading spaces put its %s in the same column, so a list of
    // keywords prints as one aligned column under the label.
    FormatUsageFirstKeyword,
    FormatUsageKeyword,
    FormatHelpOutputOption,  // --help only, after the usage block
    UnknownMediaType,
    GeometryArgumentsMissing,
    TooManyTracks,
    NegativeTracks,
    NegativeSectors,
    TooManySectors,
    SizeCodeOutOfRange,
    TooManySingleSidedTracks,
    ImageTooLarge,
    OutOfMemory,
    CannotOpenOutput,
    OutputWriteFailed,
    FormatResult,
    // imgpoke
    UsageTitle,  // also imgpeek's and imgdisk's
    PasteUsage,
    SingleSidedOptionUsage,  // also imgpeek's
    CannotOpenImage,
    NoSuchDisk,
    TrackOutOfRange,
    SingleSidedBanner,
    TrackNotFormatted,
    SectorNotFound,
    CannotOpenSource,
    SourceReadFailed,
    SourceTooLarge,
    ImageWriteShort,
    ImageCloseFailed,
    PasteResult,
    // imgpeek
    PeekUsageDiskList,
    PeekUsageTrackList,
    PeekUsageRead,
    PeekUsageSummary,
    PeekJsonOptionUsage,
    NegativeLength,
    LengthBeyondDisk,
    OutputIsImage,
    // These two texts put the path first. The second %s follows the closing period with no space,
    // so any separator must come from the reason text itself.
    NamedOutputCannotOpen,   // also imgdisk's
    NamedOutputWriteFailed,  // also imgdisk's
    ImageReadShort,
    PeekResult,
    SoundDiskCount,
    // every program
    ImageReadFailed,
    StandardOutputWriteFailed,
    // every program but imgmint and imgpoke: files named, with the system's reason
    NamedImageCannotOpen,
    NamedImageReadFailed,
    NamedImageEditFailed,
    OutputNotRestored,
    OutputNotRemoved,
    // imgdisk (it also uses NoSuchDisk and BadDiskNumber)
    DiskUsageExtract,
    DiskUsageSplit,
    DiskUsageJoin,
    DiskUsageRemove,
    DiskUsageMove,
    DiskUsageName,
    DiskUsageProtect,
    DiskUsageMedia,
    // InputPathPrefix has no newline, so whatever is printed next continues on the same line after
    // the path and the colon.
    InputPathPrefix,
    ImageHasNoDisks,
    DiskSizeBelowHeader,
    DiskPastEndOfFile,
    DiskTrackInsideHeader,
    MoveTargetOutOfRange,
    ResultTooManyDisks,
    ResultTooLarge,
    NameTooLong,
    NameNotShiftJis,
    ProtectSettingUnknown,
    MediaKeywordUnknown,
    ExtractResult,
    SplitResult,
    JoinResult,
    RemoveResult,
    MoveResult,
    NameResult,
    ProtectResult,
    MediaResult,
    // imgconv
    ConvUsage,
    ConvUnknownOption,
    ConvOptionNeedsValue,
    ConvUnknownFormat,
    // BadDiskNumber sits among imgconv's names, but imgdisk uses it too. Its %s takes the argument
    // as the user typed it rather than a number, so a value that does not parse can still be
    // shown.
    BadDiskNumber,  // also imgdisk's
    ConvDiskNeedsD88,
    ConvMediaNeedsRaw,
    ConvOutputExists,
    ConvCannotOpenInput,
    ConvInputReadFailed,
    ConvCannotCreateOutput,
    ConvOutputWriteFailed,
    ConvTrackEntryOutside,
    ConvRecordOutside,
    ConvTracksOverlap,
    ConvZeroSectorCount,
    ConvSectorCountsDisagree,
    ConvMediaInvalid,
    ConvSizeAmbiguous,
    ConvSizeUnknown,
    ConvSizeMismatch,
    ConvTooManyGridSectors,
    ConvFdiHeaderShort,
    ConvFdiSizesDisagree,
    ConvFdiGeometryInvalid,
    ConvFdiGeometryDisagrees,
    ConvFdiUnknownType,
    ConvNoTracks,
    ConvTrackMissing,
    ConvSectorNumberTwice,
    ConvSectorNumbersNotRun,
    ConvSectorCountDiffers,
    ConvFirstSectorNotOne,
    ConvDataLengthNotSizeCode,
    ConvSectorLengthDiffers,
    ConvDensityNotDouble,
    ConvDeletedMark,
    ConvErrorStatus,
    ConvIdentityNotTrack,
    ConvFdiFirstTrackDiffers,
    ConvFdiHalfCylinder,
    ConvFdiNoDriveType,
    ConvD88TrackTooLarge,
    // ConvResult takes five arguments: four texts and then the byte count. The count is argument
    // 4, which is why its entry is marked pluralBy(4).
    ConvResult,
    // imgconv: the emulator containers.
    ConvFormatNotWritable,
    ConvContainerHeaderShort,
    ConvContainerNoSignature,
    ConvContainerUnknownMedia,
    ConvContainerDataShort,
    ConvContainerDataLeftOver,
    ConvContainerTrackOutsideMedia,
    ConvContainerSizeCodeTooLarge,
    ConvNfdHeaderSizeInvalid,
    ConvNfdTrackBlockOutside,
    ConvFddDataOutside,
    ConvDimDataNotWholeTracks,
    // imgfile
    FileUsageLs,
    FileUsageGet,
    FileUsagePut,
    FileUsageRm,
    FileUsageMv,
    FileUsageAttr,
    FileUsageMkfs,
    FileUsageInfo,
    FileUsageCheck,
    FileNoFileSystem,
    FileNoLayout,
    FileNotFound,
    FileImageNotRegular,
    FileFatCopyDiffers,
    FileSystemSectorMissing,
    FileSystemSectorOtherSize,
    FileFirstClusterOutOfRange,
    FileFirstClusterFree,
    FileLinkOutOfRange,
    FileChainUnterminated,
    FileChainLoop,
    FileCrossLink,
    FileSectorMissing,
    FileSectorOtherSize,
    FileLostCluster,
    FileCheckClean,
    FileListSummary,
    FileNotHostName,
    FileGetResult,
    FileHostCannotOpen,
    FileHostReadFailed,
    FileHostTooLarge,
    FileNameInvalid,
    FileNameNotJis,
    FileTextNotJis,
    FileNotTokenized,
    FileLoadAddressInvalid,
    FileLoadEndBeyond,
    FileExists,
    FileTargetExists,
    FileDiskFull,
    FileDirectoryFull,
    FileSectorNotWritable,
    FilePutResult,
    FileDiskWriteProtected,
    FileSystemWriteProtected,
    FileWriteProtected,
    FileChangeBlocked,
    FileRemoveResult,
    FileRenameResult,
    FileAttributeInvalid,
    FileDiskAttributeInvalid,
    FileAttributeResult,
    FileDiskAttributeResult,
    FileMkfsHasFiles,
    FileMkfsSectorMissing,
    FileMkfsResult,
    // FileUsageList follows the mkfs messages rather than the other imgfile usage texts. Moving it
    // up next to them would shift every later value and break the table's order.
    FileUsageList,
    // The five phrases from ListingNoBytes to ListingZeroLinkMissing have no newline and no
    // conversion. They fit as the closing parenthesised %s of ListingFault and ListingFaultAtLine.
    ListingEncrypted,
    ListingFault,
    ListingFaultAtLine,
    ListingNoBytes,
    ListingLinkNotForward,
    ListingLinkDisagrees,
    ListingLineUnended,
    ListingZeroLinkMissing,
    // imgconv: HFE.
    ConvRpmInvalid,
    ConvRpmNeedsHfe,
    ConvHfeTrackTooLong,
    ConvHfeGeometryInvalid,
    ConvHfeTrackOutside,
    ConvHfeTracksOverlap,
    ConvHfeTrackNotIbm,
    // The HFE heading above covers only the ConvRpm and ConvHfe names. The usage texts from
    // FileUsageMkdir on are imgfile's, and the Fat names that follow carry the MS-DOS file
    // system's messages.
    FileUsageMkdir,
    FileUsageRmdir,
    FileUsageFatAttr,
    FatNoFileSystem,
    FatNoPreset,
    FatBpbFromShape,
    FatNotDirectory,
    FatIsDirectory,
    FatNameNotShort,
    FatNameNotShiftJis,
    FatDirectoryNotEmpty,
    FatMoveIntoItself,
    FatAttributeInvalid,
    FatMkdirResult,
    FatSystemSectorMissing,
    FatSystemSectorOtherSize,
    FatLinkOutOfRange,
    FatChainUnterminated,
    FatSizeBeyondChain,
    FatChainBeyondSize,
    FatDirectoryLoop,
    FatSectorOtherSize,
    FatLostCluster,

    // Count is declared last with no initialiser, so its value equals the number of messages
    // before it, for example 3 if there were only three. matchesEnumeration compares the table's
    // size with it.
    Count  // not a message: the number of them
};

namespace message_table {

// A count argument is an index from 0, so -1 can never name a real argument. countsAreNumbers
// skips every entry still holding it.
inline constexpr int kNoCount = -1;

// Entry is an aggregate. An entry written with two initialisers keeps countArgument at kNoCount,
// so only texts marked with pluralBy have a count.
struct Entry {
    // id repeats the entry's own position so the build can check it. A lookup never reads it:
    // messageText indexes by the enumeration's value.
    Message id;
    const char* text;  // UTF-8, with printf conversions %d and %X (a number) and %s (a text)
    // For a text that counts things: the argument (from 0) whose number
    // picks the translation's singular or plural form. Japanese has one
    // form; the catalog gives English both.
    int countArgument = kNoCount;
};

// The table's mark for a text whose argument `argument` counts things.
constexpr int pluralBy(int argument) { return argument; }

// The table is inline constexpr, so every translation unit sees one definition and the
// compile-time checks below can walk it. A pluralBy mark gives the zero-based position of a
// conversion. In PeekResult, for example, the conversions are diskno %2d (0), track %2d (1),
// sector %2d (2) and the byte count %d (3), so pluralBy(3) picks the form by the bytes read.
// Widths and flags such as %2d, %02X and %04X also appear, and each must be a form the conversion
// scanner does not mark Invalid.
inline constexpr Entry kEntries[] = {
    {Message::FormatUsage, "Usage: imgmint [MediaType] (Sectors) (N) (Tracks) (Pattern)\n"},
    {Message::FormatUsageFirstKeyword, "          mediatype : %s\n"},
    {Message::FormatUsageKeyword, "                      %s\n"},
    {Message::FormatHelpOutputOption, "     -o FILE : NEW.D88 ではなく FILE に書き出す (MediaType の前に指定)\n"},
    {Message::UnknownMediaType, "正しいフォーマット種類を指定してください.\n"},
    {Message::GeometryArgumentsMissing, "トラック数/セクタ数/セクタサイズも指定してください.\n"},
    {Message::TooManyTracks, "トラック数は164以下で指定してください.\n"},
    {Message::NegativeTracks, "トラック数は0以上で指定してください.\n"},
    {Message::NegativeSectors, "セクタ数は0以上で指定してください.\n"},
    {Message::TooManySectors, "セクタ数は65535以下で指定してください.\n"},
    {Message::SizeCodeOutOfRange, "セクタサイズ(N)は0から8で指定してください.\n"},
    {Message::TooManySingleSidedTracks, "片面のトラック数は82以下で指定してください.\n"},
    {Message::ImageTooLarge, "イメージサイズが大きすぎます.\n"},
    {Message::OutOfMemory, "メモリを確保できません.\n"},
    {Message::CannotOpenOutput, "ファイルをオープンできません.\n"},
    {Message::OutputWriteFailed, "ファイルの書き込みに失敗しました.\n"},
    {Message::FormatResult, "%s : [%s] %d tracks %d sectors (N=%d)\n"},

    {Message::UsageTitle, "Usage:\n"},
    {Message::PasteUsage, "Usage: imgpoke (-s) [d88file] [targetfile] [diskno] [track] [Sector]\n"},
    {Message::SingleSidedOptionUsage, "     -s : 片面モード\n"},
    {Message::CannotOpenImage, "D88ファイルをオープンできません.\n"},
    {Message::NoSuchDisk, "指定のディスクがありません.\n"},
    {Message::TrackOutOfRange, "トラックの指定が範囲外です.\n"},
    {Message::SingleSidedBanner, "*** 片面モード ***\n"},
    {Message::TrackNotFormatted, "指定のトラックはフォーマットされていません.\n"},
    {Message::SectorNotFound, "指定されたセクタが見つかりません.\n"},
    {Message::CannotOpenSource, "書き込み対象ファイルをオープンできません.\n"},
    {Message::SourceReadFailed, "書き込み対象ファイルの読み込みに失敗しました. \n"},
    {Message::SourceTooLarge, "書き込み対象ファイルが大きすぎます.(最大サイズ: %d byte)\n"},
    {Message::ImageWriteShort, "D88イメージへの書き込みに失敗しました.(書き込んだサイズ: %d byte)\n"},
    {Message::ImageCloseFailed, "D88ファイルへの書き込みを完了できませんでした.\n"},
    {Message::PasteResult, "diskno:%2d track:%2d sector:%2d から %dbyte 書き込みました.\n"},

    {Message::PeekUsageDiskList, "Usage: imgpeek [d88file]\n"},
    {Message::PeekUsageTrackList, "Usage: imgpeek [d88file] [diskno]\n"},
    {Message::PeekUsageRead, "Usage: imgpeek (-s) [d88file] [diskno] [track] [Sector] [length] [outfile]\n"},
    {Message::PeekUsageSummary, "Usage: imgpeek --summary [d88file]\n"},
    {Message::PeekJsonOptionUsage, " --json : 一覧を JSON で書き出す\n"},
    {Message::NegativeLength, "読み込むサイズは0以上で指定してください.\n"},
    {Message::LengthBeyondDisk, "読み込むサイズがディスクのサイズを超えています.(ディスクサイズ: %d byte)\n", pluralBy(0)},
    {Message::OutputIsImage, "出力ファイルにD88ファイル自身は指定できません.\n"},
    {Message::NamedOutputCannotOpen, "%s : 出力ファイルをオープンできません.%s\n"},
    {Message::NamedOutputWriteFailed, "%s : 出力ファイルへの書き込みに失敗しました.%s\n"},
    {Message::ImageReadShort, "D88イメージからの読み込みに失敗しました.(読み込んだサイズ: %d byte)\n", pluralBy(0)},
    {Message::PeekResult, "diskno:%2d track:%2d sector:%2d から %dbyte 読み込みました.\n", pluralBy(3)},
    {Message::SoundDiskCount, "D88ディスクとして正しいヘッダ: %d / %d 枚\n"},

    {Message::ImageReadFailed, "D88ファイルの読み込みに失敗しました.\n"},
    {Message::StandardOutputWriteFailed, "標準出力への書き込みに失敗しました.\n"},
    {Message::NamedImageCannotOpen, "%s : D88ファイルをオープンできません.%s\n"},
    {Message::NamedImageReadFailed, "%s : D88ファイルの読み込みに失敗しました.%s\n"},
    {Message::NamedImageEditFailed, "%s : D88ファイルへの書き込みを完了できませんでした.%s\n"},
    {Message::OutputNotRestored, "%s : 元に戻せませんでした. 新しい内容のままです.(元のファイル: %s)\n"},
    {Message::OutputNotRemoved, "%s : 元に戻せませんでした. 新しく作ったファイルが残っています.\n"},

    {Message::DiskUsageExtract, "Usage: imgdisk extract [d88file] [diskno] [outfile]\n"},
    {Message::DiskUsageSplit, "Usage: imgdisk split [d88file] (prefix)\n"},
    {Message::DiskUsageJoin, "Usage: imgdisk join [outfile] [d88file]...\n"},
    {Message::DiskUsageRemove, "Usage: imgdisk remove [d88file] [diskno]\n"},
    {Message::DiskUsageMove, "Usage: imgdisk move [d88file] [diskno] [newno]\n"},
    {Message::DiskUsageName, "Usage: imgdisk name [d88file] [diskno] [name]\n"},
    {Message::DiskUsageProtect, "Usage: imgdisk protect [d88file] [diskno] [on|off]\n"},
    {Message::DiskUsageMedia, "Usage: imgdisk media [d88file] [diskno] [2d|2dd|2hd]\n"},
    {Message::InputPathPrefix, "%s : "},
    {Message::ImageHasNoDisks, "D88ファイルにディスクがありません.\n"},
    {Message::DiskSizeBelowHeader, "ディスク %d のサイズが688バイト未満です.\n"},
    {Message::DiskPastEndOfFile, "ディスク %d がファイルの終わりを越えています.\n"},
    {Message::DiskTrackInsideHeader, "ディスク %d のトラック表がヘッダの中を指しています.\n"},
    {Message::MoveTargetOutOfRange, "移動先の番号が範囲外です.\n"},
    {Message::ResultTooManyDisks, "ディスクは64枚までです.(結果: %d 枚)\n", pluralBy(0)},
    {Message::ResultTooLarge, "結果のファイルが大きすぎます.(最大サイズ: %d byte)\n", pluralBy(0)},
    {Message::NameTooLong, "名前はShift_JISで16バイト以内で指定してください.(%d byte)\n", pluralBy(0)},
    {Message::NameNotShiftJis, "名前にShift_JISで表せない文字があります.\n"},
    {Message::ProtectSettingUnknown, "on か off を指定してください.\n"},
    {Message::MediaKeywordUnknown, "メディア種別は 2d, 2dd, 2hd のいずれかで指定してください.\n"},
    {Message::ExtractResult, "ディスク %d を書き出しました.(%d byte)\n", pluralBy(1)},
    {Message::SplitResult, "%d 枚のディスクを書き出しました.\n", pluralBy(0)},
    // The byte count of a join is never 1 (a disk is at least 688 bytes).
    {Message::JoinResult, "%d 枚のディスクをつなぎました.(%d byte)\n", pluralBy(0)},
    {Message::RemoveResult, "ディスク %d を削除しました.(残り: %d 枚)\n", pluralBy(1)},
    {Message::MoveResult, "ディスク %d を %d 番に移動しました.\n"},
    {Message::NameResult, "ディスク %d の名前を設定しました.\n"},
    {Message::ProtectResult, "ディスク %d のライトプロテクトを %s にしました.\n"},
    {Message::MediaResult, "ディスク %d のメディア種別を %s にしました.\n"},

    {Message::ConvUsage,
     "Usage: imgconv [options] INPUT OUTPUT\n"
     "  --from FORMAT : 入力の形式 (%s. 省略時は INPUT の拡張子から)\n"
     "  --to FORMAT   : 出力の形式 (%s. 省略時は OUTPUT の拡張子から)\n"
     "  --disk N      : D88 入力のディスク番号 (省略時は 0)\n"
     "  --media TYPE  : raw 入力の形状 (セクタのある imgmint の種類, または 2d/2dd/2hd/1d/1dd,セクタ数,N[,トラック数])\n"
     "  --rpm RPM     : HFE 出力の回転数 (300 か 360. 省略時は媒体から)\n"
     "  -n            : OUTPUT が既にあれば置き換えない\n"
     "  -h, --help    : この説明を表示する\n"
     "  --version     : バージョンを表示する\n"
     "  OUTPUT が - のときは標準出力に書き込みます.\n"},
    {Message::ConvUnknownOption, "不明なオプションです: %s\n"},
    {Message::ConvOptionNeedsValue, "オプション %s には値を指定してください.\n"},
    {Message::ConvUnknownFormat, "形式 %s は扱えません.(%s のどれかを指定してください)\n"},
    {Message::BadDiskNumber, "ディスク番号 %s が正しくありません.\n"},
    {Message::ConvDiskNeedsD88, "--disk は D88 の入力にだけ指定できます.\n"},
    {Message::ConvMediaNeedsRaw, "--media は raw の入力にだけ指定できます.\n"},
    {Message::ConvOutputExists, "出力ファイル %s は既にあります.\n"},
    {Message::ConvCannotOpenInput, "入力ファイル %s をオープンできません.%s\n"},
    {Message::ConvInputReadFailed, "入力ファイル %s の読み込みに失敗しました.%s\n"},
    {Message::ConvCannotCreateOutput, "出力ファイル %s を作成できません.%s\n"},
    {Message::ConvOutputWriteFailed, "出力ファイル %s への書き込みに失敗しました.%s\n"},
    {Message::ConvTrackEntryOutside, "トラック %d: トラックテーブルの値 %d がディスクのデータ領域の外を指しています.\n"},
    {Message::ConvRecordOutside, "トラック %d: レコードがディスクかファイルの終わりを越えています.\n"},
    {Message::ConvTracksOverlap, "トラック %d: レコードがトラック %d のレコードと重なっています.\n"},
    {Message::ConvZeroSectorCount, "トラック %d: 最初のレコードのセクタ数が0です.\n"},
    {Message::ConvSectorCountsDisagree, "トラック %d: レコードのセクタ数 %d が最初のレコードの %d と違います.\n"},
    {Message::ConvMediaInvalid, "媒体の指定 %s は使えません.(セクタのある imgmint の種類か, 2d/2dd/2hd/1d/1dd,セクタ数,N[,トラック数])\n"},
    {Message::ConvSizeAmbiguous, "入力のサイズ %d byte に合う形状が複数あります: %s. --media で指定してください.\n",
     pluralBy(0)},
    {Message::ConvSizeUnknown, "入力のサイズ %d byte に合う形状がありません.(扱えるサイズ: %s)\n", pluralBy(0)},
    // A geometry with sectors holds 128 bytes or more: only the input's size can be 1.
    {Message::ConvSizeMismatch, "%s の形状は %d byte ですが, 入力は %d byte です.\n", pluralBy(2)},
    {Message::ConvTooManyGridSectors, "1トラックのセクタ数 %d が多すぎます.(セクタ番号は1バイトなので %d まで)\n",
     pluralBy(0)},
    {Message::ConvFdiHeaderShort, "FDIヘッダが短すぎます.(%d byte)\n", pluralBy(0)},
    // The header size and the file size are at least the header's fields.
    {Message::ConvFdiSizesDisagree, "FDIヘッダのヘッダサイズ %d byte とデータサイズ %d byte の和がファイルサイズ %d byte と違います.\n", pluralBy(1)},
    {Message::ConvFdiGeometryInvalid, "FDIヘッダの形状は扱えません.(セクタ長 %d, セクタ数 %d, ヘッド数 %d, シリンダ数 %d)\n"},
    {Message::ConvFdiGeometryDisagrees, "FDIヘッダの形状のデータは %d byte ですが, データサイズは %d byte です.\n", pluralBy(1)},
    {Message::ConvFdiUnknownType, "FDIヘッダのFDDタイプ 0x%02X は不明です.\n"},
    {Message::ConvNoTracks, "変換するトラックがありません.\n"},
    {Message::ConvTrackMissing, "トラック %d がありません(後のトラックはあります).\n"},
    {Message::ConvSectorNumberTwice, "トラック %d: セクタ番号 %d が2つあります.\n"},
    {Message::ConvSectorNumbersNotRun, "トラック %d: セクタ番号が連続していません.(%d から %d に %d 個)\n", pluralBy(3)},
    {Message::ConvSectorCountDiffers, "トラック %d: セクタ数 %d が最初のトラックの %d と違います.\n", pluralBy(1)},
    {Message::ConvFirstSectorNotOne, "トラック %d: 最初のセクタ番号が %d です.(セクタ番号のない形式に書けるのは1から始まるトラックだけです)\n"},
    {Message::ConvDataLengthNotSizeCode, "トラック %d: セクタ %d のデータ長 %d byte が N=%d の長さと違います.\n", pluralBy(2)},
    // Both lengths have passed the check above: 128 bytes or more.
    {Message::ConvSectorLengthDiffers, "トラック %d: セクタ %d の長さ %d byte がほかのセクタの %d byte と違います.\n", pluralBy(2)},
    {Message::ConvDensityNotDouble, "トラック %d: セクタ %d の密度 0x%02X は倍密度ではありません.\n"},
    {Message::ConvDeletedMark, "トラック %d: セクタ %d に削除データマークがあります.\n"},
    {Message::ConvErrorStatus, "トラック %d: セクタ %d にエラー状態 0x%02X があります.\n"},
    {Message::ConvIdentityNotTrack, "トラック %d: セクタ %d の C=%d H=%d がトラックと合いません.\n"},
    {Message::ConvFdiFirstTrackDiffers, "FDIにはセクタ長の違う最初のトラック(単密度 128 byte)を入れられません.\n"},
    {Message::ConvFdiHalfCylinder, "FDIには片面だけのシリンダを入れられません.(トラック %d)\n"},
    {Message::ConvFdiNoDriveType, "媒体コード 0x%02X に合うFDIのFDDタイプがありません.\n"},
    {Message::ConvD88TrackTooLarge, "トラック %d: D88のレコードに入りません.(セクタ数 %d, データ長 %d byte)\n", pluralBy(2)},
    {Message::ConvResult, "%s (%s) を %s (%s) に変換しました.(%d byte)\n", pluralBy(4)},
    // imgconv: the emulator containers.
    {Message::ConvFormatNotWritable, "形式 %s には書き込めません.(%s のどれかを指定してください)\n"},
    // Every container's header is tens of bytes or more: only the file's size can be 1.
    {Message::ConvContainerHeaderShort, "%s: ファイル(%d byte)がヘッダ(%d byte)より短いです.\n", pluralBy(1)},
    {Message::ConvContainerNoSignature, "%s の識別文字列がありません.\n"},
    {Message::ConvContainerUnknownMedia, "%s: 媒体の種類 0x%02X は扱えません.\n"},
    {Message::ConvContainerDataShort, "%s: ヘッダの示すデータには %d byte 以上要りますが, ファイルのデータは %d byte です.\n", pluralBy(1)},
    {Message::ConvContainerDataLeftOver, "%s: ヘッダの示すデータは %d byte ですが, ファイルのデータは %d byte あります.\n", pluralBy(1)},
    {Message::ConvContainerTrackOutsideMedia, "トラック %d: 媒体のトラック数 %d を越えるトラックが記録されています.\n", pluralBy(1)},
    {Message::ConvContainerSizeCodeTooLarge, "トラック %d: セクタ %d の N=%d はD88に入りません.(N は %d まで)\n"},
    {Message::ConvNfdHeaderSizeInvalid, "NFDのヘッダサイズ %d byte が正しくありません.(%d byte からファイルサイズ %d byte まで)\n", pluralBy(0)},
    {Message::ConvNfdTrackBlockOutside, "トラック %d: NFDのトラック情報の位置 0x%X がヘッダ(%d byte)の外です.\n", pluralBy(2)},
    {Message::ConvFddDataOutside, "トラック %d: セクタ %d のデータ位置 0x%X がファイル(%d byte)のデータ領域の外です.\n", pluralBy(3)},
    {Message::ConvDimDataNotWholeTracks, "DIMのデータ %d byte がトラックの長さ %d byte の整数倍ではありません.\n", pluralBy(0)},
    // imgfile
    {Message::FileUsageLs, "Usage: imgfile ls [-l] [-a] [-d N] IMAGE [NAME...]\n"},
    {Message::FileUsageGet, "Usage: imgfile get [--raw|--list [--force]] [-d N] IMAGE NAME [HOSTFILE|-]\n"},
    {Message::FileUsagePut, "Usage: imgfile put [--text|--ascii|--basic|--bin [--load ADDR]] [-f] [-d N] IMAGE HOSTFILE [NAME]\n"},
    {Message::FileUsageRm, "Usage: imgfile rm [-d N] IMAGE NAME...\n"},
    {Message::FileUsageMv, "Usage: imgfile mv [-d N] IMAGE OLD NEW\n"},
    {Message::FileUsageAttr, "Usage: imgfile attr [-d N] IMAGE [+|-][w|p|v]... [NAME...]\n"},
    {Message::FileUsageMkfs, "Usage: imgfile mkfs [-f] [-d N] IMAGE\n"},
    {Message::FileUsageInfo, "Usage: imgfile info [-d N] IMAGE\n"},
    {Message::FileUsageCheck, "Usage: imgfile check [-d N] IMAGE\n"},
    {Message::FileNoFileSystem, "ディスク %d にディスクBASICのファイルシステムがありません.\n"},
    {Message::FileNoLayout, "ディスク %d の形状に合うファイルシステムの配置がありません.\n"},
    {Message::FileNotFound, "%s : ファイルがありません.\n"},
    {Message::FileImageNotRegular, "%s : D88ファイルが通常のファイルではありません.\n"},
    {Message::FileFatCopyDiffers, "FATの写し %d が写し 1 と違います.(クラスタ %d から)\n"},
    {Message::FileSystemSectorMissing, "システムトラックのセクタ C%d H%d R%d がありません.\n"},
    {Message::FileSystemSectorOtherSize, "システムトラックのセクタ C%d H%d R%d が256バイトではありません.\n"},
    {Message::FileFirstClusterOutOfRange, "%s : 最初のクラスタ %d が範囲外です.\n"},
    {Message::FileFirstClusterFree, "%s : 最初のクラスタ %d が使われていません.(FAT 0x%02X)\n"},
    {Message::FileLinkOutOfRange, "%s : クラスタ %d の値 0x%02X が範囲外です.\n"},
    {Message::FileChainUnterminated, "%s : チェーンが使われていないクラスタ %d に入ります.(FAT 0x%02X)\n"},
    {Message::FileChainLoop, "%s : クラスタ %d からクラスタ %d に戻り, チェーンがループしています.\n"},
    {Message::FileCrossLink, "%s : クラスタ %d を %s と共有しています.\n"},
    {Message::FileSectorMissing, "%s : セクタ C%d H%d R%d がありません.\n"},
    {Message::FileSectorOtherSize, "%s : セクタ C%d H%d R%d が256バイトではありません.\n"},
    {Message::FileLostCluster, "クラスタ %d はどのファイルにも属していません.(FAT 0x%02X)\n"},
    {Message::FileCheckClean, "問題はありません.(ファイル %d 個)\n", pluralBy(0)},
    {Message::FileListSummary, "ファイル %d 個, 空きクラスタ %d 個, 空き %d byte\n"},
    {Message::FileNotHostName, "%s : ホストのファイル名にできない名前です. HOSTFILE を指定してください.\n"},
    {Message::FileGetResult, "%s を %s に書き出しました.(%d byte)\n", pluralBy(2)},
    {Message::FileHostCannotOpen, "%s : ファイルをオープンできません.%s\n"},
    {Message::FileHostReadFailed, "%s : ファイルの読み込みに失敗しました.%s\n"},
    {Message::FileHostTooLarge, "%s : ファイルが大きすぎます.(最大サイズ: %d byte)\n", pluralBy(1)},
    {Message::FileNameInvalid, "%s : ディスクのファイル名にできません.(名前6文字と拡張子3文字まで. 制御文字と : は使えません)\n"},
    {Message::FileNameNotJis, "%s : ディスクのファイル名に使えない文字 %s があります.\n"},
    {Message::FileTextNotJis, "%s : %d 行目の文字 %s は JIS X 0201 にありません.\n"},
    {Message::FileNotTokenized, "%s : トークン化された BASIC のプログラムではありません.\n"},
    {Message::FileLoadAddressInvalid, "ロードアドレス %s が正しくありません.(0 から 0xFFFF)\n"},
    {Message::FileLoadEndBeyond, "%s : ロードアドレス 0x%04X からの %d byte が 0xFFFF を越えます.\n"},
    {Message::FileExists, "%s : 同じ名前のファイルがあります.(置き換えるには -f)\n"},
    {Message::FileTargetExists, "%s : 同じ名前のファイルがあります.\n"},
    {Message::FileDiskFull, "ディスクの空きが足りません.(空きクラスタ %d 個, 必要 %d 個)\n"},
    {Message::FileDirectoryFull, "ディレクトリに空きがありません.\n"},
    {Message::FileSectorNotWritable, "書き込むセクタがディスクにありません.\n"},
    {Message::FilePutResult, "%s を %s として書き込みました.(%d byte)\n", pluralBy(2)},
    {Message::FileDiskWriteProtected, "ディスク %d はライトプロテクトされています.(imgdisk protect で解除できます)\n"},
    {Message::FileSystemWriteProtected, "ディスク %d はファイルシステムで書き込み禁止です.(imgfile attr IMAGE -w で解除できます)\n"},
    {Message::FileWriteProtected, "%s : 書き込み禁止のファイルです.(imgfile attr IMAGE -w NAME で解除できます)\n"},
    {Message::FileChangeBlocked, "ファイルシステムが壊れているので変更できません.(imgfile check で確かめてください)\n"},
    {Message::FileRemoveResult, "%s を削除しました.\n"},
    {Message::FileRenameResult, "%s を %s に変更しました.\n"},
    {Message::FileAttributeInvalid, "属性の指定 %s が正しくありません.([+|-][w|p|v])\n"},
    {Message::FileDiskAttributeInvalid, "ディスクの属性に指定できるのは w と v だけです.\n"},
    {Message::FileAttributeResult, "%s の属性を 0x%02X にしました.\n"},
    {Message::FileDiskAttributeResult, "ディスク %d の属性を 0x%02X にしました.\n"},
    {Message::FileMkfsHasFiles, "ディスク %d にはファイルがあります.(作り直すには -f)\n"},
    {Message::FileMkfsSectorMissing, "ディスク %d のシステムトラックに256バイトのセクタが揃っていません.\n"},
    {Message::FileMkfsResult, "ディスク %d に空のファイルシステム %s を書き込みました.(%d クラスタ)\n", pluralBy(2)},
    {Message::FileUsageList, "Usage: imgfile list [--force] HOSTFILE|-\n"},
    {Message::ListingEncrypted, "%s : 暗号化された(SAVE ,P)プログラムは表示できません.\n"},
    {Message::ListingFault, "%s : %d バイト目から BASIC のプログラムではありません(%s).\n"},
    {Message::ListingFaultAtLine, "%s : 行 %d (%d バイト目)から BASIC のプログラムではありません(%s).\n"},
    {Message::ListingNoBytes, "中身がありません"},
    {Message::ListingLinkNotForward, "リンクが先へ進みません"},
    {Message::ListingLinkDisagrees, "リンクが行の終わりと合いません"},
    {Message::ListingLineUnended, "行の終わりがありません"},
    {Message::ListingZeroLinkMissing, "終わりのリンクがありません"},
    {Message::ConvRpmInvalid, "--rpm には 300 か 360 を指定してください: %s\n"},
    {Message::ConvRpmNeedsHfe, "--rpm は HFE の出力にだけ指定できます.\n"},
    {Message::ConvHfeTrackTooLong, "トラック %d: 一周に入りません.(間隔を最小にしても %d byte 要りますが, 一周は %d byte です)\n"},
    {Message::ConvHfeGeometryInvalid, "HFE: シリンダ数 %d, 面数 %d はD88に入りません.(シリンダ数は 1 から 82, 面数は 1 か 2)\n"},
    {Message::ConvHfeTrackOutside, "トラック %d: HFEのトラックデータ(位置 %d, %d byte)がファイル(%d byte)の外にあります.\n"},
    {Message::ConvHfeTracksOverlap, "トラック %d: HFEのトラックデータが他のトラックのデータと重なっています.\n"},
    {Message::ConvHfeTrackNotIbm, "トラック %d: IBM形式(FM/MFM)のトラックではありません.\n"},
    {Message::FileUsageMkdir, "Usage: imgfile mkdir [-d N] IMAGE PATH...\n"},
    {Message::FileUsageRmdir, "Usage: imgfile rmdir [-d N] IMAGE PATH...\n"},
    {Message::FileUsageFatAttr, "Usage: imgfile attr [-d N] IMAGE [+|-][r|h|s|a]... PATH...   (MS-DOS)\n"},
    {Message::FatNoFileSystem, "ディスク %d にMS-DOSのファイルシステムがありません.\n"},
    {Message::FatNoPreset, "ディスク %d の形状はMS-DOSのどの形式にも合いません.\n"},
    {Message::FatBpbFromShape, "ブートセクタのBPBが使えないので, ディスクの形状とメディアバイト 0x%02X から %s の値を使っています.\n"},
    {Message::FatNotDirectory, "%s : ディレクトリではありません.\n"},
    {Message::FatIsDirectory, "%s : ディレクトリです.\n"},
    {Message::FatNameNotShort, "%s : 8.3形式の名前にできません.(名前8バイトと拡張子3バイトまで. 制御文字, 空白, 疑問符と \" * + , / : ; < = > [ \\ ] | は使えません)\n"},
    {Message::FatNameNotShiftJis, "%s : Shift_JIS にない文字があります.\n"},
    {Message::FatDirectoryNotEmpty, "%s : ディレクトリが空ではありません.\n"},
    {Message::FatMoveIntoItself, "%s : ディレクトリをその中には移せません.\n"},
    {Message::FatAttributeInvalid, "属性の指定 %s が正しくありません.([+|-][r|h|s|a])\n"},
    {Message::FatMkdirResult, "%s を作りました.\n"},
    {Message::FatSystemSectorMissing, "システム領域のセクタ C%d H%d R%d がありません.\n"},
    {Message::FatSystemSectorOtherSize, "システム領域のセクタ C%d H%d R%d の長さが違います.\n"},
    {Message::FatLinkOutOfRange, "%s : クラスタ %d の値 0x%03X が範囲外です.\n"},
    {Message::FatChainUnterminated, "%s : チェーンが使われていないクラスタ %d に入ります.(FAT 0x%03X)\n"},
    {Message::FatSizeBeyondChain, "%s : サイズ %d byte がチェーンの %d byte を越えています.\n"},
    {Message::FatChainBeyondSize, "%s : チェーンの %d byte がサイズ %d byte に比べて長すぎます.\n"},
    {Message::FatDirectoryLoop, "%s : ディレクトリのクラスタ %d は既に通ったディレクトリです.\n"},
    {Message::FatSectorOtherSize, "%s : セクタ C%d H%d R%d の長さが違います.\n"},
    {Message::FatLostCluster, "クラスタ %d はどのファイルにも属していません.(FAT 0x%03X)\n"},
};

// The table is indexed by the enumeration; this keeps the two in step.
constexpr bool matchesEnumeration() {
    // Walks the rows in order. A row whose id is not its index fails at once. For example, if an
    // entry for the enumerator with value 5 is inserted at row 4, row 4 holds id 5, so the check
    // returns false.
    for (std::size_t i = 0; i < std::size(kEntries); ++i) {
        if (static_cast<std::size_t>(kEntries[i].id) != i) {
            return false;
        }
    }
    // The loop alone would miss a table with entries missing at its end, since every row present
    // could still match. Comparing the size with Count catches that: 200 rows against a Count of
    // 201 fails.
    return std::size(kEntries) == static_cast<std::size_t>(Message::Count);
}
// A failure here stops the build, which makes the unchecked index in messageText valid for every
// enumerator but Count.
static_assert(matchesEnumeration(), "the message table must list every Message in declaration order");

using printf_conversions::Conversion;

// Every conversion in the table is one the formatter knows.
constexpr bool conversionsKnown() {
    // Checks every entry's conversions with forEachConversion. The lambda accepts any kind except
    // Invalid, and a false result from the walk fails the check. An entry with no conversions,
    // such as UsageTitle, passes.
    for (const Entry& entry : kEntries) {
        if (!printf_conversions::forEachConversion(entry.text, [](Conversion kind) { return kind != Conversion::Invalid; })) {
            return false;
        }
    }
    return true;
}
// Run at compile time over the table's own texts. The translations that translatedText picks at
// run time are not checked by it.
static_assert(conversionsKnown(), "a message uses a conversion other than %d, %X and %s");

// Every count a text names is one of its numbers.
constexpr bool countsAreNumbers() {
    // Only entries with a pluralBy mark are checked. The marked position must be a Number
    // conversion. In ConvSizeMismatch ("%s ... %d ... %d", pluralBy(2)) position 2 is the input's
    // size, a %d, so it passes. pluralBy(0) on that text would land on the %s and fail.
    for (const Entry& entry : kEntries) {
        if (entry.countArgument != kNoCount &&
            printf_conversions::conversionNumber(entry.text, entry.countArgument) != Conversion::Number) {
            return false;
        }
    }
    return true;
}
// Guarantees that translatedText can always read a number from the marked argument when choosing
// between singular and plural forms.
static_assert(countsAreNumbers(), "a message's count argument is not one of its numbers");

// One argument, held as what its conversion prints.
struct Argument {
    // kind says which of the two value fields matters. A Number argument holds number and an empty
    // text. A Text argument holds text and a number of 0.
    Conversion kind;
    long long number;
    // A view into the caller's value, not a copy. An Argument must therefore be used before that
    // value ends. formatMessage and printChosenMessage build theirs and use them inside the call
    // that receives the values.
    std::string_view text;
};

// The argument's kind comes from its C++ type through conversionFor, never from the text. It is
// the static_assert in formatMessage that makes the two agree.
template <typename T>
Argument argument(const T& value) {
    if constexpr (printf_conversions::conversionFor<T>() == Conversion::Number) {
        // Every number is widened to long long, so int, unsigned and byte-sized values all arrive
        // in one form.
        return {Conversion::Number, static_cast<long long>(value), {}};
    } else {
        // Any type not classed as a number must convert to std::string_view, such as const char*,
        // std::string or std::string_view, or the instantiation does not compile.
        return {Conversion::Text, 0, std::string_view(value)};
    }
}

// Formats the text with the arguments; a conversion without a fitting
// argument prints nothing. The text and the arguments are copied as bytes:
// no character set is converted here.
std::string format(const char* text, const Argument* arguments, std::size_t count);

// The message's text in the user's language, in the form its count asks
// for (UTF-8, with its conversions).
const char* translatedText(Message id, const Argument* arguments, std::size_t count);

// The message as the console shows it: the translated text converted to the
// console's character set, and the arguments inserted as the bytes they are.
// Every text argument is a path, something the user typed, an ASCII word or
// a reason from the system, all already in the locale's character set, so
// converting them as if they were UTF-8 would garble them.
std::string consoleLine(Message id, const Argument* arguments, std::size_t count);

// Writes a line made by consoleLine.
void writeLine(std::FILE* stream, const std::string& line);

}  // namespace message_table

// The UTF-8 text of a message as the table holds it (Japanese, the system's
// own), with its conversions; the catalog's translations are keyed by it.
constexpr const char* messageText(Message id) {
    // Indexing by the enumeration's value relies on the order check at matchesEnumeration. Being
    // constexpr lets the static_assert in formatMessage read the text at compile time.
    return message_table::kEntries[static_cast<std::size_t>(id)].text;
}

// The message as printMessage writes it (message_table::consoleLine).
template <Message id, typename... Args>
std::string formatMessage(const Args&... values) {
    // The check is made against the table's text, so a wrong number or kind of arguments is a
    // build error for each message and each call's argument types.
    static_assert(printf_conversions::argumentsFit<Args...>(messageText(id)),
                  "the arguments do not fit the message's conversions");
    // The trailing empty element keeps the array from having zero length when the message takes no
    // arguments, since a zero-length array is ill-formed. It is not counted: only sizeof...(Args)
    // is passed on.
    const message_table::Argument arguments[] = {message_table::argument(values)..., {}};
    // consoleLine picks the translation, converts only the text to the console's character set,
    // and inserts the arguments as their own bytes.
    return message_table::consoleLine(id, arguments, sizeof...(Args));
}

// Writes the message to the stream in the console's encoding.
template <Message id, typename... Args>
void printMessage(std::FILE* stream, const Args&... values) {
    // Formatting and writing are separate steps, so formatMessage can return the same line as a
    // string for callers that need it before writing.
    message_table::writeLine(stream, formatMessage<id>(values...));
}

// A message chosen at run time with arguments, for tables of messages whose
// texts take the same kinds of argument. The table's owner checks at compile
// time, with printf_conversions::fitsLeadingArguments, that every text's
// conversions take a leading part of those kinds; a conversion without an
// argument would print nothing.
template <typename... Args>
void printChosenMessage(std::FILE* stream, Message id, const Args&... values) {
    // The same trailing empty element as in formatMessage. Here there is no compile-time check
    // against the text because id is known only at run time; the fit rests on the table owner's
    // fitsLeadingArguments check.
    const message_table::Argument arguments[] = {message_table::argument(values)..., {}};
    // Passing sizeof...(Args) as the count lets a text with fewer conversions than arguments
    // ignore the extra ones. A text with more conversions prints nothing for the unmatched ones.
    message_table::writeLine(stream, message_table::consoleLine(id, arguments, sizeof...(Args)));
}

// A message chosen at run time, for the refusals that take no argument; a
// conversion in its text would print nothing.
inline void printMessage(std::FILE* stream, Message id) {
    // With a null array and a count of 0, every conversion in the chosen text finds no argument,
    // so only the fixed words are printed.
    message_table::writeLine(stream, message_table::consoleLine(id, nullptr, 0));
}
