/*
 * Answers what the services ask about their requests. Server and language are fixed at
 * construction and the same for every service, the path depends on the service's type, and the
 * locale is read from the environment at each call, so it follows a later change there. The start
 * of a full weather update is passed on as a notification, while finished downloads are ignored.
 */
#include "tools/host/HostServiceDelegate.h"

#include "VeltranoBaseFramework/data/warnings/OVAlertInfoProxy.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "tools/feed-server/AlertFeedRoutes.h"
#include "tools/feed-server/FeedServer.h"

namespace host {
namespace {

bool isWarningService(const pf::Object& service) {
    return dynamic_cast<const vbase::OVAlertService*>(&service) || dynamic_cast<const vbase::OVAlertInfoProxy*>(&service);
}

// The map screens answer an empty path: the map service puts its own "/" before it.
constexpr const char* kMapServicePath = "";

}  // namespace

HostServiceDelegate::HostServiceDelegate(std::string server, std::string language)
    : server_(std::move(server)), language_(std::move(language)) {}

std::optional<std::string> HostServiceDelegate::serverForService(const pf::Object&) { return server_; }

std::optional<std::string> HostServiceDelegate::pathForService(const pf::Object& service) {
    // A service that is neither a warning service nor the map service falls through to the feed
    // server's path.
    if (isWarningService(service)) return tools::AlertFeedRoutes::kServicePath;
    if (dynamic_cast<const vbase::MapService*>(&service)) return kMapServicePath;
    return tools::FeedServer::kServicePath;
}

std::optional<std::string> HostServiceDelegate::languageForService(const pf::Object&) { return language_; }

std::optional<pf::Locale> HostServiceDelegate::localeForService(const pf::Object&) {
    return pf::Locale(pf::Environment::current().localeIdentifier());
}

void HostServiceDelegate::downloadStartedForService(const pf::Object& service, const pf::Dictionary& userInfo) {
    // The pointer is null when the key is absent, so it is tested before it is dereferenced.
    // Partial updates and other services post nothing.
    const pf::Value* type = pf::find(userInfo, vbase::OVMeteoUpdatedTypeKey);
    if (!dynamic_cast<const vbase::WeatherService*>(&service) || !type ||
        *type != pf::Value(vbase::OVMeteoUpdatedTypeFull)) {
        return;
    }
    pf::NotificationCenter::defaultCenter().post(kWeatherServiceDidStartDownloading, this, userInfo);
}

void HostServiceDelegate::didFinishDownloadWithResult(const pf::Object&, const pf::Array&) {}

}  // namespace host
