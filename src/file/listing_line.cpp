/*
 * Formats listing lines with printf into strings and writes each to standard output with its
 * trailing blanks removed.
 */
#include "file/listing_line.h"

#include <cstdarg>
#include <cstdio>

std::string formatted(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list again;
    va_copy(again, arguments);
    // The measuring pass uses up `arguments`, so the copy serves the second pass. size()+1 makes
    // room for the terminator vsnprintf writes, and a negative length gives an empty string.
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0) {
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    return text;
}

void writeListLine(std::string line) {
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
}
