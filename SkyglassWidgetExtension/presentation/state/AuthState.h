#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "SkyglassWidgetExtension/data/network/Identifier.h"

namespace widget {

// The bearer token the forecast requests carry and the count of token requests since the last
// good answer.
struct AuthState {
    // "<INVALID-TOKEN>": the token until the first good answer.
    static const std::string& invalidToken();

    std::string token = invalidToken();
    std::int64_t attempts = 0;
    std::optional<Identifier> authRequestInFlight;

    // Whether a request runs matters, not which client it names.
    bool operator==(const AuthState& other) const {
        return token == other.token && attempts == other.attempts &&
               authRequestInFlight.has_value() == other.authRequestInFlight.has_value();
    }
};

}  // namespace widget
