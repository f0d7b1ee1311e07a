// Checks, at compile time, that the arguments given for a printf text fit
// its conversions: one for one and kind for kind (a number for %d and %X,
// a text for %s); any other conversion fits nothing.
#pragma once

#include <concepts>
#include <cstddef>
#include <string_view>
#include <type_traits>

namespace printf_conversions {

// The kinds of value a conversion takes.
enum class Conversion { Number, Text, Invalid };

// The conversions of a printf text in order: '%', flags, a width, then d, X
// (a number in upper-case hexadecimal) or s; "%%" is a plain percent sign
// and takes nothing.
constexpr Conversion conversionAt(std::string_view text, std::size_t& at) {
    ++at;  // past '%'
    while (at < text.size() && (text[at] == '-' || text[at] == '0' || text[at] == ' ' || text[at] == '+')) {
        ++at;
    }
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        ++at;
    }
    if (at >= text.size()) {
        return Conversion::Invalid;
    }
    const char letter = text[at++];
    return letter == 'd' || letter == 'X' ? Conversion::Number : letter == 's' ? Conversion::Text : Conversion::Invalid;
}

template <typename T>
constexpr Conversion conversionFor() {
    using Plain = std::remove_cvref_t<T>;
    if constexpr (std::same_as<Plain, bool> || std::same_as<Plain, char>) {
        return Conversion::Invalid;
    } else if constexpr (std::integral<Plain>) {
        return Conversion::Number;
    } else if constexpr (std::convertible_to<T, std::string_view>) {
        return Conversion::Text;
    } else {
        return Conversion::Invalid;
    }
}

// Hands the kind of each of the text's conversions, in order, to `visit`,
// which returns false to stop; false when it stopped.
template <typename Visit>
constexpr bool forEachConversion(std::string_view text, Visit visit) {
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] != '%') {
            ++at;
        } else if (at + 1 < text.size() && text[at + 1] == '%') {
            at += 2;
        } else if (!visit(conversionAt(text, at))) {
            return false;
        }
    }
    return true;
}

// How many of the given arguments the text's conversions take, in order and
// each of the kind given at its place; -1 when they do not fit (a
// conversion of another kind, or more conversions than arguments).
template <typename... Args>
constexpr int argumentsTaken(std::string_view text) {
    constexpr Conversion given[] = {conversionFor<Args>()..., Conversion::Invalid};
    std::size_t used = 0;
    const bool fits = forEachConversion(text, [&](Conversion wanted) {
        if (wanted == Conversion::Invalid || used == sizeof...(Args) || given[used] != wanted) {
            return false;
        }
        ++used;
        return true;
    });
    return fits ? static_cast<int>(used) : -1;
}

// Whether the text takes exactly these arguments.
template <typename... Args>
constexpr bool argumentsFit(std::string_view text) {
    return argumentsTaken<Args...>(text) == static_cast<int>(sizeof...(Args));
}

// Whether the text takes a leading part of these arguments (a table of
// messages chosen at run time passes them all).
template <typename... Args>
constexpr bool fitsLeadingArguments(std::string_view text) {
    return argumentsTaken<Args...>(text) >= 0;
}

// The kind of the text's conversion number `wanted` (from 0); Invalid when
// it has fewer.
constexpr Conversion conversionNumber(std::string_view text, int wanted) {
    int seen = 0;
    Conversion found = Conversion::Invalid;
    forEachConversion(text, [&seen, &found, wanted](Conversion kind) {
        if (seen++ != wanted) {
            return true;
        }
        found = kind;
        return false;
    });
    return found;
}

}  // namespace printf_conversions
