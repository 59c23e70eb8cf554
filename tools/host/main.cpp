// The demo host: sets up the environment, starts the feed server on a free loopback port and
// drives the system headless against it, one section per subsystem that has something to show.
#include <chrono>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/geo/WorldAtlas.h"
#include "tools/feed-server/AlertFeedGenerator.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/feed-server/StationService.h"
#include "tools/host/DeviceReport.h"
#include "tools/host/FavouritesReport.h"
#include "tools/host/ForecastScreens.h"
#include "tools/host/HostEnvironment.h"
#include "tools/host/HostOptions.h"
#include "tools/host/HostServiceDelegate.h"
#include "tools/host/HoursPullDemo.h"
#include "tools/host/HoursScreen.h"
#include "tools/host/LaunchReport.h"
#include "tools/host/LocationChoice.h"
#include "tools/host/MapScreenReport.h"
#include "tools/host/MapTabReport.h"
#include "tools/host/MapPictureReport.h"
#include "tools/host/MapViewReport.h"
#include "tools/host/FavouriteScreensReport.h"
#include "tools/host/MediaReport.h"
#include "tools/host/PeakMemory.h"
#include "tools/host/PhotoTaggerReport.h"
#include "tools/host/PictureWriter.h"
#include "tools/host/PlayerReport.h"
#include "tools/host/NewsReport.h"
#include "tools/host/RadarReport.h"
#include "tools/host/ScreensWalk.h"
#include "tools/host/SearchReport.h"
#include "tools/host/SettingsScreens.h"
#include "tools/host/ShellReport.h"
#include "tools/host/StationReport.h"
#include "tools/host/SymbolSheets.h"
#include "tools/host/WarningReport.h"
#include "tools/host/WeatherPageWalk.h"
#include "tools/host/WeatherReport.h"
#include "tools/host/WindReport.h"

namespace {

// The made-up weather may bring no warning to the place: one is scripted from two to eight hours
// ahead, so the page's warning button, the list and its detail have something to show.
void scriptWarning(tools::FeedServer& server, const vbase::LocationResult& location) {
    if (!location.uid()) return;
    const double now = pf::Environment::current().clock().now().timeIntervalSince1970();
    server.scriptWarning(std::to_string(location.uid()->integerValue()),
                         {tools::AlertFeedGenerator::kWind, 2, pf::Date(now + 2 * 3600), pf::Date(now + 8 * 3600)});
}

// The pages of the chosen location: the application shell's start, its weather and share text,
// then its warnings, the news, the weather-station account, the radar picture (asked for here and
// waited on after the map views, the map screen and tab, the map picture and the player), the
// hours under it as a screen, the symbol and image-effect sheets, the device's view of the place, the favourites and their
// mirrors, a maintenance pass, a walk through the screens, the palette, and last the application
// launched and scripted through its life cycle. A section that fails says why and the others
// still run; without the weather nothing follows.
bool showLocation(const host::HostOptions& options, tools::FeedServer& server, host::PictureWriter& pictures) {
    const auto location = host::LocationChoice::resolve(options, server.baseURL());
    if (!location) return false;
    scriptWarning(server, *location);
    // The weather and warning services ask the application's central store from here on.
    const host::ShellReport shell(server.baseURL(), options.out, pictures,
                                  {server.stationService().clientID(), server.stationService().clientSecret()});
    shell.start(std::cout, location);
    if (!host::WeatherReport(location, host::HostEnvironment::language()).print(std::cout)) return false;
    bool shown = shell.printShareText(std::cout);
    // The map service is no client of the store: it keeps the host's answers.
    auto delegate = std::make_shared<host::HostServiceDelegate>(server.baseURL(), host::HostEnvironment::language());
    shown = host::WarningReport(location).print(std::cout) && shown;
    shown = host::WindReport(location).print(std::cout) && shown;
    shown = host::NewsReport(server.baseURL()).print(std::cout) && shown;
    shown = host::StationReport(server, options.out, pictures).print(std::cout) && shown;
    // The radar picture's tiles come while the map reports run; the hours screens show it.
    host::RadarReport radar(location, options.out, delegate);
    radar.start(std::cout);
    shown = host::MapViewReport(location, options.out, delegate, pictures).print(std::cout) && shown;
    shown = host::MapScreenReport(location, options.out, pictures).print(std::cout) && shown;
    shown = host::MapTabReport(location, options.out, pictures).print(std::cout) && shown;
    shown = host::MapPictureReport(location, options.out, pictures).print(std::cout) && shown;
    shown = host::PlayerReport(location, server, options.out, pictures).print(std::cout) && shown;
    shown = radar.finish(std::cout) && shown;
    shown =
        host::HoursScreen(location, options.out, host::HostEnvironment::language(), pictures).print(std::cout) && shown;
    shown = host::HoursPullDemo(location, options.out, host::HostEnvironment::language(), pictures).print(std::cout) &&
            shown;
    const auto radarFile = options.out / host::RadarReport::fileNameFor(*location);
    shown = host::SymbolSheets(options.out, radarFile, pictures).print(std::cout) && shown;
    shown = host::DeviceReport(location, server.baseURL(), options.out, pictures).print(std::cout) && shown;
    shown = host::FavouritesReport(server.baseURL()).print(std::cout) && shown;
    shown = shell.runMaintenance(std::cout) && shown;
    shown =
        host::ScreensWalk(location, options.out, host::HostEnvironment::language(), pictures).print(std::cout) && shown;
    shown = host::SettingsScreens(options.out, pictures).print(std::cout) && shown;
    shown = shell.writePalette(std::cout) && shown;
    shown = host::ForecastScreens(location, options.out, pictures).print(std::cout) && shown;
    // The page's walk reaches the day and hour pictures by its taps, so it follows their own step.
    shown = host::WeatherPageWalk(location, options.out, pictures).print(std::cout) && shown;
    shown = host::MediaReport(options.out, pictures).print(std::cout) && shown;
    shown = host::PhotoTaggerReport(location, options.out, pictures).print(std::cout) && shown;
    shown = host::FavouriteScreensReport(options.out, pictures).print(std::cout) && shown;
    // Last: the scripted run ends with the application's termination.
    return host::LaunchReport(server, options.out, location, pictures).print(std::cout) && shown;
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    const auto options = host::HostOptions::parse(argc, argv);
    if (!options) {
        std::cerr << host::HostOptions::usage() << "\n";
        return 2;
    }
    if (options->help) {
        std::cout << host::HostOptions::usage() << "\n";
        return 0;
    }
    try {
        // The main thread is the one that first asks for the main loop.
        pf::RunLoop::main();
        if (const pf::Error error = host::HostEnvironment::prepare(*options)) {
            std::cerr << "host: cannot use the output folder: " << error.localizedDescription() << "\n";
            return 2;
        }
        // The finest world map, which the map pictures around the place draw from, is read on a
        // worker while the first sections run: reading it is a tenth of a second on one core.
        pf::WorkerPool::shared().submit([] { pf::geo::WorldAtlas::shared().layer(pf::geo::WorldAtlas::Detail::Large); });
        tools::FeedServer server;
        // Its clock runs three days ahead until the launched application has warned of it (the
        // featured configuration states the server's time; skewed answers are never cached).
        server.setClockSkew(host::LaunchReport::kServerClockSkew);
        std::cout << "host: feed server on " << server.baseURL() << "\n";
        host::PictureWriter pictures;
        bool shown = options->search ? host::SearchReport(server.baseURL()).print(std::cout, *options->search)
                                     : showLocation(*options, server, pictures);
        for (const std::string& failure : pictures.finish()) {
            std::cerr << "host: cannot write " << failure << "\n";
            shown = false;
        }
        // Wall time, whatever the host's clock ran ahead, and the most memory the run held.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::cout << "host: " << (shown ? "done" : "failed") << " in " << pf::format("%.2f", seconds) << " s"
                  << host::PeakMemory::sentence() << "\n";
        return shown ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "host: " << e.what() << "\n";
        return 1;
    }
}
