#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "SkyglassWidgetExtension/data/network/APIError.h"

namespace widget {

// What the token service's answer must be before its body counts as a token: status 200 and a
// body that is an RFC 6750 b64token of 1 to 4096 bytes. Anything else would go out again as a
// bearer credential, and an error page taken for a token only earns another refusal.
class TokenCheck {
public:
    static constexpr std::size_t kMaximumLength = 4096;

    TokenCheck() = delete;
    static bool isBearerToken(std::string_view text);
    // The token, or unauthorized for another status, missingData for a body that is no token.
    static std::optional<APIError> refusal(std::optional<int> status, std::string_view body);
};

}  // namespace widget
