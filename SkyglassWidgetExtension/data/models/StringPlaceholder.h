#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace widget {

// What a layout prints where a value is missing: "--" where the forecast lacks it, "8" in the
// fixed sample values. The text is the case's identity.
class StringPlaceholder {
public:
    static StringPlaceholder symbol() { return StringPlaceholder("--"); }
    static StringPlaceholder testData() { return StringPlaceholder("8"); }
    static std::optional<StringPlaceholder> fromRawValue(std::string_view text) {
        if (text == "--") return symbol();
        if (text == "8") return testData();
        return std::nullopt;
    }

    const std::string& rawValue() const { return text_; }
    bool operator==(const StringPlaceholder&) const = default;

private:
    explicit StringPlaceholder(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

}  // namespace widget

template <>
struct std::hash<widget::StringPlaceholder> {
    std::size_t operator()(const widget::StringPlaceholder& p) const { return std::hash<std::string>{}(p.rawValue()); }
};
