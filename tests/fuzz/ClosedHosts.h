#pragma once

// Every host of the application's settings on a closed loopback port, for the fuzz targets that
// start the central store or a service of the application: a request fails at once, no name is
// looked up and nothing leaves the machine. The built-in hosts are names that resolve nowhere,
// and a run that asks for them waits on the resolver.
#include <memory>

#include "Veltrano/shell/store/AppSettings.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/ShellContext.h"

namespace closedhosts {

inline constexpr const char* kClosedHost = "http://127.0.0.1:9";

inline app::AppSettings settings() {
    app::AppSettings settings;
    for (auto* host : {&settings.contentHost, &settings.warningHost, &settings.weatherHost, &settings.locationIDHost,
                       &settings.mapHost, &settings.pictureFeedHost, &settings.helpCentre, &settings.supportForm,
                       &settings.terms, &settings.privacyPolicy, &settings.imprint, &settings.watchHelp,
                       &settings.webSite, &settings.stationShopLink, &settings.stationProductPage})
        *host = kClosedHost;
    return settings;
}

inline app::ShellContext context() {
    app::ShellContext context;
    context.settings = settings();
    return context;
}

// The process's one central store (the one `sharedManager` answers), with those hosts; the sandbox
// is set before. It is registered before anything asks for the store, so the screens' own calls
// find it rather than make a second one with the built-in hosts.
inline const std::shared_ptr<app::DataStore>& store() {
    static const std::shared_ptr<app::DataStore> made = [] {
        app::DataStore::registerContext(context());
        return app::DataStore::sharedPointer();
    }();
    return made;
}

}  // namespace closedhosts
