/*
 * Replaces `$name` placeholders in UTF-8 text by means of ICU regular expressions. `compile`
 * builds the expression for one name; `replaceAll` converts the text to UTF-16, substitutes the
 * matches and converts the result back.
 */
#include "VeltranoBaseFramework/maps/menu/MapPlaceholderPattern.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace vbase {

MapPlaceholderPattern::MapPlaceholderPattern(std::unique_ptr<icu::RegexPattern> pattern)
    : pattern_(std::move(pattern)) {}

MapPlaceholderPattern::~MapPlaceholderPattern() = default;

std::unique_ptr<MapPlaceholderPattern> MapPlaceholderPattern::compile(std::string_view name) {
    // The name goes in unescaped, so it must hold no regex characters; "lvl" gives `\$lvl\b`.
    const std::string expression = "\\$" + std::string(name) + "\\b";
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(expression), UREGEX_CASE_INSENSITIVE, parseError, status));
    if (U_FAILURE(status) || !pattern) {
        return nullptr;
    }
    return std::make_unique<MapPlaceholderPattern>(std::move(pattern));
}

bool MapPlaceholderPattern::replaceAll(std::string& text, std::string_view value) const {
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to this string without copying it, so it has to stay alive until the
    // replacement is done.
    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(input, status));
    if (U_FAILURE(status) || !matcher) {
        return false;
    }
    // The replacement syntax treats "$" and "\" specially; the value is inserted as written.
    icu::UnicodeString replacement;
    const icu::UnicodeString literal = icu::UnicodeString::fromUTF8(value);
    // A value "a$1" becomes "a\$1"; unescaped, ICU would take `$1` for a capture group.
    for (int32_t i = 0; i < literal.length(); ++i) {
        const char16_t unit = literal.charAt(i);
        if (unit == u'$' || unit == u'\\') {
            replacement.append(u'\\');
        }
        replacement.append(unit);
    }
    const icu::UnicodeString result = matcher->replaceAll(replacement, status);
    if (U_FAILURE(status)) {
        return false;
    }
    // `toUTF8String` appends, hence the fresh string.
    std::string out;
    result.toUTF8String(out);
    text = std::move(out);
    return true;
}

}  // namespace vbase
