// Whether a name is taken, for options that refuse to replace a file.
#pragma once

#include <string>

// Whether something exists at the path (a file, a directory, a dangling
// link: the link itself is looked at, not where it leads).
bool pathExists(const std::string& path);
