// Text as the NEC disk-BASIC machines store it (8-bit JIS X 0201: ASCII at
// 0x20-0x7E, half-width katakana at 0xA1-0xDF) and the console's character
// set (console_text.h), both ways.
#pragma once

#include <string>
#include <string_view>

// Disk text for the console: ASCII and control bytes as they are, katakana
// in the console's character set, and every other byte passed through
// unchanged, so that nothing of a file is lost.
std::string diskTextToConsole(std::string_view disk);

// A name stored on a disk for the console: bytes 0x20-0x7E as ASCII (0x5C a
// backslash), katakana in the console's character set, and every other byte
// as \xNN, so that a name can never change the terminal or hide its bytes.
std::string diskNameToConsole(std::string_view disk);

// Whether diskNameToConsole shows every byte of the name as a character
// (no \xNN).
bool diskNameHasOnlyCharacters(std::string_view disk);

// Console text (the locale's character set) as disk text: ASCII and control
// bytes as they are, half-width katakana as 0xA1-0xDF. False when a
// character has no JIS X 0201 form or the text is not valid in the locale's
// character set: `refused` then holds that character's bytes as typed, and
// `offset` where it starts in `text`.
bool consoleTextToDisk(std::string_view text, std::string& disk, std::string& refused, std::size_t& offset);
