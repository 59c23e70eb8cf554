#pragma once

#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/protocols/MapServiceDelegate.h"
#include "VeltranoBaseFramework/data/protocols/OVAlertServiceDelegate.h"
#include "VeltranoBaseFramework/data/protocols/WeatherServiceDelegate.h"

namespace host {

// The host's answers to the services, as the application's central store gives them: the feed
// server's address as the maker's host; "/service" as the path of the warning service and its
// text proxy, an empty one for the map service, the feed server's service path for the others;
// the device's language and locale.
// Like the store it turns the weather service's start of a full update into
// OVWeatherServiceDidStartDownloading. The map service's menu notice needs no answer here: the
// radar picture takes the menu through its own block.
class HostServiceDelegate : public vbase::WeatherServiceDelegate,
                            public vbase::OVAlertServiceDelegate,
                            public vbase::MapServiceDelegate {
public:
    static constexpr const char* kWeatherServiceDidStartDownloading = "OVWeatherServiceDidStartDownloading";

    explicit HostServiceDelegate(std::string server, std::string language);

    std::optional<std::string> serverForService(const pf::Object& service) override;
    std::optional<std::string> pathForService(const pf::Object& service) override;
    std::optional<std::string> languageForService(const pf::Object& service) override;
    std::optional<pf::Locale> localeForService(const pf::Object& service) override;

    using vbase::OVServiceDelegate::downloadStartedForService;
    using vbase::WeatherServiceDelegate::downloadStartedForService;
    void downloadStartedForService(const pf::Object& service, const pf::Dictionary& userInfo) override;

    void didFinishDownloadWithResult(const pf::Object& service, const pf::Array& groups) override;

private:
    const std::string server_;
    const std::string language_;
};

}  // namespace host
