#pragma once

#include <cstddef>
#include <string>

namespace pf::ui {

// A stretch of text counted in UTF-16 units, as the platform's text delegates count it.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;

    bool operator==(const TextRange&) const = default;

    // UTF-16 units of UTF-8 text.
    static std::size_t lengthOf(const std::string& text);
    // The last character of the text (empty for empty text), and the text without it.
    static TextRange lastCharacter(const std::string& text);
    static std::string withoutLastCharacter(const std::string& text);
};

}  // namespace pf::ui
