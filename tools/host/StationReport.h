#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace tools {
class FeedServer;
}

namespace host {

class PictureWriter;

// The weather-station account against the feed server's station service: what an earlier run
// left signed out, the fixture account typed into the login screen ("station-login.png" before
// the press) and signed in there, the sync it starts that lists the stations with their place
// identifier and country, the notices it posted, the first station's history (modules, rows,
// gaps), its charts screen ("station.png") and order screen ("station-sort.png"), and a
// relaunched client signed in from the keychain without any request. Every request the service
// saw is printed with its secrets masked.
class StationReport {
public:
    static constexpr double kLimitSeconds = 20;

    StationReport(tools::FeedServer& server, std::filesystem::path out, PictureWriter& pictures)
        : server_(server), out_(std::move(out)), pictures_(pictures) {}

    // False, with the reason on standard error, when a step did not come to its end.
    bool print(std::ostream& out) const;

private:
    void printRequests(std::ostream& out) const;
    bool signInOnTheLoginScreen(std::ostream& out) const;
    bool showCharts(std::ostream& out, const std::string& deviceId) const;

    tools::FeedServer& server_;
    std::filesystem::path out_;
    PictureWriter& pictures_;
};

}  // namespace host
