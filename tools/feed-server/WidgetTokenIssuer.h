#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"

namespace tools {

// The widget's token service: hands the known client an opaque bearer token valid for an hour
// and later tells whether a presented token is one it issued and still valid. Thread-safe.
class WidgetTokenIssuer {
public:
    static constexpr const char* kClientIdentifier = "uygpnxnh-oqexsfzp-oapydh";
    static constexpr double kValiditySeconds = 3600;

    // A new token for `identifier` at `now`; none for an unknown client.
    std::optional<std::string> issue(const std::string& identifier, pf::Date now);
    // True for "Bearer <token>" with a token issued here and not yet expired at `now`.
    bool accepts(const std::string& authorization, pf::Date now) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, pf::Date> expiry_;
};

}  // namespace tools
