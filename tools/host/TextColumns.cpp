/*
 * Measures UTF-8 text in terminal columns by walking its code points with ICU, and pads it with
 * blanks to a wanted width. left and right both rest on width.
 */
#include "tools/host/TextColumns.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace host {

namespace {

std::size_t columnsOf(UChar32 c) {
    if (c < 0) return 1;  // a malformed byte still takes its place
    const std::int8_t category = u_charType(c);
    // Tested before the width property, so that these characters add nothing whatever that
    // property says.
    if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_FORMAT_CHAR) return 0;
    const int eastAsian = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    return eastAsian == U_EA_WIDE || eastAsian == U_EA_FULLWIDTH ? 2 : 1;
}

}  // namespace

std::size_t TextColumns::width(std::string_view text) {
    std::size_t columns = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        // Moves i past the character itself, hence the loop has no step; malformed input yields a
        // negative c.
        U8_NEXT(text.data(), i, length, c);
        columns += columnsOf(c);
    }
    return columns;
}

std::string TextColumns::left(std::string_view text, std::size_t columns) {
    const std::size_t shown = width(text);
    // The comparison guards the unsigned subtraction, which would wrap to a huge count for text
    // that is already wider.
    return std::string(text) + std::string(shown < columns ? columns - shown : 0, ' ');
}

std::string TextColumns::right(std::string_view text, std::size_t columns) {
    const std::size_t shown = width(text);
    return std::string(shown < columns ? columns - shown : 0, ' ') + std::string(text);
}

}  // namespace host
