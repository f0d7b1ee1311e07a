// Names and texts between the host (the console's character set, LF line
// ends) and the disk (JIS X 0201, CR LF line ends, 0x1A at the end).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A name as typed, in disk text; a name with a character JIS X 0201 lacks
// comes back as typed, which matches no stored name's characters.
std::string diskNameFromConsole(const char* typed);

// A name for a new entry, as typed: in disk text and fit for an entry
// (basicfs::checkName). False, with the refusal printed, when it is not.
bool newDiskName(const char* typed, std::string& name);

// The host file name a stored name gets by default: false when the name
// has a byte that is no character, holds '/', or is "." or "..".
bool defaultHostName(const std::string& diskName, std::string& hostName);

// The text of an ASCII file for the host: the bytes before the first 0x1A,
// CR LF as LF, in the console's character set.
std::string hostTextOf(const std::vector<std::uint8_t>& stored);

// A host text file as an ASCII file stores it: LF as CR LF, in JIS X 0201,
// with 0x1A at the end. False, with the character named, when one has no
// JIS X 0201 form.
bool storedTextOf(const char* hostPath, const std::vector<std::uint8_t>& host, std::vector<std::uint8_t>& stored);
