/*
 * Decides whether an answer's body may be used as a token, looking at the status first and the
 * body's form second.
 */
#include "SkyglassWidgetExtension/data/network/TokenCheck.h"

#include <cctype>

namespace widget {

namespace {

bool isTokenCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~' || c == '+' ||
           c == '/';
}

}  // namespace

bool TokenCheck::isBearerToken(std::string_view text) {
    if (text.empty() || text.size() > kMaximumLength) return false;
    // "ab==" stops at 2, then reaches 4 and passes; "a=b" stops at 2 of 3 and fails.
    std::size_t i = 0;
    while (i < text.size() && isTokenCharacter(text[i])) ++i;
    if (i == 0) return false;
    while (i < text.size() && text[i] == '=') ++i;
    return i == text.size();
}

std::optional<APIError> TokenCheck::refusal(std::optional<int> status, std::string_view body) {
    // An absent status also compares unequal to 200.
    if (status != 200) return APIError::unauthorized();
    if (!isBearerToken(body)) return APIError::missingData();
    return std::nullopt;
}

}  // namespace widget
