#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace tools {

// Numbers as the feed server's addresses and parameters, and the host's command line, carry
// them: the whole text is the number.
class WholeNumber {
public:
    WholeNumber() = delete;

    // None when anything else is in the text, or it is empty.
    template <class Number>
    static std::optional<Number> of(std::string_view text) {
        Number value{};
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return value;
    }
};

}  // namespace tools
