#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <variant>

#include "platform/foundation/Value.h"

namespace vbase {

// A boxed weather value: it keeps whether it came as an integer (codes, identifiers) or as a
// floating-point number (measurements), so dictionary and JSON forms write it back the same way,
// while readers take it as whichever type they need. Records answer `std::optional<Number>`:
// none is an empty box, which is not the same as the missing value −9999.
class Number {
public:
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    constexpr Number(T value) : value_(static_cast<std::int64_t>(value)) {}
    template <std::floating_point T>
    constexpr Number(T value) : value_(static_cast<double>(value)) {}

    // An integer or real value; none for any other kind of value.
    static std::optional<Number> fromValue(const pf::Value& value);
    pf::Value toValue() const;

    bool isInteger() const { return std::holds_alternative<std::int64_t>(value_); }
    double doubleValue() const;
    float floatValue() const { return static_cast<float>(doubleValue()); }
    // A real value loses its fraction (towards zero) and is held within the type's range.
    std::int64_t integerValue() const;
    int intValue() const;

    // Compares the numbers, not their kinds: 3 equals 3.0.
    bool operator==(const Number& other) const;

private:
    std::variant<std::int64_t, double> value_;
};

}  // namespace vbase
