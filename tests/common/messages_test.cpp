#include "common/messages.h"

#include <gtest/gtest.h>

#include "common/enum_messages.h"

#include <clocale>
#include <string>

namespace {

using printf_conversions::argumentsFit;
using printf_conversions::fitsLeadingArguments;

// The compile-time check refuses what printf would take silently.
static_assert(argumentsFit<int>("%2d"));
static_assert(argumentsFit<const char*, std::string, long>("%s [%-8s] %d"));
static_assert(argumentsFit<>("100%% done\n"));
static_assert(!argumentsFit<const char*>("%d"));
static_assert(!argumentsFit<int>("%s"));
static_assert(!argumentsFit<bool>("%d"));
static_assert(!argumentsFit<int, int>("%d"));
static_assert(!argumentsFit<>("%d"));
static_assert(argumentsFit<unsigned>("0x%02X"));
static_assert(!argumentsFit<unsigned>("%02x"));
static_assert(!argumentsFit<long long>("%lld"));
static_assert(fitsLeadingArguments<int, const char*>("%d only"));
static_assert(!fitsLeadingArguments<int>("%d %d"));
static_assert(!fitsLeadingArguments<const char*>("%d"));

std::string formatted(const char* text, const message_table::Argument* arguments, std::size_t count) {
    return message_table::format(text, arguments, count);
}

TEST(Messages, FormatsUpperCaseHexadecimalAsPrintfDoes) {
    const message_table::Argument arguments[] = {message_table::argument(0x1A), message_table::argument(0xB0)};
    char expected[64];
    std::snprintf(expected, sizeof expected, "0x%02X 0x%02X", 0x1A, 0xB0);
    EXPECT_EQ(formatted("0x%02X 0x%02X", arguments, 2), expected);
}

TEST(Messages, FormatsWidthsAlignmentAndZeroPaddingAsPrintfDoes) {
    const message_table::Argument arguments[] = {
        message_table::argument(7), message_table::argument(-3), message_table::argument("ab"),
        message_table::argument(-42), message_table::argument(123456)};
    char expected[128];
    std::snprintf(expected, sizeof expected, "[%2d][%2d][%-4s][%05d][%3d]%%", 7, -3, "ab", -42, 123456);
    EXPECT_EQ(formatted("[%2d][%2d][%-4s][%05d][%3d]%%", arguments, 5), expected);
}

TEST(Messages, AConversionWithoutAnArgumentPrintsNothing) {
    const message_table::Argument arguments[] = {message_table::argument(5)};
    EXPECT_EQ(formatted("%d and %d.", arguments, 1), "5 and .");
}

TEST(Messages, ResultLinesComeOutAsTheUserReadsThem) {
    EXPECT_EQ(formatMessage<Message::PasteResult>(0, 1, 16, 256),
              "diskno: 0 track: 1 sector:16 から 256byte 書き込みました.\n");
    EXPECT_EQ(formatMessage<Message::FormatResult>("NEW.D88", "2D", 80, 16, 1),
              "NEW.D88 : [2D] 80 tracks 16 sectors (N=1)\n");
}

// Under a Shift_JIS console the table's text is converted and the
// arguments are not: a file name typed in Shift_JIS keeps its bytes, and so
// does anything else given, whatever its bytes.
TEST(Messages, OnlyTheTablesTextIsConvertedForTheConsole) {
    if (std::setlocale(LC_ALL, "ja_JP.SJIS") == nullptr) {
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP() << "no ja_JP.SJIS locale on this machine (localedef -c -f SHIFT_JIS -i ja_JP ja_JP.SJIS)";
    }
    // "ディスク番号 " and " が正しくありません." in code page 932.
    const std::string before = "\x83\x66\x83\x42\x83\x58\x83\x4E\x94\xD4\x8D\x86 ";
    const std::string after = " \x82\xAA\x90\xB3\x82\xB5\x82\xAD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1.\n";
    for (const std::string argument : {"\x83\x51\x81\x5B\x83\x80", "\xE6\x97\xA5", "\xFF?x"}) {
        SCOPED_TRACE(argument);
        EXPECT_EQ(formatMessage<Message::BadDiskNumber>(argument.c_str()), before + argument + after);
    }
    std::setlocale(LC_ALL, "C");
}

// The system's own texts have one form whatever the count.
TEST(Messages, JapaneseTextsHaveOneFormForEveryCount) {
    for (const int count : {0, 1, 2, -1}) {
        EXPECT_EQ(formatMessage<Message::SplitResult>(count), std::to_string(count) + " 枚のディスクを書き出しました.\n");
    }
}

// A table covers the values from its first to the end; a value before its
// first (a None) has no row.
enum class Outcome { None, Refused, Failed, Count };

constexpr auto kOutcomeMessages = enumMessages(Outcome::Refused, {
    {Outcome::Refused, Message::NoSuchDisk},
    {Outcome::Failed, Message::DiskSizeBelowHeader},
});

// The arguments a table's messages are printed with are checked against
// every row.
static_assert(!kOutcomeMessages.messagesTake<>());
static_assert(kOutcomeMessages.messagesTake<int>());
static_assert(!kOutcomeMessages.messagesTake<const char*>());

TEST(EnumMessages, FindsEachValuesRowAndNoneForAValueBeforeTheFirst) {
    EXPECT_EQ(kOutcomeMessages.find(Outcome::None), nullptr);
    ASSERT_NE(kOutcomeMessages.find(Outcome::Refused), nullptr);
    EXPECT_EQ(kOutcomeMessages.find(Outcome::Refused)->message, Message::NoSuchDisk);
    ASSERT_NE(kOutcomeMessages.find(Outcome::Failed), nullptr);
    EXPECT_EQ(kOutcomeMessages.find(Outcome::Failed)->message, Message::DiskSizeBelowHeader);
    // A number outside the enumeration, such as one carried in a wider field.
    EXPECT_EQ(kOutcomeMessages.find(static_cast<Outcome>(7)), nullptr);
    EXPECT_EQ(kOutcomeMessages.end() - kOutcomeMessages.begin(), 2);
}

}  // namespace
