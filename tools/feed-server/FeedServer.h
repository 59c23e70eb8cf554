#pragma once

#include <memory>
#include <string>

namespace tools {

// The stand-in for the maker's servers: HTTP on 127.0.0.1, on its own thread from construction
// to destruction. For now it answers a placeholder document at "/" and "/health" and 404
// elsewhere; the feeds are added here as the subsystems that read them arrive.
class FeedServer {
public:
    static constexpr int kAnyPort = 0;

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
