// The messages about a file that could not be opened, read or written: the
// path as the user typed it, the message, and the system's reason.
#pragma once

#include <cstdio>
#include <string>

#include "common/messages.h"
#include "common/replacement_file.h"

// The system's reason as the messages show it, after the text: "(No such
// file or directory)", "(/mnt/ro: Read-only file system)" where it concerns
// another path, or nothing where the system gave none.
std::string fileErrorReason(const FileError& error);

// "PATH : <message>(reason)" on standard error, for the messages that name
// a file this way (their text starts with the path and ends with the reason).
void printFileMessage(Message id, const char* path, const FileError& error);
