#pragma once

namespace pf {

// How the remote configuration fetches: at most once per `minimumFetchInterval` seconds (a
// fetch sooner answers from the last one), each fetch allowed `fetchTimeout` seconds.
struct RemoteConfigSettings {
    double minimumFetchInterval = 43200;
    double fetchTimeout = 60;
};

}  // namespace pf
