/*
 * Supplies the surroundings for tests of the favourites list. ListWorld fixes the clock, answers
 * the feeds from a local server, points the data store at that server and registers the screens;
 * ListPhone then opens the list in a navigation controller. A ListWorld therefore has to exist
 * before ListPhone::open() is called. settle() links the two by running the main loop until
 * downloads and their hand-overs are done. The warnings a test sets are shared with the server's
 * handler and guarded by a mutex.
 */
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Veltrano/favourites/list/OVFavoritesViewController.h"
#include "Veltrano/favourites/screens/FavouritesScreens.h"
#include "Veltrano/shell/appearance/ShellAppearance.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/wind/favourites/WindThemeFavoriteCell.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/location/LocationSimulator.h"
#include "platform/net/URLSession.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/appearance/Appearance.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "tests/Veltrano/favourites/FavouritesScreensWorld.h"
#include "tests/Veltrano/favourites/FavouritesWorld.h"
#include "tests/Veltrano/forecast/ForecastPhone.h"
#include "tests/Veltrano/shell/neighbours/ShellFakes.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"
#include "tools/feed-server/WarnTypeFeedGenerator.h"
#include "tools/feed-server/WeatherFeedGenerator.h"

namespace listtest {

// 2026-03-10 10:30 UTC: late morning in Germany.
inline constexpr double kMorning = 1773138600;

// A sandbox at a chosen moment whose store (with the real favourites manager) asks one
// server for weather, warnings and the search near a position; the favourites screens
// registered; a phone showing a tab interface under which the list is presented.
class ListWorld {
public:
    // Start and end are seconds since 1970, on the same scale as kMorning. The severity goes into
    // the feed unchanged.
    struct Warning {
        double start;
        double end;
        int severity;
    };

    // The order matters: the clock is set first, then the server gets its answers, and after that
    // the store is created with the server's address. Requests made while the store starts up thus
    // already find their answers.
    explicit ListWorld(double now = kMorning) {
        env.clock().set(pf::Date(now));
        // The handler keeps this pointer and reads the clock at each request, so moving the clock
        // changes the next weather document. env is declared before server and is therefore
        // destroyed after it.
        pf::VirtualClock* clock = &env.clock();
        server.answer("/veltrano/WeatherServiceFeed.php", [clock](const testsupport::FixtureServer::Request& request) {
            tools::WeatherFeedGenerator::Request feed;
            feed.locationID = favtest::parameter(request.query, "lid");
            // A mode other than "observation", or none at all, gets the premium document.
            feed.module = favtest::parameter(request.query, "mode") == "observation"
                              ? tools::WeatherFeedGenerator::Module::Observation
                              : tools::WeatherFeedGenerator::Module::Premium;
            return testsupport::FixtureServer::Answer{.body = tools::WeatherFeedGenerator::document(feed, clock->now()),
                                                      .contentType = "text/xml"};
        });
        // The answer is built for each request, so warnings set after construction are served
        // without registering the handler again.
        server.answer("/service/AlertFeed.php", [this](const testsupport::FixtureServer::Request& request) {
            return testsupport::FixtureServer::Answer{.body = alertFeed(favtest::parameter(request.query, "lid")),
                                                      .contentType = "text/xml"};
        });
        server.answer("/service/AlertInfoFeed.php", [](const testsupport::FixtureServer::Request& request) {
            return testsupport::FixtureServer::Answer{
                .body = tools::WarnTypeFeedGenerator::document(favtest::parameter(request.query, "language"),
                                                               favtest::parameter(request.query, "locale")),
                .contentType = "text/xml"};
        });
        server.answer("/veltrano/SearchFeed.php", [](const testsupport::FixtureServer::Request& request) {
            // Lookups of incomplete favourites fail: the entries stay as they are.
            if (!favtest::parameter(request.query, "lid").empty())
                return testsupport::FixtureServer::Answer{.status = 500, .body = "down"};
            // A request without lid is a search near a position. It gets these two places, Potsdam
            // first, whatever position it names.
            return testsupport::FixtureServer::Answer{
                .body = favtest::searchAnswer({{2852458, "Potsdam"}, {2950159, "Berlin", "Berlin", 52.52, 13.405}}),
                .contentType = "text/xml"};
        });
        device->setAuthorizationStatus(pf::LocationAuthorizationStatus::AuthorizedWhenInUse);
        auto context = fakes.context();
        // Clears the factory that came with the fakes, which leaves the store to use its real
        // favourites manager.
        context.makeFavoritesManager = {};
        context.settings.weatherHost = server.baseURL();
        context.settings.warningHost = server.baseURL();
        store = app::DataStore::create(std::move(context));
        pf::RunLoop::main().runUntilIdle();
        app::FavouritesScreens::registerInterface(store->context().settings, {app::WindThemeFavoriteCell::favouritesRow()});
        app::ShellAppearance::setupAppearance(nullptr);
        // The sink is shared by the whole process, so a world made later finds it configured and
        // leaves it alone.
        if (!pf::AnalyticsSink::shared().isConfigured()) pf::AnalyticsSink::shared().configure();
        // The warning service outlives a world. Without this, answers cached by an earlier test
        // could hide those of this server.
        vbase::OVAlertService::sharedManager().clearCache();
        // The four unit settings are written out so that the texts in the rows do not depend on
        // defaults.
        for (const char* unit : {"temperature", "precipitation", "pressure", "wind"})
            pf::UserDefaults::standardUserDefaults().setInteger(0, unit);
    }
    // Waits for downloads first, while server and store still exist: the members are destroyed
    // after this body has run. Then it removes the appearance rules and cached warnings, which
    // live in shared objects and would reach the next test.
    ~ListWorld() {
        settle();
        pf::ui::Appearance::shared().removeAllRules();
        vbase::OVAlertService::sharedManager().clearCache();
        pf::RunLoop::main().runUntilIdle();
    }

    // Lets the downloads and warning answers under way arrive. A warning answer leaves the
    // service's list of running downloads on the session's queue before its completion hands the
    // list its result through the main queue: the session's queue has to be empty too, or the
    // list may be looked at before that hand-over came.
    static void settle() {
        auto& loop = pf::RunLoop::main();
        // Draining the loop can run completions that start further downloads, and the second round
        // waits for those. A longer chain needs another call.
        for (int round = 0; round < 2; ++round) {
            loop.runUntil([] {
                return vbase::WeatherService::sharedManager().pendingDownloadsCount() == 0 &&
                       vbase::OVAlertService::sharedManager().locationDownloadsInProcess().empty() &&
                       pf::URLSession::shared().delegateQueue().operationCount() == 0;
            });
            loop.runUntilIdle();
        }
    }

    // Replaces the warnings of this place; an empty list is served like a place without an entry.
    // The lock is needed because the server's handler reads the map. Clearing the cache makes the
    // next query go to the server instead of returning the old answer.
    void setWarnings(const std::string& uid, std::vector<Warning> list) {
        const std::lock_guard lock(mutex_);
        warnings_[uid] = std::move(list);
        vbase::OVAlertService::sharedManager().clearCache();
    }

    // The location-based favourite, turned on.
    void useSmartFavorite(const std::shared_ptr<vbase::LocationResult>& place) {
        pf::UserDefaults::standardUserDefaults().setBool(true, app::keys::kEnableSmartFavorite);
        store->setSmartFavorite(place);
    }

    // Compares the path without its query, so requests for different places are counted together.
    int requests(const std::string& path) const {
        int count = 0;
        for (const auto& r : server.requests()) count += r.path == path ? 1 : 0;
        return count;
    }

    testsupport::TestEnvironment env;
    testsupport::FixtureServer server;
    std::shared_ptr<pf::LocationSimulator> device = pf::LocationSimulator::current();
    shelltest::Fakes fakes;
    std::shared_ptr<app::DataStore> store;

    // The warning feed's answer for a place: the warnings set for it.
    std::string alertFeed(const std::string& uid) {
        const std::lock_guard lock(mutex_);
        pf::DateFormatter iso;
        iso.setDateFormat("yyyy-MM-dd'T'HH:mm:ssxxx");
        iso.setTimeZone(pf::TimeZone::utc());
        std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<feed>\n  <alerts lid=\"" + uid + "\">\n";
        if (const auto found = warnings_.find(uid); found != warnings_.end()) {
            for (const auto& w : found->second) {
                body += "    <alert type=\"1\" severity=\"" + std::to_string(w.severity) + "\" start=\"" +
                        iso.stringFromDate(pf::Date(w.start)) + "\" end=\"" + iso.stringFromDate(pf::Date(w.end)) + "\"/>\n";
            }
        }
        return body + "  </alerts>\n</feed>\n";
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::vector<Warning>> warnings_;
};

// The application's tab interface with a weather tab (a navigation controller) over which the
// list is presented, as the weather page view presents it.
class ListPhone {
public:
    // The tab interface is built but not handed to the phone, which shows root. The list reaches
    // the tabs through the callback set in open().
    ListPhone() {
        weatherRoot = std::make_shared<pf::ui::ViewController>();
        weatherTab = std::make_shared<pf::ui::NavigationController>(weatherRoot);
        tabs = std::make_shared<pf::ui::TabBarController>();
        tabs->setViewControllers({weatherTab, std::make_shared<pf::ui::ViewController>()});
    }

    // Neighbours are set before the screen is presented, so they are in place when it loads. Their
    // callbacks hold this object's address, so a screen that a test keeps must not use them once
    // the ListPhone is gone.
    std::shared_ptr<app::OVFavoritesViewController> open() {
        auto screen = pf::ui::Storyboard::named("favorites")
                          ->instantiate<app::OVFavoritesViewController>(app::OVFavoritesViewController::kIdentifier);
        app::OVFavoritesViewController::Neighbours neighbours;
        neighbours.tabBarController = [this] { return tabs.get(); };
        // Counts the calls instead of refreshing anything, so a test can check how often the list
        // asked.
        neighbours.refreshSmartFavorite = [this] { ++smartRefreshes; };
        screen->setNeighbours(neighbours);
        navigation = std::make_shared<pf::ui::NavigationController>(screen);
        phone.navigation().topViewController()->presentViewController(navigation, false);
        settle();
        return screen;
    }
    void settle() {
        // Downloads come first, because arriving data changes the rows; the phone then settles
        // with the new contents.
        ListWorld::settle();
        phone.settle();
    }
    // The navigation member is kept, so presented() goes on referring to the closed list until
    // open() is called again.
    void close() {
        phone.navigation().topViewController()->dismissViewController(false);
        settle();
    }
    // What the list presents on top of itself.
    pf::ui::ViewController* presented() const { return navigation ? navigation->presentedViewController() : nullptr; }
    // The root of a navigation controller the list presented.
    template <class T>
    T* presentedRoot() const {
        // Gives null if nothing is presented, if it is not a navigation controller (an alert, for
        // instance), if that controller is empty, or if its root is of another type than T.
        auto* wrapper = dynamic_cast<pf::ui::NavigationController*>(presented());
        if (!wrapper || wrapper->viewControllers().empty()) return nullptr;
        return dynamic_cast<T*>(wrapper->viewControllers().front().get());
    }

    std::shared_ptr<pf::ui::ViewController> weatherRoot;
    std::shared_ptr<pf::ui::NavigationController> weatherTab;
    std::shared_ptr<pf::ui::TabBarController> tabs;
    std::shared_ptr<pf::ui::ViewController> root = std::make_shared<pf::ui::ViewController>();
    forecasttest::Phone phone{root};
    std::shared_ptr<pf::ui::NavigationController> navigation;
    int smartRefreshes = 0;
};

}  // namespace listtest
