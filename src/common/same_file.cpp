/*
 * Compares the device and inode that stat reports for each path; stat follows links, so a link
 * matches its destination.
 */
#include "common/same_file.h"

#include <sys/stat.h>

bool sameFile(const char* first, const char* second) {
    struct stat firstStatus {};
    struct stat secondStatus {};
    return ::stat(first, &firstStatus) == 0 && ::stat(second, &secondStatus) == 0 &&
           firstStatus.st_dev == secondStatus.st_dev && firstStatus.st_ino == secondStatus.st_ino;
}
