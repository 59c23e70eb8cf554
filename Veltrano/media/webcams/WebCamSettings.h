#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Veltrano/shell/store/AppSettings.h"

namespace app {

// Where the webcam service is reached, as the application is configured: the API gateway, the
// picture server and the web-page server (base addresses), the API key and the service's name.
// Nothing of it is built in; an unusable host or a missing key sends nothing.
struct WebCamSettings {
    std::string apiHost;
    std::string imageHost;
    std::string pageHost;
    std::string apiKey;
    std::string serviceName;

    static WebCamSettings fromAppSettings(const AppSettings& settings);
    // The settings of the current sandbox's central store; the bundle's when there is no store.
    static WebCamSettings current();

    // https, or plain http to 127.0.0.1 only (the demo's fixture server), with nothing after the
    // host but an optional "/".
    static bool isAcceptableHost(std::string_view host);
    // `path` (starting with "/") on `host`; none when the host is not acceptable.
    static std::optional<std::string> address(std::string_view host, std::string_view path);

    // The list's section title: the localised "Provided by %@" with the service's name.
    std::string creditLine() const;
};

}  // namespace app
