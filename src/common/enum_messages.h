// The one way a program turns a value of an enumeration (a refusal, an
// outcome) into what it tells the user: a table with one row a value,
// holding the value, its message and whatever else the program needs to
// print it.
//
// The rows list the values in declaration order, from the table's first
// value (a "None" or success value before it has no message) up to the one
// before Enum::Count. The table is built at compile time and checks that,
// so a value added without its row, or a row out of place, stops the build.
#pragma once

#include <cstddef>
#include <type_traits>

#include "common/messages.h"
#include "common/printf_conversions.h"

// The row of a table that needs nothing but the message.
template <typename Enum>
struct EnumMessage {
    Enum value;
    Message message;
};

namespace enum_messages {

// Not constexpr: a table whose rows reach it cannot be built at compile
// time, and the compiler's error names it.
void rowMissingOrOutOfPlace();

}  // namespace enum_messages

template <typename Enum, typename Row, std::size_t N>
class EnumMessages {
    static_assert(std::is_enum_v<Enum>);

public:
    // Every value from `first` to the one before Enum::Count, in order.
    consteval EnumMessages(Enum first, const Row (&rows)[N]) : first_(index(first)) {
        if (first_ + N != index(Enum::Count)) {
            enum_messages::rowMissingOrOutOfPlace();
        }
        for (std::size_t i = 0; i < N; ++i) {
            if (index(rows[i].value) != first_ + i) {
                enum_messages::rowMissingOrOutOfPlace();
            }
            rows_[i] = rows[i];
        }
    }

    // The value's row; null for a value before the table's first.
    constexpr const Row* find(Enum value) const {
        const std::size_t at = index(value);
        return at >= first_ && at - first_ < N ? &rows_[at - first_] : nullptr;
    }

    constexpr const Row* begin() const { return rows_; }
    constexpr const Row* end() const { return rows_ + N; }

    // Whether every row's message takes a leading part of these arguments,
    // of their kinds, for a table whose messages are all printed with them
    // (printChosenMessage).
    template <typename... Args>
    consteval bool messagesTake() const {
        for (const Row& row : rows_) {
            if (!printf_conversions::fitsLeadingArguments<Args...>(messageText(row.message))) {
                return false;
            }
        }
        return true;
    }

private:
    static constexpr std::size_t index(Enum value) { return static_cast<std::size_t>(value); }

    std::size_t first_;
    Row rows_[N]{};
};

// Builds a table from its first value and its rows; the row type is given,
// the rest is deduced: enumMessages<RefusalRow>(Problem::First, {{...}, ...}).
template <typename Row, typename Enum, std::size_t N>
consteval EnumMessages<Enum, Row, N> enumMessages(Enum first, const Row (&rows)[N]) {
    return EnumMessages<Enum, Row, N>(first, rows);
}

// The same for rows of a value and its message.
template <typename Enum, std::size_t N>
consteval EnumMessages<Enum, EnumMessage<Enum>, N> enumMessages(Enum first, const EnumMessage<Enum> (&rows)[N]) {
    return EnumMessages<Enum, EnumMessage<Enum>, N>(first, rows);
}
