#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "VeltranoBaseFramework/data/records/Number.h"
#include "platform/foundation/Value.h"

namespace vbase {

// A number of the map menu as the menu gives it: its decimal text, or a number that the
// application set. Every reader takes it through the readings below, which agree on a number
// and on its text, so the menu's text is kept as it came and archived unchanged.
class MenuNumber {
public:
    MenuNumber(std::string text) : value_(std::move(text)) {}
    MenuNumber(const char* text) : value_(std::string(text)) {}
    MenuNumber(Number number) : value_(number) {}

    // A text or a number; none for every other kind of value.
    static std::optional<MenuNumber> fromValue(const pf::Value& value);
    pf::Value toValue() const;

    // The longest decimal prefix after leading blanks, 0 when there is none.
    double doubleValue() const;
    float floatValue() const { return static_cast<float>(doubleValue()); }
    // The fraction cut off, held within the 32-bit range.
    std::int32_t intValue() const;
    // Text: after leading blanks, an optional sign and zeros, one of Y y T t or a digit 1–9.
    // Number: not zero.
    bool boolValue() const;

    bool operator==(const MenuNumber& other) const;

private:
    std::variant<std::string, Number> value_;
};

// The readings of a field that may be absent: 0 and NO.
std::int32_t intValue(const std::optional<MenuNumber>& number);
float floatValue(const std::optional<MenuNumber>& number);
bool boolValue(const std::optional<MenuNumber>& number);

}  // namespace vbase
