#pragma once

#include <iosfwd>
#include <string>

namespace tools {
class FeedServer;
}

namespace host {

// The weather-station account against the feed server's station service: what an earlier run
// left signed out, a sign-in with the fixture account, a sync that lists the stations with their
// place identifier and country, the notices it posted, the first station's history (modules,
// rows, gaps), and a relaunched client signed in from the keychain without any request. Every
// request the service saw is printed with its secrets masked.
class StationReport {
public:
    static constexpr double kLimitSeconds = 20;

    explicit StationReport(tools::FeedServer& server) : server_(server) {}

    // False, with the reason on standard error, when a step did not come to its end.
    bool print(std::ostream& out) const;

private:
    void printRequests(std::ostream& out) const;

    tools::FeedServer& server_;
};

}  // namespace host
