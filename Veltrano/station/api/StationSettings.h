#pragma once

#include <string>
#include <string_view>

#include "Veltrano/shell/store/AppSettings.h"

namespace app {

// The station API's address and the client credentials the vendor issued, as the application
// is configured (the central store's settings). None of them is built in; a client that lacks
// one sends nothing.
struct StationSettings {
    std::string apiHost;
    std::string clientID;
    std::string clientSecret;

    // The settings of the current sandbox's central store; the bundle's when there is no store.
    static AppSettings applicationSettings();
    static StationSettings current();

    // https and ending in "/"; plain http only to 127.0.0.1 (the fixture server of the demo).
    static bool isAcceptableHost(std::string_view host);
    bool isComplete() const { return isAcceptableHost(apiHost) && !clientID.empty() && !clientSecret.empty(); }
    // The host name, for the reachability probe; empty for an address that does not parse.
    std::string hostName() const;
};

}  // namespace app
