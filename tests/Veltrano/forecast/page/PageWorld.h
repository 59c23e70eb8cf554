#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Veltrano/forecast/page/WeatherPageStoryboard.h"
#include "Veltrano/forecast/page/WeatherViewController.h"
#include "Veltrano/shell/mappictures/WeatherMapTileLoader.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/URLSession.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "tests/Veltrano/forecast/ForecastPhone.h"
#include "tests/Veltrano/shell/neighbours/ShellFakes.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/feed-server/WarnTypeFeedGenerator.h"
#include "tools/feed-server/WeatherFeedGenerator.h"

namespace pagetest {

// 10 March 2026, 10:30 UTC: 11:30 in Berlin.
inline constexpr double kMarch10 = 1773138600;
inline constexpr double kHour = 3600;
inline constexpr double kDay = 86400;
// The first map picture of a test process is composed from the fixture server's map tiles, which
// it draws from the world geography: seconds under the sanitizers, more on a busy machine.
inline constexpr double kMapPictureSeconds = 30;
// Real seconds a test waits for the feed server's answers (a loaded machine runs the sanitizer
// build slowly).
inline constexpr double kSettleSeconds = 30;

// The favourites as the shell's fakes keep them, counting the lookups of the own position.
class PageFavorites : public shelltest::RecordingFavorites {
public:
    using RecordingFavorites::RecordingFavorites;
    void getLocationCurrent() override { ++ownPositionLookups; }
    int ownPositionLookups = 0;
};

// A sandbox at a chosen moment with the feed server (forecasts made up for any location, the
// warnings a test sets), a central store of its own that answers the services the server's
// address, and the page's storyboards.
class PageWorld {
public:
    struct Warning {
        double start;
        double end;
        int severity;
        int type = 1;
    };

    explicit PageWorld(double now = kMarch10) {
        env.clock().set(pf::Date(now));
        pf::VirtualClock* clock = &env.clock();
        server.answer("/veltrano/WeatherServiceFeed.php", [this, clock](const testsupport::FixtureServer::Request& request) {
            if (failing) return testsupport::FixtureServer::Answer{.status = 500, .body = "down"};
            tools::WeatherFeedGenerator::Request feed;
            feed.locationID = parameter(request.query, "lid");
            feed.module = parameter(request.query, "mode") == "observation" ? tools::WeatherFeedGenerator::Module::Observation
                                                                            : tools::WeatherFeedGenerator::Module::Premium;
            return testsupport::FixtureServer::Answer{.body = tools::WeatherFeedGenerator::document(feed, clock->now()),
                                                      .contentType = "text/xml"};
        });
        server.answer("/service/AlertFeed.php", [this](const testsupport::FixtureServer::Request& request) {
            if (warningsFailing) return testsupport::FixtureServer::Answer{.status = 500, .body = "down"};
            return testsupport::FixtureServer::Answer{.body = alertFeed(parameter(request.query, "lid")), .contentType = "text/xml"};
        });
        server.answer("/service/AlertInfoFeed.php", [](const testsupport::FixtureServer::Request& request) {
            return testsupport::FixtureServer::Answer{
                .body = tools::WarnTypeFeedGenerator::document(parameter(request.query, "language"), parameter(request.query, "locale")),
                .contentType = "text/xml"};
        });
        auto context = fakes.context();
        context.makeFavoritesManager = [this] {
            favorites = std::make_shared<PageFavorites>(fakes.log);
            fakes.favorites = favorites;
            return favorites;
        };
        context.settings.weatherHost = server.baseURL();
        context.settings.warningHost = server.baseURL();
        // The map pictures of the observation rows come from the feed server's map service.
        context.settings.mapHost = mapFeed.baseURL();
        store = app::DataStore::create(std::move(context));
        app::WeatherPageStoryboard::registerScenes();
        if (!pf::AnalyticsSink::shared().isConfigured()) pf::AnalyticsSink::shared().configure();
        vbase::OVAlertService::sharedManager().clearCache();
    }
    // A picture still on its way would make the next test's request for the place a duplicate.
    ~PageWorld() { settle(); }

    static std::shared_ptr<vbase::LocationResult> berlin() {
        return shelltest::place(18228265, "Berlin", 52.53, 13.38, "Europe/Berlin");
    }
    static std::shared_ptr<vbase::LocationResult> placeAt(std::int64_t uid, const std::string& name, double lat, double lon,
                                                          const char* zone) {
        return shelltest::place(uid, name, lat, lon, zone);
    }

    // Fetches the location's full forecast from the feed server into the store.
    bool download(const std::shared_ptr<vbase::LocationResult>& location) {
        bool done = false;
        bool ok = false;
        vbase::WeatherService::sharedManager().updateWeatherFromServerForLocation(location, [&](bool success, const pf::Error&) {
            ok = success;
            done = true;
        });
        pf::RunLoop::main().runUntil([&] { return done; }, kSettleSeconds);
        pf::RunLoop::main().runUntilIdle();
        return ok;
    }

    // Forecast requests the server has answered so far.
    int forecastRequests(std::int64_t uid) const {
        int count = 0;
        for (const auto& request : server.requests()) {
            if (request.path == "/veltrano/WeatherServiceFeed.php" && parameter(request.query, "lid") == std::to_string(uid) &&
                parameter(request.query, "mode") != "observation") {
                ++count;
            }
        }
        return count;
    }
    int alertRequests() const {
        int count = 0;
        for (const auto& request : server.requests()) count += request.path == "/service/AlertFeed.php" ? 1 : 0;
        return count;
    }
    // Lets the downloads, warnings, warn types and map pictures under way arrive, and fails the
    // test when they do not. A warning answer leaves the service's list of running downloads
    // before its completion, on the session's queue, hands the page its result through the main
    // queue: the session's queue has to be empty too, or the page may be looked at before that
    // hand-over came. What the main queue then runs may start more, so it repeats until a turn
    // of the main queue finds everything idle.
    static void settle() {
        auto& loop = pf::RunLoop::main();
        constexpr int kRounds = 20;
        for (int round = 0; round < kRounds; ++round) {
            if (!loop.runUntil(idle, kSettleSeconds)) {
                ADD_FAILURE() << "downloads still running after " << kSettleSeconds << " s";
                return;
            }
            if (loop.runUntilIdle() == 0 && idle()) return;
        }
        ADD_FAILURE() << "the main queue still started downloads after " << kRounds << " rounds";
    }
    static bool idle() {
        auto& weather = vbase::WeatherService::sharedManager();
        auto& alerts = vbase::OVAlertService::sharedManager();
        const auto warnTypes = alerts.installedProxy();
        return weather.pendingDownloadsCount() == 0 && weather.pendingParseCount() == 0 &&
               alerts.locationDownloadsInProcess().empty() && !(warnTypes && warnTypes->downloadInProgress()) &&
               app::WeatherMapTileLoader::shared()->idle() && pf::URLSession::shared().delegateQueue().operationCount() == 0;
    }

    void setWarnings(std::vector<Warning> list) {
        const std::lock_guard lock(mutex_);
        warnings_ = std::move(list);
        vbase::OVAlertService::sharedManager().clearCache();
    }

    std::shared_ptr<app::WeatherViewController> page(const std::shared_ptr<vbase::LocationResult>& location) const {
        auto made = pf::ui::Storyboard::named(app::ForecastStoryboard::kName)
                        ->instantiate<app::WeatherViewController>(app::WeatherViewController::kStoryboardIdentifier);
        made->setLocation(location);
        made->setStore(store);
        return made;
    }

    // The start of `day` days after today in Berlin (UTC+1 in March before the change).
    static double berlinDay(int day) { return kMarch10 - 10.5 * kHour - kHour + day * kDay; }

    static std::string parameter(const std::string& query, const std::string& name) {
        const std::string key = name + "=";
        for (std::size_t at = 0; at < query.size();) {
            const std::size_t end = std::min(query.find('&', at), query.size());
            if (query.compare(at, key.size(), key) == 0) return query.substr(at + key.size(), end - at - key.size());
            at = end + 1;
        }
        return {};
    }

    testsupport::TestEnvironment env;
    // While set, the forecast feed (the warning feed) answers 500.
    std::atomic<bool> failing{false};
    std::atomic<bool> warningsFailing{false};
    testsupport::FixtureServer server;
    tools::FeedServer mapFeed;
    shelltest::Fakes fakes;
    std::shared_ptr<PageFavorites> favorites;
    std::shared_ptr<app::DataStore> store;

private:
    std::string alertFeed(const std::string& uid) {
        const std::lock_guard lock(mutex_);
        pf::DateFormatter iso;
        iso.setDateFormat("yyyy-MM-dd'T'HH:mm:ssxxx");
        iso.setTimeZone(pf::TimeZone::utc());
        std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<feed>\n  <alerts lid=\"" + uid + "\">\n";
        for (const auto& warning : warnings_) {
            body += "    <alert type=\"" + std::to_string(warning.type) + "\" severity=\"" + std::to_string(warning.severity) +
                    "\" start=\"" + iso.stringFromDate(pf::Date(warning.start)) + "\" end=\"" +
                    iso.stringFromDate(pf::Date(warning.end)) + "\"/>\n";
        }
        return body + "  </alerts>\n</feed>\n";
    }

    std::mutex mutex_;
    std::vector<Warning> warnings_;
};

// The forecast screens' phone (or tablet) window, with a driver.
using Phone = forecasttest::Phone;

}  // namespace pagetest
