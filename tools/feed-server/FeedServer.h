#pragma once

#include <memory>
#include <string>

namespace tools {

// The stand-in for the maker's servers: HTTP on 127.0.0.1, on its own thread from construction
// to destruction. It answers a placeholder document at "/" and "/health", the forecast feed
// below kServicePath, and 404 elsewhere; further feeds are added as the subsystems that read
// them arrive.
//
// Forecast feed: GET <kServicePath>/WeatherServiceFeed.php?format=xml&lid=<uid>&mode=<module>,
// optionally with lat and lon in degrees; generated for the environment's "now". A missing or
// invalid parameter is answered 400 with a one-line reason.
class FeedServer {
public:
    static constexpr int kAnyPort = 0;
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

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tools
