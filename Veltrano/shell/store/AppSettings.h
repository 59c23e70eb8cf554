#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace app {

// The values the application is configured with rather than built with: the service
// hosts, the addresses of its web pages, the store identifiers and the store's affiliate token,
// and the weather-station vendor's API address and client credentials (empty unless configured:
// they are never built in).
// They come from "AppSettings.plist" in the application's resources; a key that is missing or of
// the wrong type keeps its default, with a log line. The demo host points the hosts at its feed
// server.
struct AppSettings {
    static constexpr const char* kResourceName = "AppSettings";

    std::string contentHost = "https://content.veltrano.example";
    std::string warningHost = "https://warnings.veltrano.example";
    std::string weatherHost = "https://weather.veltrano.example";
    // The tiles of the offline grid of location identifiers.
    std::string locationIDHost = "https://locations.veltrano.example";
    // The map service: its menus, frame lists and tiles.
    std::string mapHost = "https://maps.veltrano.example";
    // The legacy picture-list feed of the radar and satellite player: https (plain http only to
    // 127.0.0.1); its help pages lie on `webSite`.
    std::string pictureFeedHost = "https://pictures.veltrano.example";

    std::string helpCentre = "https://www.veltrano.example/help";
    std::string supportForm = "https://www.veltrano.example/support";
    std::string terms = "https://www.veltrano.example/terms";
    std::string privacyPolicy = "https://www.veltrano.example/privacy";
    std::string imprint = "https://www.veltrano.example/imprint";
    std::string watchHelp = "https://www.veltrano.example/watch";
    std::string webSite = "https://www.veltrano.example";

    // The station API's base address: https, ending in "/" (plain http only to 127.0.0.1).
    std::string stationAPIHost;
    // The client identifier and secret the vendor issued; secrets, never logged.
    std::string stationClientID;
    std::string stationClientSecret;
    // The station vendor's partner link into its shop and the product page that link leads to,
    // offered to users who own no station yet (https).
    std::string stationShopLink = "https://shop.netatmo.example/partner";
    std::string stationProductPage = "https://www.netatmo.example/weather-station";

    // The webcam service: its API gateway, picture and web-page hosts (https; plain http only to
    // 127.0.0.1), its API key (a secret, never logged) and its name for the credit line. Unset,
    // the webcam list asks for nothing.
    std::string webcamAPIHost;
    std::string webcamImageHost;
    std::string webcamPageHost;
    std::string webcamAPIKey;
    std::string webcamServiceName = "Webcams";

    std::string appStoreID = "0";
    // The sister globe application's store page, shown when the map's hand-over finds it missing.
    std::string globoraStoreID = "0";
    std::vector<std::string> sisterAppStoreIDs;
    std::string affiliateToken = "83kpvw";

    // The application bundle's file, else the defaults.
    static AppSettings fromBundle();
    static AppSettings fromFile(const std::filesystem::path& file);
    static AppSettings fromDictionary(const pf::Dictionary& dict);
};

}  // namespace app
