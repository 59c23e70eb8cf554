#pragma once

#include <optional>

#include "platform/foundation/URL.h"

namespace widget {

// The declared vocabulary of the provider's services. Nothing in the running widget reads it:
// the network client carries its own paths and header texts. Host names are settings; an
// address whose host is not set has no value.
namespace Constants {

namespace RemoteConfig {
inline constexpr const char* kDefaultsSettingKey = "RemoteConfigDefaults";
inline constexpr const char* kDefaultCitySettingKey = "RemoteConfigDefaultCity";
std::optional<std::string> defaults();
std::optional<std::string> defaultCity();
}  // namespace RemoteConfig

namespace MeteoAPI {
inline constexpr const char* kAuthHostSettingKey = "MeteoAuthHost";
// The client identifier comes from the widget's settings; this is its default.
std::string clientID();
inline constexpr const char* grantType = "client_credentials";
inline constexpr const char* httpAuthorization = "Authorization";
inline constexpr const char* httpTokenType = "Bearer";
std::optional<pf::URL> authURL();
// The network client's point-forecast base address, read from the same setting.
std::optional<pf::URL> baseURL();
std::optional<pf::URL> baseAuthURL();
}  // namespace MeteoAPI

namespace RadarAPI {
inline constexpr const char* kClientIDSettingKey = "RadarClientID";
inline constexpr const char* kDefaultClientID = "Vb8Nq3Ls6Hd1Kf9Tx4Mz7Rw2Jp5Gc0Yk";
std::string clientID();
}  // namespace RadarAPI

namespace MapsAPI {
inline constexpr const char* kHostSettingKey = "MapsHost";
inline constexpr const char* kIdentityHostSettingKey = "MapsIdentityHost";
inline constexpr const char* httpAuthorization = "Authorization";
inline constexpr const char* httpTokenType = "Bearer";
std::optional<pf::URL> authURL();
std::optional<pf::URL> baseURL();
std::optional<pf::URL> baseAuthURL();
}  // namespace MapsAPI

namespace MapBoxAPI {}

namespace HTTPMethod {
inline constexpr const char* get = "GET";
inline constexpr const char* post = "POST";
}  // namespace HTTPMethod

namespace UserDefaults {
inline constexpr const char* speed = "de.orvenna.VeltranoKitunits.speed";
inline constexpr const char* temperature = "de.orvenna.VeltranoKitunits.temperature";
inline constexpr const char* area = "de.orvenna.VeltranoKitunits.area";
inline constexpr const char* pressure = "de.orvenna.VeltranoKitunits.pressure";
inline constexpr const char* currentVersion = "de.orvenna.VeltranoKitapp.current_version";
}  // namespace UserDefaults

}  // namespace Constants

namespace Translations {
inline constexpr const char* CARD_GRAPH_WIND_TITLE = "CARD_GRAPH_WIND_TITLE";
}  // namespace Translations

}  // namespace widget
