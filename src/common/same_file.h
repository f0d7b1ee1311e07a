// Whether two paths name one file, by device and inode as stat gives them,
// so that links, "./" and other spellings of one file are seen through.
#pragma once

// True when both paths exist and are the same file; false when either
// cannot be looked at (a path that does not exist names no file yet).
bool sameFile(const char* first, const char* second);
