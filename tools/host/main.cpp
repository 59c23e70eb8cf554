// The demo host: sets up the environment, starts the feed server on a free loopback port and
// drives the system headless against it. It grows as the subsystems arrive; for now it fetches
// the forecast feed of the default location through the URL session, as the weather service
// will, and reports what came back.
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "VeltranoBaseFramework/data/LocationResult.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLSession.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/host/FeedSummary.h"

namespace {

constexpr double kFetchLimitSeconds = 30.0;

struct Options {
    std::filesystem::path out = "out";
};

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            options.out = argv[++i];
            continue;
        }
        return std::nullopt;
    }
    return options;
}

void prepareEnvironment(const Options& options) {
    const std::filesystem::path sandbox = std::filesystem::absolute(options.out / "sandbox");
    std::filesystem::create_directories(sandbox);
    pf::Environment& environment = pf::Environment::current();
    environment.setSandboxRoot(sandbox);
    environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
}

// Fetches `url` through the shared session and waits in the main loop for the answer; the
// body of a 200 answer, else none.
std::optional<pf::Data> fetch(const std::string& url) {
    std::optional<pf::URLTransferResult> outcome;
    pf::URLSession::shared()
        .dataTaskWithRequest(pf::URLRequest(url),
                             [&outcome](pf::Data data, std::optional<pf::HTTPURLResponse> response, pf::Error error) {
                                 pf::URLTransferResult result{std::move(data), std::move(response), std::move(error)};
                                 pf::RunLoop::main().post([&outcome, result] { outcome = result; });
                             })
        ->resume();
    if (!pf::RunLoop::main().runUntil([&] { return outcome.has_value(); }, kFetchLimitSeconds)) {
        std::cerr << "host: no answer from " << url << " within " << kFetchLimitSeconds << " s\n";
        return std::nullopt;
    }
    if (outcome->error) {
        std::cerr << "host: fetching " << url << " failed: " << outcome->error.description() << "\n";
        return std::nullopt;
    }
    if (outcome->response->statusCode() != 200) {
        std::cerr << "host: " << url << " answered status " << outcome->response->statusCode() << "\n";
        return std::nullopt;
    }
    return std::move(outcome->data);
}

// The forecast feed of the application's default location, at the address the weather service builds.
bool fetchWeatherFeed(const tools::FeedServer& server) {
    const auto location = vbase::LocationResult::defaultSearchResult();
    const std::string lid = std::to_string(location->uid()->integerValue());
    const std::string url = server.baseURL() + tools::FeedServer::kServicePath +
                            "/WeatherServiceFeed.php?format=xml&lid=" + lid + "&mode=premium";
    const auto feed = fetch(url);
    if (!feed) return false;
    const auto summary = host::FeedSummary::of(*feed);
    if (!summary) {
        std::cerr << "host: the weather feed for " << lid << " is not well-formed\n";
        return false;
    }
    std::cout << "host: weather feed for " << lid << ": " << feed->size() << " bytes, " << summary->elementCount()
              << " elements (" << summary->count("obs") << " obs, " << summary->count("day") << " day, "
              << summary->count("hour") << " hour, " << summary->count("interval") << " interval)\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parse(argc, argv);
    if (!options) {
        std::cerr << "usage: host [--out FOLDER]\n";
        return 2;
    }
    try {
        // The main thread is the one that first asks for the main loop.
        pf::RunLoop::main();
        prepareEnvironment(*options);
        tools::FeedServer server;
        std::cout << "host: feed server on " << server.baseURL() << "\n";
        const bool fetched = fetchWeatherFeed(server);
        std::cout << "host: " << (fetched ? "done" : "failed") << "\n";
        return fetched ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "host: " << e.what() << "\n";
        return 1;
    }
}
