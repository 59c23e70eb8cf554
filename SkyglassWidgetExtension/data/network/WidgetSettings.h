#pragma once

#include <optional>
#include <string>

#include "platform/foundation/URL.h"

namespace widget {

class Identifier;

// What the widget's network client is told rather than compiled with: the two base addresses
// and the client identifier. No host is built in: an unset address makes its operations fail
// without sending anything.
struct WidgetSettings {
    static constexpr const char* kTokenBaseURLKey = "TokenBaseURL";
    static constexpr const char* kPointForecastBaseURLKey = "PointForecastBaseURL";
    static constexpr const char* kClientIdentifierKey = "ClientIdentifier";

    std::optional<std::string> tokenBaseURL;
    std::optional<std::string> pointForecastBaseURL;
    std::string clientIdentifier;

    // The widget's own defaults (its standard user defaults); the client identifier falls back
    // to the provider's default.
    static WidgetSettings fromUserDefaults();

    // The identifier sent for `identifier`.
    std::string rawValue(const Identifier& identifier) const;

    // A base address the client may use: https with a host and no path, query or fragment, or
    // http to 127.0.0.1 (the fixture servers of the tests and the demo).
    static std::optional<pf::URL> usableBaseURL(const std::optional<std::string>& text);
};

}  // namespace widget
