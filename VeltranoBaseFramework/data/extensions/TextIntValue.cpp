/*
 * Reads a leading integer from text and ignores whatever follows the digits, so "12abc" gives 12.
 * It accumulates in 64 bits and narrows at the end.
 */
#include "VeltranoBaseFramework/data/extensions/TextIntValue.h"

#include <limits>

namespace vbase {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::int32_t textIntValue(std::string_view text) {
    // Held in 64 bits so that kMax + 1, the magnitude of the lowest value, does not overflow.
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t magnitude = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        // Past the range the value is held at its edge; more digits change nothing.
        if (magnitude <= kMax + 1) magnitude = magnitude * 10 + (text[i] - '0');
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // "99999999999" stops growing at 9999999999 and ends as 2147483647.
    if (value > kMax) return static_cast<std::int32_t>(kMax);
    if (value < kMin) return static_cast<std::int32_t>(kMin);
    return static_cast<std::int32_t>(value);
}

}  // namespace vbase
