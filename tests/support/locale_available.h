// Whether the machine has a locale installed, for tests that need one and
// are skipped without it. The process is left in the "C" locale.
#pragma once

#include <clocale>

inline bool haveLocale(const char* name) {
    const bool available = std::setlocale(LC_ALL, name) != nullptr;
    std::setlocale(LC_ALL, "C");
    return available;
}
