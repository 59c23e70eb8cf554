// The demo host: sets up the environment, starts the feed server on a free loopback port and
// drives the system headless against it. It grows as the subsystems arrive; for now it fetches
// one document through the URL session and reports what came back.
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLSession.h"
#include "tools/feed-server/FeedServer.h"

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

std::string firstLine(const pf::Data& data) {
    const std::string text(data.begin(), data.end());
    return text.substr(0, text.find('\n'));
}

// Fetches `url` through the shared session and waits in the main loop for the answer.
bool fetchAndReport(const std::string& url) {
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
        return false;
    }
    if (outcome->error) {
        std::cerr << "host: fetching " << url << " failed: " << outcome->error.description() << "\n";
        return false;
    }
    std::cout << "host: GET " << url << " -> status " << outcome->response->statusCode() << ", "
              << outcome->data.size() << " bytes, first line: \"" << firstLine(outcome->data) << "\"\n";
    return outcome->response->statusCode() == 200;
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
        const bool fetched = fetchAndReport(server.baseURL() + "/");
        std::cout << "host: " << (fetched ? "done" : "failed") << "\n";
        return fetched ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "host: " << e.what() << "\n";
        return 1;
    }
}
