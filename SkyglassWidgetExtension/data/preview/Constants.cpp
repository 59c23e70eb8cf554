#include "SkyglassWidgetExtension/data/preview/Constants.h"

#include "SkyglassWidgetExtension/data/network/Identifier.h"
#include "SkyglassWidgetExtension/data/network/WidgetSettings.h"
#include "platform/foundation/UserDefaults.h"

namespace widget::Constants {

namespace {

std::optional<std::string> setting(const char* key) {
    return pf::UserDefaults::standardUserDefaults().stringForKey(key);
}

// https://<host of the setting><path>, when the host is set and forms an address.
std::optional<pf::URL> address(const char* hostKey, const std::string& pathAndQuery = {}) {
    auto host = setting(hostKey);
    if (!host || host->empty()) return std::nullopt;
    auto url = pf::URL::parse("https://" + *host + pathAndQuery);
    if (!url || url->host().empty()) return std::nullopt;
    return url;
}

}  // namespace

namespace RemoteConfig {
std::optional<std::string> defaults() { return setting(kDefaultsSettingKey); }
std::optional<std::string> defaultCity() { return setting(kDefaultCitySettingKey); }
}  // namespace RemoteConfig

namespace MeteoAPI {
std::string clientID() { return WidgetSettings::fromUserDefaults().clientIdentifier; }
std::optional<pf::URL> authURL() { return address(kAuthHostSettingKey, "/oauth/token?grant_type=client_credentials"); }
std::optional<pf::URL> baseURL() {
    return WidgetSettings::usableBaseURL(WidgetSettings::fromUserDefaults().pointForecastBaseURL);
}
std::optional<pf::URL> baseAuthURL() { return address(kAuthHostSettingKey); }
}  // namespace MeteoAPI

namespace RadarAPI {
// The default replaces only an absent setting; one stored as empty text is returned empty.
std::string clientID() { return setting(kClientIDSettingKey).value_or(kDefaultClientID); }
}  // namespace RadarAPI

namespace MapsAPI {
std::optional<pf::URL> authURL() { return address(kHostSettingKey, "/oauth/ro"); }
std::optional<pf::URL> baseURL() { return address(kHostSettingKey); }
std::optional<pf::URL> baseAuthURL() { return address(kIdentityHostSettingKey); }
}  // namespace MapsAPI

}  // namespace widget::Constants
