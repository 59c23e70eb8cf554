#pragma once

#include <cstdint>
#include <optional>

namespace widget {

// The outcome a response reports to the intents host.
enum class SearchLocationIntentResponseCode : std::int64_t {
    unspecified = 0,
    ready = 1,
    continueInApp = 2,
    inProgress = 3,
    success = 4,
    failure = 5,
    failureRequiringAppLaunch = 6,
};

// None outside 0 to 6.
inline std::optional<SearchLocationIntentResponseCode> searchLocationIntentResponseCode(std::int64_t raw) {
    if (raw < 0 || raw > 6) return std::nullopt;
    return static_cast<SearchLocationIntentResponseCode>(raw);
}

}  // namespace widget
