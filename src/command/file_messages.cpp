/*
 * Builds the system's reason from an errno value and prints file messages on standard error.
 */
#include "command/file_messages.h"

#include <cstring>

std::string fileErrorReason(const FileError& error) {
    // An error number of 0 means the system gave no reason.
    if (error.number == 0) {
        return {};
    }
    const std::string system = std::strerror(error.number);
    return "(" + (error.path.empty() ? system : error.path + ": " + system) + ")";
}


void printFileMessage(Message id, const char* path, const FileError& error) {
    printChosenMessage(stderr, id, path, fileErrorReason(error));
}
