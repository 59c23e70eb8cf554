/*
 * Reads a menu value, kept either as text or as a `Number`, as a double, an integer or a boolean.
 * Text is stored as it came and parsed anew on each read, so `toValue` gives back the same text.
 * Numeric reads of text go through `readDecimal`, boolean ones through `readBool`, which has rules
 * of its own. No read fails: text without a leading number gives 0 or false.
 */
#include "VeltranoBaseFramework/maps/menu/MenuNumber.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace vbase {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view skipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    return text.substr(i);
}

// Returns `i` itself when no digit stands there, which callers use to detect an empty run.
std::size_t digitsFrom(std::string_view text, std::size_t i) {
    while (i < text.size() && isDigit(text[i])) ++i;
    return i;
}

// The length of the decimal number at the start of `text`: sign, digits with an optional
// fraction, and an exponent only when digits follow it.
std::size_t decimalPrefixLength(std::string_view text) {
    // "12.5e3x" gives 6, "-.5" gives 3, "5." gives 2 and "." gives 0.
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t intStart = i;
    i = digitsFrom(text, i);
    bool hasDigits = i > intStart;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fracEnd = digitsFrom(text, i + 1);
        hasDigits = hasDigits || fracEnd > i + 1;
        i = fracEnd;
    }
    if (!hasDigits) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        const std::size_t expEnd = digitsFrom(text, e);
        // Without exponent digits the "e" is left out: "1e+" has length 1.
        if (expEnd > e) i = expEnd;
    }
    return i;
}

double readDecimal(std::string_view text) {
    text = skipBlanks(text);
    const std::size_t length = decimalPrefixLength(text);
    if (length == 0) return 0.0;
    // from_chars takes no leading plus sign.
    const bool negative = text[0] == '-';
    // The sign is cut off here and a minus is put back at the end: " +3.5km" is read from "3.5".
    if (text[0] == '+' || negative) text = text.substr(1, length - 1);
    else text = text.substr(0, length);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large gives infinity, too small gives 0, as the reading of a text would.
        value = std::abs(value) >= 1.0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

bool readBool(std::string_view text) {
    text = skipBlanks(text);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && text[i] == '0') ++i;
    // Reached by empty or blank text, a lone sign and zeros alone.
    if (i == text.size()) return false;
    const char c = text[i];
    // The first character after sign and zeros decides: "007" and "yes" are true, "no" and "0.5"
    // are false.
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// Converting a double outside the integer range is undefined in C++, so the limits are tested
// first: 3e9 gives 2147483647. Within range the fraction is dropped, so -2.9 gives -2.
std::int32_t clampToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<MenuNumber> MenuNumber::fromValue(const pf::Value& value) {
    // Text is tested first and kept without a check, so even text that holds no number yields a
    // `MenuNumber`.
    if (const std::string* text = value.string()) return MenuNumber(*text);
    if (auto number = Number::fromValue(value)) return MenuNumber(*number);
    return std::nullopt;
}

pf::Value MenuNumber::toValue() const {
    if (const auto* text = std::get_if<std::string>(&value_)) return pf::Value(*text);
    return std::get<Number>(value_).toValue();
}

double MenuNumber::doubleValue() const {
    if (const auto* text = std::get_if<std::string>(&value_)) return readDecimal(*text);
    return std::get<Number>(value_).doubleValue();
}

std::int32_t MenuNumber::intValue() const {
    if (const auto* text = std::get_if<std::string>(&value_)) return clampToInt32(readDecimal(*text));
    return std::get<Number>(value_).intValue();
}

bool MenuNumber::boolValue() const {
    if (const auto* text = std::get_if<std::string>(&value_)) return readBool(*text);
    // A `Number` of 0.5 is true, unlike the text "0.5".
    return std::get<Number>(value_).doubleValue() != 0.0;
}

// Compares the stored forms, not the numeric values: the text "1" differs from the number 1, and
// from the text "1.0".
bool MenuNumber::operator==(const MenuNumber& other) const { return value_ == other.value_; }

// These free functions let callers read an optional field directly; an absent one counts as 0 or
// false.
std::int32_t intValue(const std::optional<MenuNumber>& number) { return number ? number->intValue() : 0; }

float floatValue(const std::optional<MenuNumber>& number) { return number ? number->floatValue() : 0.0f; }

bool boolValue(const std::optional<MenuNumber>& number) { return number && number->boolValue(); }

}  // namespace vbase
