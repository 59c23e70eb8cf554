/*
 * Takes the station's three values out of the application settings and checks the address. Each
 * call to current builds a fresh copy, so later changes do not reach a copy already taken.
 */
#include "Veltrano/station/api/StationSettings.h"

#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/ServiceHost.h"
#include "platform/foundation/URL.h"

namespace app {

AppSettings StationSettings::applicationSettings() {
    if (auto store = DataStore::current()) return store->context().settings;
    return AppSettings::fromBundle();
}

StationSettings StationSettings::current() {
    const AppSettings settings = applicationSettings();
    // Filled by position: all three are strings, so a changed field order would still compile.
    return {settings.stationAPIHost, settings.stationClientID, settings.stationClientSecret};
}

bool StationSettings::isAcceptableHost(std::string_view host) {
    if (host.empty() || host.back() != '/') return false;
    const auto url = pf::URL::parse(host);
    return url && isAcceptableServiceScheme(*url);
}

std::string StationSettings::hostName() const {
    const auto url = pf::URL::parse(apiHost);
    return url ? url->host() : std::string();
}

}  // namespace app
