// The demo host: sets up the environment, starts the feed server on a free loopback port and
// drives the system headless against it, one section per subsystem that has something to show.
#include <exception>
#include <iostream>
#include <memory>

#include "VeltranoBaseFramework/data/LocationResult.h"
#include "VeltranoBaseFramework/data/WeatherService.h"
#include "platform/foundation/RunLoop.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/host/HostEnvironment.h"
#include "tools/host/HostOptions.h"
#include "tools/host/HostServiceDelegate.h"
#include "tools/host/LocationChoice.h"
#include "tools/host/WeatherReport.h"

namespace {

// The weather of the chosen location: observation, next hours and days.
bool showWeather(const host::HostOptions& options, const std::shared_ptr<host::HostServiceDelegate>& delegate) {
    const auto location = host::LocationChoice::resolve(options, delegate);
    if (!location) return false;
    vbase::WeatherService::sharedManager().setServiceDelegate(delegate);
    return host::WeatherReport(location, host::HostEnvironment::language()).print(std::cout);
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = host::HostOptions::parse(argc, argv);
    if (!options) {
        std::cerr << host::HostOptions::usage() << "\n";
        return 2;
    }
    try {
        // The main thread is the one that first asks for the main loop.
        pf::RunLoop::main();
        host::HostEnvironment::prepare(*options);
        tools::FeedServer server;
        std::cout << "host: feed server on " << server.baseURL() << "\n";
        auto delegate = std::make_shared<host::HostServiceDelegate>(server.baseURL(), host::HostEnvironment::language());
        const bool shown = showWeather(*options, delegate);
        std::cout << "host: " << (shown ? "done" : "failed") << "\n";
        return shown ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "host: " << e.what() << "\n";
        return 1;
    }
}
