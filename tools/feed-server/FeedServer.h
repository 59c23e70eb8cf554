#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/feed-server/AlertFeedGenerator.h"

namespace tools {

// The stand-in for the maker's servers: HTTP on 127.0.0.1, on its own thread from construction
// to destruction. It answers a placeholder document at "/" and "/health", the forecast feed
// below kServicePath, and 404 elsewhere; further feeds are added as the subsystems that read
// them arrive. Links in its answers lead to the address it listens on. An error it answers
// says what was wrong in one line: 400 for a request it cannot read or a parameter it cannot
// use, 404, 413 for a body beyond kMaximumBodyBytes, 414 for an address beyond 8192 bytes.
//
// Forecast feed: GET <kServicePath>/WeatherServiceFeed.php?format=xml&lid=<uid>&mode=<module>,
// optionally with lat and lon in degrees; generated for the environment's "now". A missing or
// invalid parameter is answered 400 with a one-line reason.
//
// The widget's token, point-forecast and sunrise-sunset services sit at the root (see
// WidgetForecastRoutes), and so do the weather-station vendor's service (see StationService) and
// the webcam service (see WebcamFeedRoutes).
class StationService;

class FeedServer {
public:
    static constexpr int kAnyPort = 0;
    // Larger request bodies are answered 413.
    static constexpr std::size_t kMaximumBodyBytes = 1 << 20;
    // The webcam service's API key, which its list route asks for (see WebcamFeedRoutes); the
    // fixture's own, 50 letters and digits like the real service's.
    static constexpr const char* kWebcamAPIKey = "FixtureWebcamKey0123456789abcdefghijklmnopqrstuvwx";
    // The path the application's host answers for the weather services.
    static constexpr const char* kServicePath = "/veltrano";

    // Listens on `port`, or on a free one; throws std::runtime_error when it cannot.
    explicit FeedServer(int port = kAnyPort);
    ~FeedServer();
    FeedServer(const FeedServer&) = delete;
    FeedServer& operator=(const FeedServer&) = delete;

    int port() const;
    // "http://127.0.0.1:<port>", the scheme and host the application's delegates answer.
    std::string baseURL() const;

    // How many request targets the server remembers.
    static constexpr std::size_t kRecordedTargets = 1024;

    // The latest request targets (path and query exactly as sent, before any decoding), in
    // order of arrival: what a client really put on the wire.
    std::vector<std::string> requestTargets() const;

    // The weather-station service with its fixture account; its API's base address is
    // baseURL() + "/".
    StationService& stationService() const;

    // Lists `warning` in the warning feed of `locationID` from now on, beside the made-up ones.
    void scriptWarning(const std::string& locationID, const AlertFeedGenerator::Warning& warning);

    // Makes the featured configuration state a clock `seconds` off this machine's, as a date;
    // nullopt goes back to the exact time in whole seconds.
    void setClockSkew(std::optional<double> seconds);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tools
