/*
 * Loads the client's settings from user defaults and decides which base addresses may be used.
 * Addresses are stored unchecked and tested only when a request address is formed.
 */
#include "SkyglassWidgetExtension/data/network/WidgetSettings.h"

#include "SkyglassWidgetExtension/data/network/Identifier.h"
#include "platform/foundation/UserDefaults.h"

namespace widget {

WidgetSettings WidgetSettings::fromUserDefaults() {
    pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
    WidgetSettings settings;
    settings.tokenBaseURL = defaults.stringForKey(kTokenBaseURLKey);
    settings.pointForecastBaseURL = defaults.stringForKey(kPointForecastBaseURLKey);
    // This fallback covers an absent key only; a stored empty text is kept and replaced later in
    // `rawValue`.
    settings.clientIdentifier = defaults.stringForKey(kClientIdentifierKey).value_or(Identifier::kClientRawValue);
    return settings;
}

std::string WidgetSettings::rawValue(const Identifier&) const {
    return clientIdentifier.empty() ? std::string(Identifier::kClientRawValue) : clientIdentifier;
}

std::optional<pf::URL> WidgetSettings::usableBaseURL(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto url = pf::URL::parse(*text);
    if (!url || url->host().empty() || url->query() || url->fragment()) return std::nullopt;
    if (!url->path().empty() && url->path() != "/") return std::nullopt;
    const bool secure = url->scheme() == "https";
    const bool loopback = url->scheme() == "http" && url->host() == "127.0.0.1";
    if (!secure && !loopback) return std::nullopt;
    return url;
}

}  // namespace widget
