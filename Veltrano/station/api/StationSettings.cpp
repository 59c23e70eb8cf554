#include "Veltrano/station/api/StationSettings.h"

#include "Veltrano/shell/store/DataStore.h"
#include "platform/foundation/URL.h"

namespace app {

AppSettings StationSettings::applicationSettings() {
    if (auto store = DataStore::current()) return store->context().settings;
    return AppSettings::fromBundle();
}

StationSettings StationSettings::current() {
    const AppSettings settings = applicationSettings();
    return {settings.stationAPIHost, settings.stationClientID, settings.stationClientSecret};
}

bool StationSettings::isAcceptableHost(std::string_view host) {
    if (host.empty() || host.back() != '/') return false;
    const auto url = pf::URL::parse(host);
    if (!url || url->host().empty()) return false;
    if (url->scheme() == "https") return true;
    return url->scheme() == "http" && url->host() == "127.0.0.1";
}

std::string StationSettings::hostName() const {
    const auto url = pf::URL::parse(apiHost);
    return url ? url->host() : std::string();
}

}  // namespace app
