// The user's language: the locale from the environment, and the English
// catalog of the messages, found beside the program (the build tree's
// share/locale, or the installed one under the same prefix).
#pragma once

// Sets the locale from the environment and opens the message catalog. Every
// program calls it first.
void startLocale();

// The text in the user's language: the catalog's translation under a locale
// that has one (English), else the text itself.
const char* translated(const char* text);

// The same for a text that counts things: the catalog's singular or plural
// form for `count` under a locale whose catalog has them, else the text
// itself (Japanese has one form).
const char* translatedCount(const char* text, unsigned long long count);
