#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "VeltranoBaseFramework/data/GeoServiceDelegate.h"
#include "VeltranoBaseFramework/data/WeatherServiceDelegate.h"

namespace host {

// The host's answers to the services, as the application's central store gives them: the feed
// server's address as the maker's host, "/veltrano" as the path. Like the store it turns the
// weather service's start of a full update into OVWeatherServiceDidStartDownloading, and it
// remembers which locations the service started or declined to download.
class HostServiceDelegate : public vbase::WeatherServiceDelegate, public vbase::GeoServiceDelegate {
public:
    static constexpr const char* kServicePath = "/veltrano";
    static constexpr const char* kWeatherServiceDidStartDownloading = "OVWeatherServiceDidStartDownloading";

    explicit HostServiceDelegate(std::string server, std::string language);

    std::optional<std::string> serverForService(const pf::Object& service) override;
    std::optional<std::string> pathForService(const pf::Object& service) override;
    std::optional<std::string> languageForService(const pf::Object& service) override;

    void downloadStartedForService(const pf::Object& service, std::int64_t locationID) override;
    void downloadStartedForService(const pf::Object& service, const pf::Dictionary& userInfo) override;
    void downloadNotNeededForService(const pf::Object& service, std::int64_t locationID) override;

    bool downloadStarted(std::int64_t locationID) const;

private:
    const std::string server_;
    const std::string language_;
    mutable std::mutex mutex_;
    std::set<std::int64_t> started_;
};

}  // namespace host
