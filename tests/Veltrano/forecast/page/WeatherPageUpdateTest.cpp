/*
 * Checks when a weather page asks the server for new data, reads the store again or drops what it
 * holds. SetUp downloads Berlin first, so a test begins with stored data, builds a page over it
 * and usually shows it in a Phone. It then ages the data with the environment's clock, fires
 * timers through the phone's driver or posts a notification. The outcome is read from the count of
 * forecast requests, from the page's own state, or from the store's reload flag, which a check
 * clears and which thus shows whether a check ran.
 */
#include <gtest/gtest.h>

#include "PageWorld.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/table/TableView.h"

using app::WeatherViewController;
using pagetest::kHour;
using pagetest::PageWorld;
using pagetest::Phone;

namespace {

class WeatherPageUpdateTest : public ::testing::Test {
protected:
    // A failed download is a fatal failure in SetUp, so the test body does not run against an
    // empty store.
    void SetUp() override { ASSERT_TRUE(world_.download(berlin_)); }

    double now() { return world_.env.clock().now().timeIntervalSince1970(); }
    // Runs a check on the page and answers how many forecasts it asked the server for.
    int requestsOfCheck(WeatherViewController& page) {
        // The identifier is Berlin's and fixed, so the count covers no other place; a page for
        // Hamburg would give 0 here however much it asked.
        const int before = world_.forecastRequests(18228265);
        page.checkIfUpdateNecessary();
        PageWorld::settle();
        return world_.forecastRequests(18228265) - before;
    }
    void post(const char* name, pf::Dictionary info = {}) {
        pf::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
        pf::RunLoop::main().runUntilIdle();
    }

    PageWorld world_;
    std::shared_ptr<vbase::LocationResult> berlin_ = PageWorld::berlin();
};

TEST_F(WeatherPageUpdateTest, TheUpdateDecisionAsksTheServerOnlyForStaleData) {
    auto page = world_.page(berlin_);
    Phone phone(page);
    ASSERT_TRUE(page->obs());
    ASSERT_TRUE(page->forecastArray() && !page->forecastArray()->empty());
    // Two intervals would make an update due by themselves, which would spoil the fresh case
    // below.
    ASSERT_GT(page->overviewArray().size(), 2u);
    EXPECT_FALSE(page->shouldLoadData());

    struct Case {
        const char* name;
        std::function<void()> stale;
        int requests;
    };
    // The lambdas call now() when they run, after the clock has moved, so an expiry of now() - 1
    // is one second past at the check and not 62 seconds past.
    const Case cases[] = {
        {"fresh", [] {}, 0},
        {"observation expired a second ago", [&] { page->obs()->setExpires(pf::Date(now() - 1)); }, 1},
        {"first day expired", [&] { page->forecastArray()->front()->setExpires(pf::Date(now() - 1)); }, 1},
        {"observation without expiry", [&] { page->obs()->setExpires(std::nullopt); }, 1},
    };
    const auto obsExpires = page->obs()->expires();
    const auto dayExpires = page->forecastArray()->front()->expires();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        world_.env.clock().advance(61);  // past the service's own retry interval
        test.stale();
        EXPECT_EQ(requestsOfCheck(*page), test.requests);
        page->obs()->setExpires(obsExpires);
        page->forecastArray()->front()->setExpires(dayExpires);
    }
}

TEST_F(WeatherPageUpdateTest, ACheckWithoutALocationBasedFavouriteLooksTheOwnPositionUp) {
    auto page = world_.page(berlin_);
    Phone phone(page);
    world_.store->setSmartFavorite(nullptr);
    const int before = world_.favorites->ownPositionLookups;
    page->checkIfUpdateNecessary();
    // Both assertions use the same starting count: the first check adds one lookup, and the
    // second, with the favourite set, must add none.
    EXPECT_EQ(world_.favorites->ownPositionLookups, before + 1);

    world_.store->setSmartFavorite(berlin_);
    page->checkIfUpdateNecessary();
    EXPECT_EQ(world_.favorites->ownPositionLookups, before + 1);
}

TEST_F(WeatherPageUpdateTest, AnotherLocationIsLoadedAndDownloaded) {
    auto hamburg = PageWorld::placeAt(2911298, "Hamburg", 53.55, 9.99, "Europe/Berlin");
    // SetUp stored only Berlin, so the page has no Hamburg data to show until its own download has
    // been merged.
    auto page = world_.page(hamburg);
    Phone phone(page);
    PageWorld::settle();
    EXPECT_GE(world_.forecastRequests(2911298), 1);
    // The page reads the store again when the import is merged.
    ASSERT_TRUE(page->obs());
    EXPECT_EQ(page->obs()->uid()->integerValue(), 2911298);
    EXPECT_EQ(page->tableView().numberOfRowsInSection(WeatherViewController::ObsSection), 1);
}

TEST_F(WeatherPageUpdateTest, ALocationWithoutIdentifierShowsNothingAndAsksNothing) {
    auto nowhere = PageWorld::placeAt(0, "Nowhere", 50, 10, "Europe/Berlin");
    // Counted before the page exists, so requests made while it is built or shown would be noticed
    // too.
    const int before = static_cast<int>(world_.server.requests().size());
    auto page = world_.page(nowhere);
    Phone phone(page);
    PageWorld::settle();
    EXPECT_EQ(static_cast<int>(world_.server.requests().size()), before);
    for (int section = 0; section < WeatherViewController::kSections; ++section) {
        EXPECT_EQ(page->tableView().numberOfRowsInSection(section), 0) << section;
    }
    EXPECT_FALSE(page->obs());
    EXPECT_TRUE(page->alertButton().isHidden());
}

TEST_F(WeatherPageUpdateTest, AFailingServerKeepsTheStoredDataSilently) {
    auto page = world_.page(berlin_);
    Phone phone(page);
    const auto shown = page->obs();
    world_.failing = true;
    world_.env.clock().advance(61);
    page->obs()->setExpires(pf::Date(now() - 1));
    // The request must really go out and fail; with 0 requests, the unchanged observation below
    // would prove nothing.
    EXPECT_EQ(requestsOfCheck(*page), 1);
    EXPECT_EQ(page->obs(), shown);
    // A check that fails on its own presents no alert, unlike a failed pull by the user.
    EXPECT_EQ(page->presentedViewController(), nullptr);
}

TEST_F(WeatherPageUpdateTest, TheTimerChecksEveryFiveMinutesOnlyWhileShown) {
    auto page = world_.page(berlin_);
    Phone phone(page);
    EXPECT_TRUE(page->hasUpdateTimer());
    // The settings flag for a reload is what a check clears first, so it shows every check.
    world_.store->setShouldReLoad(true);
    // 299 s and then 2 s more bracket the interval of 300 s: the flag is still set before it ends
    // and cleared at 301 s.
    phone.driver().advance(299);
    EXPECT_TRUE(world_.store->shouldReLoad());
    phone.driver().advance(2);
    EXPECT_FALSE(world_.store->shouldReLoad());
    PageWorld::settle();

    phone.navigation().pushViewController(std::make_shared<pf::ui::ViewController>(), false);
    phone.settle();
    EXPECT_FALSE(page->isVisible());
    EXPECT_FALSE(page->hasUpdateTimer());
    world_.store->setShouldReLoad(true);
    // Longer than a whole interval, so a timer left running behind the pushed screen would have
    // cleared the flag.
    phone.driver().advance(301);
    EXPECT_TRUE(world_.store->shouldReLoad());
    world_.store->setShouldReLoad(false);
}

TEST_F(WeatherPageUpdateTest, BackgroundDropsTheTimerAndActivationChecksHalfASecondLater) {
    auto page = world_.page(berlin_);
    Phone phone(page);
    // Each pass ends with the timer running again, which lets the next notice show that it stops
    // the timer too.
    for (const char* notice : {pf::ApplicationDidEnterBackgroundNotification, pf::ApplicationWillResignActiveNotification}) {
        SCOPED_TRACE(notice);
        post(notice);
        EXPECT_FALSE(page->hasUpdateTimer());
        world_.store->setShouldReLoad(true);
        post(pf::ApplicationDidBecomeActiveNotification);
        // 0.49 s and then 0.02 s more put the two readings just before and just after the half
        // second, at 0.49 s and 0.51 s.
        phone.driver().advance(0.49);
        EXPECT_TRUE(world_.store->shouldReLoad());
        EXPECT_FALSE(page->hasUpdateTimer());
        phone.driver().advance(0.02);
        EXPECT_FALSE(world_.store->shouldReLoad());
        EXPECT_TRUE(page->hasUpdateTimer());
        PageWorld::settle();
    }
}

TEST_F(WeatherPageUpdateTest, APageHiddenWithinHalfASecondOfActivationNeitherChecksNorPolls) {
    auto page = world_.page(berlin_);
    Phone phone(page);
    post(pf::ApplicationDidEnterBackgroundNotification);
    post(pf::ApplicationDidBecomeActiveNotification);
    phone.navigation().pushViewController(std::make_shared<pf::ui::ViewController>(), false);
    phone.settle();
    // Set once the page is hidden, so that a late check from the activation would show by clearing
    // it.
    world_.store->setShouldReLoad(true);
    phone.driver().advance(1);
    EXPECT_TRUE(world_.store->shouldReLoad());
    EXPECT_FALSE(page->hasUpdateTimer());
    world_.store->setShouldReLoad(false);
}

TEST_F(WeatherPageUpdateTest, MergeNoticesFollowTheirRules) {
    auto page = world_.page(berlin_);
    Phone phone(page);
    const auto full = [](std::optional<std::int64_t> uid, const char* kind) {
        pf::Dictionary info{{vbase::OVMeteoUpdatedTypeKey, std::string(kind)}};
        // Without a uid the key is left out altogether, so the notice names no place rather than
        // place 0.
        if (uid) info["uid"] = *uid;
        return info;
    };
    struct Case {
        const char* name;
        pf::Dictionary info;
        bool reread;
    };
    const Case cases[] = {
        {"observations only", full(18228265, vbase::OVMeteoUpdatedTypeObs), false},
        {"another location", full(2911298, vbase::OVMeteoUpdatedTypeFull), false},
        {"no location", full(std::nullopt, vbase::OVMeteoUpdatedTypeFull), false},
        {"this location", full(18228265, vbase::OVMeteoUpdatedTypeFull), true},
    };
    // With no new answers, the outlook read again starts later as the clock moves on.
    world_.failing = true;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_FALSE(page->overviewArray().empty());
        const auto before = page->overviewArray().front();
        // The moves add up: at the fourth case the clock is 12 hours past the page's last reading,
        // so the first interval read again differs from the one held.
        world_.env.clock().advance(3 * kHour);
        post(vbase::OVMeteoContextDidMergeNotification, test.info);
        ASSERT_FALSE(page->overviewArray().empty());
        EXPECT_EQ(page->overviewArray().front() != before, test.reread);
    }
}

TEST_F(WeatherPageUpdateTest, AMergeForAHiddenPageDropsItsDataUnlessAContainerHoldsIt) {
    const pf::Dictionary info{{vbase::OVMeteoUpdatedTypeKey, std::string(vbase::OVMeteoUpdatedTypeFull)}, {"uid", 18228265}};
    auto alone = world_.page(berlin_);
    {
        // The Phone ends with this block while alone keeps the page alive, which leaves a loaded
        // page that is no longer visible.
        Phone phone(alone);
    }
    ASSERT_FALSE(alone->isVisible());
    ASSERT_TRUE(alone->obs());
    post(vbase::OVMeteoContextDidMergeNotification, info);
    EXPECT_FALSE(alone->obs());
    EXPECT_FALSE(alone->forecastArray());

    auto held = world_.page(berlin_);
    auto container = std::make_shared<pf::ui::ViewController>();
    container->addChildViewController(held);
    // The page is never put in a window, so its view and data are loaded by hand; having a parent
    // is what sets it apart from the first page.
    held->loadViewIfNeeded();
    held->loadData();
    post(vbase::OVMeteoContextDidMergeNotification, info);
    EXPECT_TRUE(held->obs());
    EXPECT_TRUE(held->forecastArray());
}

TEST_F(WeatherPageUpdateTest, APullRefreshesOnlyAfterALongEnoughDrag) {
    auto page = world_.page(berlin_);
    Phone phone(page);
    for (const auto& [held, starts] : {std::pair{0.2, false}, std::pair{0.4, true}}) {
        SCOPED_TRACE(held);
        page->scrollViewWillBeginDragging(page->tableView());
        world_.env.clock().advance(held);
        // Compared as an optional, so an empty answer fails even where false is expected. A drag
        // of 0.2 s is too short and one of 0.4 s is enough, so the limit lies between them.
        EXPECT_EQ(page->refreshHeaderShouldStartUpdating(*page->refreshHeaderView()), std::optional<bool>(starts));
        // Each answer clears the drag.
        EXPECT_EQ(page->refreshHeaderShouldStartUpdating(*page->refreshHeaderView()), std::optional<bool>(false));
    }
}

TEST_F(WeatherPageUpdateTest, AFailedPullShowsTheAlertAlsoForAPendingDownload) {
    auto page = world_.page(berlin_);
    Phone phone(page);
    const auto alertTitle = [&] {
        auto* alert = dynamic_cast<pf::ui::AlertController*>(page->presentedViewController());
        return alert ? alert->alertTitle() + "|" + alert->message() : std::string();
    };
    const std::string expected = "No Connection Available|Unable to download data. Please check your internet connection";

    world_.failing = true;
    page->refreshHeaderDidTriggerRefresh(*page->refreshHeaderView());
    // Read before the loop runs: the pull sets the reloading state and the indicator at once, and
    // the failed answer takes both back.
    EXPECT_TRUE(page->isReloading());
    EXPECT_TRUE(pf::ui::Application::shared().isNetworkActivityIndicatorVisible());
    PageWorld::settle();
    EXPECT_FALSE(page->isReloading());
    EXPECT_FALSE(pf::ui::Application::shared().isNetworkActivityIndicatorVisible());
    EXPECT_EQ(alertTitle(), expected);
    phone.driver().pressAlertAction("OK");
    phone.settle();

    world_.failing = false;
    // Starts a download for the same place and leaves it open. The server answers properly again,
    // so the alert below comes from the pull meeting a pending download, not from a failed one.
    vbase::WeatherService::sharedManager().updateWeatherFromServerForLocation(berlin_);
    page->refreshHeaderDidTriggerRefresh(*page->refreshHeaderView());
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(alertTitle(), expected);
    phone.driver().pressAlertAction("OK");
    PageWorld::settle();
}

}  // namespace

namespace {

TEST_F(WeatherPageUpdateTest, TwoIntervalsShowNoOutlookAndAskForADownloadThreeDoNot) {
    auto page = world_.page(berlin_);
    Phone phone(page);
    world_.failing = true;
    // As the stored outlook runs out, the page reads fewer intervals for the next 18 hours.
    std::size_t intervals = page->overviewArray().size();
    bool sawThree = false;
    // Walks on hour by hour until at most two intervals are left; 96 hours is the limit that stops
    // the loop if the count never falls.
    for (int hours = 0; hours < 96 && intervals > 2; ++hours) {
        world_.env.clock().advance(kHour);
        page->loadData();
        intervals = page->overviewArray().size();
        if (intervals == 3) {
            // Remembered because the checks for three intervals sit inside the loop and would be
            // skipped silently if the count jumped past three.
            sawThree = true;
            // Everything else kept fresh: no download is due.
            page->obs()->setExpires(pf::Date(now() + kHour));
            page->forecastArray()->front()->setExpires(pf::Date(now() + kHour));
            EXPECT_FALSE(page->shouldUpdateData());
            EXPECT_EQ(page->tableView().numberOfRowsInSection(WeatherViewController::OverviewSection), 1);
        }
    }
    EXPECT_TRUE(sawThree);
    ASSERT_EQ(intervals, 2u);
    // Both expiries are in the future again, so the two remaining intervals are the only reason
    // left for an update.
    page->obs()->setExpires(pf::Date(now() + kHour));
    page->forecastArray()->front()->setExpires(pf::Date(now() + kHour));
    EXPECT_TRUE(page->shouldUpdateData());
    EXPECT_EQ(page->tableView().numberOfRowsInSection(WeatherViewController::OverviewSection), 0);
}

}  // namespace
