// Disk text (JIS X 0201) and the console's character sets, both ways.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "common/disk_text.h"

namespace {

// Runs the body under a locale, and puts the old one back.
class LocaleScope {
public:
    // The pointer setlocale returns may be overwritten by the next call, so the old name is copied
    // into a string before the locale is switched.
    explicit LocaleScope(const char* name) : old_(std::setlocale(LC_ALL, nullptr)) {
        available_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    // Restores the saved locale even when an assertion leaves the test early.
    ~LocaleScope() { std::setlocale(LC_ALL, old_.c_str()); }
    bool available() const { return available_; }

private:
    std::string old_;
    bool available_ = false;
};

const std::string kDiskKana = "\xB1\xB2\xDF";  // ｱｲﾟ

// The same disk bytes must come out in each console's encoding, and go back to the same disk
// bytes. A backslash and CR LF pass unchanged both ways.
TEST(DiskTextTest, KatakanaInEachConsoleCharacterSet) {
    struct Case {
        const char* locale;
        std::string kana;
    };
    const Case cases[] = {
        {"C.UTF-8", "\xEF\xBD\xB1\xEF\xBD\xB2\xEF\xBE\x9F"},
        {"ja_JP.SJIS", "\xB1\xB2\xDF"},
        {"ja_JP.EUC-JP", "\x8E\xB1\x8E\xB2\x8E\xDF"},
    };
    for (const Case& c : cases) {
        LocaleScope scope(c.locale);
        if (!scope.available()) {
            GTEST_SKIP() << c.locale << " is not installed";
        }
        EXPECT_EQ(diskTextToConsole("A" + kDiskKana + "\\"), "A" + c.kana + "\\") << c.locale;
        std::string disk;
        std::string refused;
        std::size_t offset = 0;
        ASSERT_TRUE(consoleTextToDisk("A" + c.kana + "\r\n", disk, refused, offset)) << c.locale;
        EXPECT_EQ(disk, "A" + kDiskKana + "\r\n") << c.locale;
    }
}

// Disk bytes with no console character (0x80–0x9F and 0xE0–0xFF here) are copied raw in text. In
// names they are written as \xNN, while the kana byte 0xB1 is still converted.
TEST(DiskTextTest, BytesWithoutACharacterPassThroughTextAndAreEscapedInNames) {
    LocaleScope scope("C.UTF-8");
    const std::string graphic = "\x80\x9F\xE0\xFF";
    EXPECT_EQ(diskTextToConsole(graphic), graphic);
    EXPECT_EQ(diskNameToConsole("A\x01" "B\xE0\xB1"), "A\\x01B\\xE0\xEF\xBD\xB1");
    EXPECT_FALSE(diskNameHasOnlyCharacters("A\x80"));
    // A backslash and a kana byte both count as characters. A byte such as 0x80 does not.
    EXPECT_TRUE(diskNameHasOnlyCharacters("A\\B\xB1"));
}

// When the console text holds something that cannot be stored on disk, conversion fails. It
// reports that character's bytes and its byte offset in the input, and reports an invalid byte the
// same way.
TEST(DiskTextTest, ACharacterJisX0201LacksIsRefusedAndNamed) {
    struct Case {
        const char* locale;
        std::string text;
        std::string refused;
        std::size_t offset;
    };
    const Case cases[] = {
        {"C.UTF-8", "ab\xE3\x81\x82" "c", "\xE3\x81\x82", 2},   // あ
        {"C.UTF-8", "\xC2\xA5", "\xC2\xA5", 0},                  // the yen sign
        {"C.UTF-8", "a\xFF", "\xFF", 1},                         // no UTF-8
        {"ja_JP.SJIS", "a\x82\xA0", "\x82\xA0", 1},             // あ
        {"ja_JP.EUC-JP", "a\xA4\xA2", "\xA4\xA2", 1},           // あ
    };
    for (const Case& c : cases) {
        LocaleScope scope(c.locale);
        if (!scope.available()) {
            continue;
        }
        std::string disk;
        std::string refused;
        // Starts at 99 so the test shows the offset is really set, even when it should be 0.
        std::size_t offset = 99;
        EXPECT_FALSE(consoleTextToDisk(c.text, disk, refused, offset)) << c.locale;
        EXPECT_EQ(refused, c.refused) << c.locale;
        EXPECT_EQ(offset, c.offset) << c.locale;
    }
}

}  // namespace
