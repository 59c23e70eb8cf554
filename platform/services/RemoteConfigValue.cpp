/*
 * Converts one configuration value to text, number or boolean on request, trying the stored type
 * first and reading texts where the wanted type allows.
 */
#include "platform/services/RemoteConfigValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace pf {

std::optional<std::string> RemoteConfigValue::stringValue() const {
    if (const std::string* text = value_.string()) return *text;
    if (auto flag = value_.boolValue()) return *flag ? "true" : "false";
    if (value_.isNumber()) return value_.description();
    return std::nullopt;
}

std::optional<double> RemoteConfigValue::numberValue() const {
    if (auto number = value_.numberValue()) return number;
    const std::string* text = value_.string();
    if (!text || text->empty()) return std::nullopt;
    double parsed = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), parsed);
    // The number must fill the whole text: "12" gives 12, but "12px" and " 12" give none.
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return parsed;
}

bool RemoteConfigValue::boolValue() const {
    if (auto flag = value_.boolValue()) return *flag;
    if (auto number = value_.numberValue()) return *number != 0;
    const std::string* text = value_.string();
    if (!text) return false;
    std::string lower(*text);
    // tolower needs a value in the unsigned char range. "YES" becomes "yes" and is true, while the
    // text "2" is false although the number 2 is true.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == "true" || lower == "yes" || lower == "1";
}

}  // namespace pf
