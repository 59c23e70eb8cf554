#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// Pads the report's columns by the width a terminal shows, not by bytes: "ö" or "°" take two
// bytes of UTF-8 and one column, a combining accent none, a wide (East Asian) character two.
class TextColumns {
public:
    TextColumns() = delete;

    static std::size_t width(std::string_view text);
    // `text` followed (left) or preceded (right) by blanks up to `columns`; never cut.
    static std::string left(std::string_view text, std::size_t columns);
    static std::string right(std::string_view text, std::size_t columns);
};

}  // namespace host
