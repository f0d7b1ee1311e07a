/*
 * Reports a path present whenever lstat succeeds, dangling links included.
 */
#include "common/path_exists.h"

#include <sys/stat.h>

bool pathExists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}
