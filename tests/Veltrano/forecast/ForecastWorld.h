#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Veltrano/forecast/common/ForecastStoryboard.h"
#include "Veltrano/shell/appearance/ShellAppearance.h"
#include "Veltrano/shell/mappictures/WeatherMapTileLoader.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "tests/Veltrano/forecast/ForecastPhone.h"
#include "tests/Veltrano/shell/neighbours/ShellFakes.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Gate.h"
#include "tests/support/TestEnvironment.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/feed-server/WeatherFeedGenerator.h"

namespace forecasttest {

// 10 March 2026, 10:30 UTC: 11:30 in Berlin.
inline constexpr double kMarch10 = 1773138600;

// A sandbox at a chosen moment with the feed server, a central store of its own that answers the
// services the server's address, and the forecast storyboards.
class ForecastWorld {
public:
    explicit ForecastWorld(double now = kMarch10) {
        env.clock().set(pf::Date(now));
        pf::VirtualClock* clock = &env.clock();
        server.answer("/veltrano/WeatherServiceFeed.php", [this, clock](const testsupport::FixtureServer::Request& request) {
            holdAnswer();
            if (failing) return testsupport::FixtureServer::Answer{.status = 500, .body = "down"};
            tools::WeatherFeedGenerator::Request feed;
            feed.locationID = parameter(request.query, "lid");
            feed.module = parameter(request.query, "mode") == "observation" ? tools::WeatherFeedGenerator::Module::Observation
                                                                            : tools::WeatherFeedGenerator::Module::Premium;
            return testsupport::FixtureServer::Answer{.body = tools::WeatherFeedGenerator::document(feed, clock->now()),
                                                      .contentType = "text/xml"};
        });
        auto context = fakes.context();
        context.settings.weatherHost = server.baseURL();
        context.settings.warningHost = server.baseURL();
        // The map pictures of the observation rows come from the feed server's map service.
        context.settings.mapHost = mapFeed.baseURL();
        store = app::DataStore::create(std::move(context));
        app::ForecastStoryboard::registerScenes();
        app::ShellAppearance::setupAppearance(nullptr);
        if (!pf::AnalyticsSink::shared().isConfigured()) pf::AnalyticsSink::shared().configure();
    }
    ~ForecastWorld() {
        pf::RunLoop::main().runUntil([] { return vbase::WeatherService::sharedManager().pendingDownloadsCount() == 0; });
        // A picture still on its way would make the next test's request for the place a duplicate.
        pf::RunLoop::main().runUntil([] { return app::WeatherMapTileLoader::shared()->idle(); }, 30);
        pf::RunLoop::main().runUntilIdle();
    }

    // The feed answers only once `gate` opens: a download it ends is still pending while the
    // test looks, however busy the machine.
    void holdAnswersUntil(const testsupport::Gate& gate) {
        std::lock_guard lock(holdMutex_);
        hold_ = gate.waiter();
    }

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
        pf::RunLoop::main().runUntil([&] { return done; });
        pf::RunLoop::main().runUntilIdle();
        return ok;
    }

    // Reads a feed document into the store for the location, as a download would. The import
    // reports on the store's queue, not the main thread's.
    bool import(const std::string& xml, const std::shared_ptr<vbase::LocationResult>& location) {
        std::atomic<bool> done = false;
        std::atomic<bool> ok = false;
        vbase::WeatherService::sharedManager().parseAndImportWeatherData(
            pf::Data(xml.begin(), xml.end()), location, [&](bool success, const pf::Error&) {
                ok = success;
                done = true;
            });
        pf::RunLoop::main().runUntil([&] { return done.load(); });
        pf::RunLoop::main().runUntilIdle();
        return ok;
    }

    // A step of the main context, not saved.
    static std::shared_ptr<vbase::WSHour> step(double end, double interval = 3600) {
        auto hour = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSHour>(
            vbase::WeatherStoreModel::kHourEntity);
        hour->setDate(pf::Date(end));
        hour->setInterval(interval);
        return hour;
    }

    static pf::Value warning(double start, double end, int severity, int type = 1) {
        auto alert = std::make_shared<vbase::OVAlertDescriptor>();
        alert->setStartDTG(pf::Date(start));
        alert->setEndDTG(pf::Date(end));
        alert->setSeverity(severity);
        alert->setType(type);
        return pf::Value(std::static_pointer_cast<pf::Object>(alert));
    }

    static std::shared_ptr<pf::ui::Storyboard> storyboard() {
        return pf::ui::Storyboard::named(app::ForecastStoryboard::kName);
    }

    // The "Day" events sent with this action and label.
    static int events(const std::string& action, const std::string& label) {
        int count = 0;
        for (const auto& event : pf::AnalyticsSink::shared().events()) {
            const auto name = event.parameters.find("item_name");
            const auto said = event.parameters.find("label");
            if (name == event.parameters.end() || name->second != pf::Value(action)) continue;
            if (said != event.parameters.end() && said->second == pf::Value(label)) ++count;
        }
        return count;
    }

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
    // While set, the feed answers 500.
    std::atomic<bool> failing{false};
    testsupport::FixtureServer server;
    tools::FeedServer mapFeed;
    shelltest::Fakes fakes;
    std::shared_ptr<app::DataStore> store;

private:
    void holdAnswer() {
        std::function<void()> hold;
        {
            std::lock_guard lock(holdMutex_);
            hold = hold_;
        }
        if (hold) hold();
    }

    std::mutex holdMutex_;
    std::function<void()> hold_;
};


}  // namespace forecasttest
