// The English catalog against the message table: it translates every
// message and holds nothing the programs no longer print; and under an
// English locale every message comes out in English.
#include "common/translation.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/messages.h"

namespace {

// Undoes the escapes a PO string may hold.
std::string unescaped(const std::string& quoted) {
    std::string text;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        if (quoted[i] == '\\' && i + 1 < quoted.size()) {
            const char next = quoted[++i];
            text += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            text += quoted[i];
        }
    }
    return text;
}

// One entry of the catalog: its plural id, if any, and its translations
// (one, or msgstr[0], msgstr[1], ... for an entry with a plural).
struct CatalogEntry {
    std::string pluralId;
    std::vector<std::string> forms;
};

// msgid -> entry; a string may go on over several lines, each quoted.
std::map<std::string, CatalogEntry> catalogEntries() {
    std::ifstream po(IMGTOOLS_ENGLISH_CATALOG);
    std::map<std::string, CatalogEntry> entries;
    std::string line;
    std::string id;
    CatalogEntry entry;
    std::string* reading = nullptr;
    const auto finish = [&] {
        if (!entry.forms.empty() && !id.empty()) {
            entries[id] = entry;
        }
        entry = CatalogEntry{};
    };
    while (std::getline(po, line)) {
        const auto open = line.find('"');
        const auto close = line.rfind('"');
        if (open == std::string::npos || close <= open) {
            continue;
        }
        const std::string value = unescaped(line.substr(open + 1, close - open - 1));
        if (line.rfind("msgid_plural ", 0) == 0) {
            entry.pluralId = value;
            reading = &entry.pluralId;
        } else if (line.rfind("msgid ", 0) == 0) {
            finish();
            id = value;
            reading = &id;
        } else if (line.rfind("msgstr", 0) == 0) {
            entry.forms.push_back(value);
            reading = &entry.forms.back();
        } else if (line[0] == '"' && reading != nullptr) {
            *reading += value;
        }
    }
    finish();
    return entries;
}

bool countsThings(Message id) {
    return message_table::kEntries[static_cast<std::size_t>(id)].countArgument != message_table::kNoCount;
}

bool isAscii(const std::string& text) {
    for (const unsigned char c : text) {
        if (c >= 0x80) {
            return false;
        }
    }
    return true;
}

TEST(EnglishCatalog, TranslatesEveryMessageAndNothingElse) {
    const std::map<std::string, CatalogEntry> entries = catalogEntries();
    ASSERT_FALSE(entries.empty()) << IMGTOOLS_ENGLISH_CATALOG;
    std::set<std::string> table;
    for (int id = 0; id < static_cast<int>(Message::Count); ++id) {
        const std::string text = messageText(static_cast<Message>(id));
        table.insert(text);
        const auto entry = entries.find(text);
        ASSERT_NE(entry, entries.end()) << "not in the catalog: " << text;
        for (const std::string& form : entry->second.forms) {
            EXPECT_FALSE(form.empty()) << text;
            EXPECT_TRUE(isAscii(form)) << "not English: " << form;
        }
        // A text that counts things has English's two forms; Japanese has
        // one, so the plural id is the text itself.
        if (countsThings(static_cast<Message>(id))) {
            EXPECT_EQ(entry->second.pluralId, text);
            ASSERT_EQ(entry->second.forms.size(), 2u) << text;
            EXPECT_NE(entry->second.forms[0], entry->second.forms[1]) << text;
        } else {
            EXPECT_EQ(entry->second.pluralId, "") << "a plural for a text that counts nothing: " << text;
            EXPECT_EQ(entry->second.forms.size(), 1u) << text;
        }
    }
    for (const auto& [id, translation] : entries) {
        EXPECT_EQ(table.count(id), 1u) << "no program prints: " << id;
    }
}

// The catalog compiled into the build tree is found beside the test's own
// directory, as the programs find theirs.
TEST(EnglishCatalog, EveryMessageIsEnglishUnderAnEnglishLocale) {
    if (std::setlocale(LC_ALL, "en_US.UTF-8") == nullptr) {
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP() << "no en_US.UTF-8 locale (localedef -i en_US -f UTF-8 en_US.UTF-8)";
    }
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    startLocale();
    for (int id = 0; id < static_cast<int>(Message::Count); ++id) {
        const char* text = messageText(static_cast<Message>(id));
        EXPECT_TRUE(isAscii(translated(text))) << text;
        if (countsThings(static_cast<Message>(id))) {
            EXPECT_TRUE(isAscii(translatedCount(text, 1))) << text;
            EXPECT_TRUE(isAscii(translatedCount(text, 2))) << text;
            EXPECT_STRNE(translatedCount(text, 1), translatedCount(text, 2)) << text;
        }
    }
    // The count chooses the form: one thing is singular, any other number plural.
    for (const int count : {0, 1, 2, 64}) {
        const std::string noun = count == 1 ? " disk" : " disks";
        EXPECT_EQ(formatMessage<Message::SplitResult>(count), "Wrote " + std::to_string(count) + noun + ".\n");
    }
    EXPECT_EQ(formatMessage<Message::RemoveResult>(1, 1), "Removed disk 1 (1 disk left).\n");
    EXPECT_EQ(formatMessage<Message::RemoveResult>(1, 0), "Removed disk 1 (0 disks left).\n");
    ::setenv("LC_ALL", "C.UTF-8", 1);
    startLocale();
    for (int id = 0; id < static_cast<int>(Message::Count); ++id) {
        const char* text = messageText(static_cast<Message>(id));
        EXPECT_STREQ(translated(text), text) << "C.UTF-8 prints the table's own text";
        EXPECT_STREQ(translatedCount(text, 1), text);
        EXPECT_STREQ(translatedCount(text, 2), text);
    }
    ::unsetenv("LC_ALL");
    std::setlocale(LC_ALL, "C");
}

}  // namespace
