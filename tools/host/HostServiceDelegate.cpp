#include "tools/host/HostServiceDelegate.h"

#include "VeltranoBaseFramework/data/WeatherService.h"
#include "platform/foundation/NotificationCenter.h"

namespace host {

HostServiceDelegate::HostServiceDelegate(std::string server, std::string language)
    : server_(std::move(server)), language_(std::move(language)) {}

std::optional<std::string> HostServiceDelegate::serverForService(const pf::Object&) { return server_; }

std::optional<std::string> HostServiceDelegate::pathForService(const pf::Object&) { return kServicePath; }

std::optional<std::string> HostServiceDelegate::languageForService(const pf::Object&) { return language_; }

void HostServiceDelegate::downloadStartedForService(const pf::Object&, std::int64_t locationID) {
    std::lock_guard lock(mutex_);
    started_.insert(locationID);
}

void HostServiceDelegate::downloadStartedForService(const pf::Object& service, const pf::Dictionary& userInfo) {
    const pf::Value* type = pf::find(userInfo, vbase::OVMeteoUpdatedTypeKey);
    if (!dynamic_cast<const vbase::WeatherService*>(&service) || !type ||
        *type != pf::Value(vbase::OVMeteoUpdatedTypeFull)) {
        return;
    }
    pf::NotificationCenter::defaultCenter().post(kWeatherServiceDidStartDownloading, this, userInfo);
}

void HostServiceDelegate::downloadNotNeededForService(const pf::Object&, std::int64_t) {}

bool HostServiceDelegate::downloadStarted(std::int64_t locationID) const {
    std::lock_guard lock(mutex_);
    return started_.count(locationID) > 0;
}

}  // namespace host
