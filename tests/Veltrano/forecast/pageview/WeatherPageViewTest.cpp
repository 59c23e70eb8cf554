/*
 * Drives the weather tab's page view controller and checks which page it shows, which place the
 * store holds as current, and what the bar, alerts, welcome pages and event counts do. A test
 * fills the store through `tab_`, makes the controller, usually puts it on a `TabPhone`, then
 * changes the store, posts a notice or swipes. `shown` and `shownName` settle pending work before
 * they look, while `currentName` reads the store as it stands. The store, user defaults and
 * notification center are the state shared between test and controller, so settings are in place
 * before the notice that makes the controller read them.
 */
#include <gtest/gtest.h>

#include "Veltrano/forecast/page/WeatherViewController.h"
#include "Veltrano/forecast/pageview/WeatherPageViewController.h"
#include "Veltrano/shell/onboarding/WelcomeViewController.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/bars/TabBarItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/presentation/AlertController.h"
#include "Veltrano/wind/page/WindThemeLocationViewController.h"
#include "tests/Veltrano/forecast/pageview/TabWorld.h"

namespace {

using app::WeatherPageViewController;
using app::WeatherViewController;
using Direction = pf::ui::PageViewController::NavigationDirection;
using tabtest::station;
using tabtest::TabPhone;
using tabtest::TabWorld;

constexpr std::int64_t kNotFound = WeatherPageViewController::kNotFound;

// All places made here share coordinates and time zone, so only the uid and the name tell one from
// another.
std::shared_ptr<vbase::LocationResult> place(std::int64_t uid, const std::string& name) {
    return pagetest::PageWorld::placeAt(uid, name, 52.5, 13.4, "Europe/Berlin");
}

using WindPage = app::WindThemeLocationViewController;

class WeatherPageViewTest : public ::testing::Test {
protected:
    // Settles first because a change of place or list may reach the page only through queued work.
    // The returned pointer does not own the page, and it is null when nothing is shown.
    WeatherViewController* shown(WeatherPageViewController& pages) {
        tab_.world.settle();
        return pages.shownPage();
    }
    std::string shownName(WeatherPageViewController& pages) {
        auto* page = shown(pages);
        return page && page->location() ? page->location()->name().value_or("") : "<none>";
    }
    // Does not settle, so an expectation directly after a post or a change of state also checks
    // that the store was updated by then.
    std::string currentName() const {
        auto city = tab_.world.store->cityObject();
        return city ? city->name().value_or("") : "<none>";
    }

    TabWorld tab_;
    std::shared_ptr<vbase::LocationResult> smart_ = place(900, "Here");
    // With `smart_` on, the full list is Here 0, Garden 1, Roof 2, Potsdam 3, Hamburg 4, Munich 5;
    // without it every index drops by one. The expected indexes below rest on this order.
    std::vector<std::shared_ptr<vbase::LocationResult>> stations_{station(801, "Garden", "70:ee:50:00:00:01"),
                                                                   station(802, "Roof", "70:ee:50:00:00:02")};
    std::vector<std::shared_ptr<vbase::LocationResult>> favorites_{place(101, "Potsdam"), place(102, "Hamburg"),
                                                                    place(103, "Munich")};
};

TEST_F(WeatherPageViewTest, TheListHoldsTheSmartFavouriteWhileOnThenStationsThenFavourites) {
    tab_.setPlaces(favorites_, stations_, smart_, true);
    auto pages = tab_.makePages();
    pages->loadViewIfNeeded();
    std::vector<std::string> names;
    for (const auto& entry : pages->locations()) names.push_back(entry["name"].stringValue().value_or("?"));
    EXPECT_EQ(names, (std::vector<std::string>{"Here", "Garden", "Roof", "Potsdam", "Hamburg", "Munich"}));

    // Only the setting is switched off while the store keeps its smart favourite. The entry must
    // still leave the list at the next `updateLocations`, which makes six entries five with Garden
    // in front.
    pf::UserDefaults::standardUserDefaults().setBool(false, app::keys::kEnableSmartFavorite);
    pages->updateLocations();
    EXPECT_EQ(pages->locations().size(), 5u);
    EXPECT_EQ(pages->locations().front()["name"].stringValue(), "Garden");
}

// Each case sets the store, makes a new controller and asks for the index without loading a view.
// With the favourite on, Hamburg is at 4, after Here, two stations and Potsdam; with it off, at 3.
// While the smart favourite is active the answer is 0, even though the city set is Hamburg.
TEST_F(WeatherPageViewTest, TheCurrentPlaceIsFoundByItsIdentifierAlone) {
    struct Case {
        const char* what;
        bool smartOn;
        bool smartActive;
        std::shared_ptr<vbase::LocationResult> city;
        std::int64_t index;
    };
    // Keeps Hamburg's uid 102 but differs in name and latitude, so a match on anything besides the
    // uid would miss index 3.
    auto sameUidOtherFields = place(102, "Renamed");
    sameUidOtherFields->setLatitude(10);
    auto noDevice = station(801, "Garden", std::nullopt);
    noDevice->setDeviceId(std::string());
    // Uid 102 is also Hamburg's. If the lookup fell through from stations to favourites, this case
    // would give 3 instead of `kNotFound`.
    auto unknownDevice = station(102, "Shed", "70:ee:50:00:00:09");
    const std::vector<Case> cases{
        {"location-based favourite current", true, true, favorites_[1], 0},
        {"second favourite, favourite on", true, false, favorites_[1], 4},
        {"second favourite, favourite off", false, false, favorites_[1], 3},
        {"equal uid, other fields", false, false, sameUidOtherFields, 3},
        {"second station", true, false, stations_[1], 2},
        // A station is looked for among the stations only, even when its uid is a favourite's.
        {"station of an unknown device", true, false, unknownDevice, kNotFound},
        {"station with an empty device", false, false, noDevice, kNotFound},
        {"place in no list", false, false, place(555, "Nowhere"), kNotFound},
    };
    for (const auto& c : cases) {
        tab_.setPlaces(favorites_, stations_, c.smartOn ? smart_ : nullptr, c.smartActive);
        // Set after `setPlaces`, so that the case's own city is the current one when the
        // controller is made.
        tab_.world.store->setCityObject(c.city);
        auto pages = tab_.makePages();
        pages->updateLocations();
        EXPECT_EQ(pages->indexOfCurrentLocation(), c.index) << c.what;
    }
}

// Feeds the list two malformed stations, a bare string and a dictionary without a uid. Neither may
// match the current station, and neither may break the building of a page.
TEST_F(WeatherPageViewTest, EntriesWithoutTheirIdentifierNeverMatch) {
    tab_.setPlaces({});
    auto noUid = place(0, "Lost").get()->asDict();
    // Erasing the key makes the uid absent, which is a different input from a uid of 0.
    noUid.erase("uid");
    tab_.world.favorites->setFavorites({});
    tab_.world.store->replaceNetatmoStations({pf::Value("not a place"), pf::Value(noUid)});
    auto city = station(7, "Garden", "70:ee:50:00:00:01");
    tab_.world.store->setCityObject(city);
    auto pages = tab_.makePages();
    pages->loadViewIfNeeded();
    EXPECT_EQ(pages->indexOfCurrentLocation(), kNotFound);
    // Still pages, of no place.
    auto page = pages->pageAtIndex(0);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->location()->uid());
    // Two entries make 0 and 1 the valid indexes, so 2 is the first past the end. Both it and -1
    // give a null page.
    EXPECT_FALSE(pages->pageAtIndex(2));
    EXPECT_FALSE(pages->pageAtIndex(-1));
}

TEST_F(WeatherPageViewTest, LoadingShowsTheCurrentPlaceAndTitlesTheBarAndTab) {
    tab_.setPlaces(favorites_);
    tab_.world.store->setCityObject(favorites_[2]);
    auto pages = tab_.makePages();
    TabPhone phone(pages);
    EXPECT_EQ(shownName(*pages), "Munich");
    // The favourites are the whole list here, so Munich, the third, is at index 2.
    EXPECT_EQ(shown(*pages)->index(), 2);
    auto* title = dynamic_cast<pf::ui::Button*>(pages->navigationItem().titleView().get());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->titleForState(pf::ui::Control::Normal), "Munich");
    // An ordinary favourite's title button carries its name without an image.
    EXPECT_FALSE(title->imageForState(pf::ui::Control::Normal));
    EXPECT_EQ(phone.navigation().tabBarItem().title(), "Weather");
    EXPECT_EQ(pages->supportedInterfaceOrientations(), pf::ui::InterfaceOrientationMaskPortrait);
    EXPECT_TRUE(pages->locationManager() && pages->locationManager()->isUpdatingLocation());
    EXPECT_EQ(pages->navigationItem().backBarButtonItem()->title(), "Back");
}

// Compares page addresses to tell a reused page from a new one. Among three favourites two swipes
// lead from index 0 to 2, and a swipe beyond either end is refused. `first` and `last` serve only
// for comparison after they are taken, so it does not matter if the controller has let a page go.
TEST_F(WeatherPageViewTest, NeighboursComeFromTheCacheUntilTheListOrLookChanges) {
    tab_.setPlaces(favorites_);
    tab_.world.store->setCityObject(favorites_[0]);
    auto pages = tab_.makePages();
    TabPhone phone(pages);
    auto* first = shown(*pages);
    ASSERT_TRUE(first);
    EXPECT_FALSE(pages->swipe(Direction::Reverse));
    ASSERT_TRUE(pages->swipe(Direction::Forward));
    ASSERT_TRUE(pages->swipe(Direction::Forward));
    EXPECT_EQ(shownName(*pages), "Munich");
    EXPECT_FALSE(pages->swipe(Direction::Forward));
    auto* last = shown(*pages);

    // A second round finds every page made already.
    ASSERT_TRUE(pages->swipe(Direction::Reverse));
    ASSERT_TRUE(pages->swipe(Direction::Reverse));
    EXPECT_EQ(shown(*pages), first);
    ASSERT_TRUE(pages->swipe(Direction::Forward));
    ASSERT_TRUE(pages->swipe(Direction::Forward));
    EXPECT_EQ(shown(*pages), last);

    // The list's content is unchanged, yet the notice alone must drop the cached pages: Munich is
    // shown again on a new page, and its neighbours are not made until they are needed.
    pf::NotificationCenter::defaultCenter().post(app::OVFavoritesUpdated, nullptr, {});
    EXPECT_NE(shown(*pages), last);
    EXPECT_EQ(pages->cachedPageCount(), 1u);  // only the one shown again
    EXPECT_EQ(shownName(*pages), "Munich");
}

// Runs all eight combinations of completed or cancelled, onto page 0 or page 2, smart favourite on
// or off. Only a completed swipe onto page 0 with the favourite on activates it and asks the
// delegate for one refresh. For cancelled swipes the `place` column is unused, since the name from
// before the swipe is expected instead.
TEST_F(WeatherPageViewTest, ASwipeMakesItsPageThePlaceOnlyWhenItCompletes) {
    struct Case {
        bool completes;
        bool ontoZero;
        bool smartOn;
        std::string place;
        bool active;
        int refreshes;
    };
    const std::vector<Case> cases{
        {true, true, true, "Here", true, 1},     {true, true, false, "Garden", false, 0},
        {true, false, true, "Roof", false, 0},   {true, false, false, "Potsdam", false, 0},
        {false, true, true, "", false, 0},       {false, true, false, "", false, 0},
        {false, false, true, "", false, 0},      {false, false, false, "", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "completes " << c.completes << " onto 0 " << c.ontoZero << " smart " << c.smartOn);
        tab_.setPlaces(favorites_, stations_, c.smartOn ? smart_ : nullptr, false);
        // Every swipe starts on page 1.
        tab_.world.store->setCityObject(c.smartOn ? stations_[0] : stations_[1]);
        // The start is Garden when Here takes page 0, and Roof when Garden does. Going back then
        // gives Here or Garden, and going forward gives Roof or Potsdam.
        auto pages = tab_.makePages();
        TabPhone phone(pages);
        shown(*pages);
        // Event and refresh counts carry on from case to case, so each case compares the
        // difference from its own start.
        const int events = tabtest::eventCount("Main", "Swipe favourites");
        const int refreshesBefore = tab_.delegate.refreshes;
        const auto expectedDirection = c.ontoZero ? Direction::Reverse : Direction::Forward;
        const std::string before = currentName();
        // The result says that the swipe could begin; it is true for the cancelled swipes too.
        ASSERT_TRUE(pages->swipe(expectedDirection, c.completes));
        tab_.world.settle();
        EXPECT_FALSE(pages->isPaging());
        EXPECT_EQ(currentName(), c.completes ? c.place : before);
        EXPECT_EQ(tab_.world.store->smartFavoriteActive(), c.active);
        EXPECT_EQ(tab_.delegate.refreshes - refreshesBefore, c.refreshes);
        EXPECT_EQ(tabtest::eventCount("Main", "Swipe favourites") - events, c.completes ? 1 : 0);
    }
}

// Rome is appended at index 3 and Oslo at 4, so the list grows from three entries to five while
// the store's favourites stay at three.
TEST_F(WeatherPageViewTest, APlaceInNoListGetsAPageAtTheEndUntilTheFavouritesChange) {
    tab_.setPlaces(favorites_);
    tab_.world.store->setCityObject(favorites_[1]);
    auto pages = tab_.makePages();
    TabPhone phone(pages);
    tab_.world.store->setCityObject(place(501, "Rome"));
    EXPECT_EQ(shownName(*pages), "Rome");
    tab_.world.store->setCityObject(place(502, "Oslo"));
    EXPECT_EQ(shownName(*pages), "Oslo");
    EXPECT_EQ(shown(*pages)->index(), 4);
    EXPECT_EQ(pages->locations().size(), 5u);
    // The store's own favourites are untouched.
    EXPECT_EQ(tab_.world.favorites->favorites().size(), 3u);

    // The list is rebuilt from the favourites alone and Rome and Oslo vanish. The current place,
    // Oslo, is then in no list, so the first favourite takes over in the store as well as on
    // screen.
    pf::NotificationCenter::defaultCenter().post(app::OVFavoritesUpdated, nullptr, {});
    EXPECT_EQ(pages->locations().size(), 3u);
    EXPECT_EQ(currentName(), "Potsdam");
    EXPECT_EQ(shownName(*pages), "Potsdam");
}

TEST_F(WeatherPageViewTest, FavouriteChangesKeepTheCurrentPlaceShown) {
    tab_.setPlaces(favorites_);
    tab_.world.store->setCityObject(favorites_[2]);
    auto pages = tab_.makePages();
    TabPhone phone(pages);
    // Added in front: the same place moves one position on.
    tab_.world.store->addFavorite(place(104, "Cologne")->asDict());
    // The new favourite was appended at index 3. Moving it to 0 gives Cologne, Potsdam, Hamburg,
    // Munich, which puts Munich at 3.
    tab_.world.store->moveFavoriteFromIndex(3, 0);
    EXPECT_EQ(shownName(*pages), "Munich");
    EXPECT_EQ(shown(*pages)->index(), 3);
    // Deleting the current place leaves nothing to keep shown, so the first of the remaining
    // favourites, Cologne, becomes current.
    tab_.world.store->deleteFavorite(favorites_[2]->asDict());
    EXPECT_EQ(shownName(*pages), "Cologne");
    EXPECT_EQ(currentName(), "Cologne");
}

TEST_F(WeatherPageViewTest, AChangeOfPlaceMidSwipeMovesNoPage) {
    tab_.setPlaces(favorites_);
    tab_.world.store->setCityObject(favorites_[0]);
    auto pages = tab_.makePages();
    TabPhone phone(pages);
    shown(*pages);
    // Calling the delegate method by hand holds the controller in the paging state, which a call
    // to `swipe` followed by settling would already have left.
    pages->willTransitionTo(*pages, {});
    tab_.world.store->setCityObject(favorites_[2]);
    EXPECT_EQ(shownName(*pages), "Potsdam");
    // The last argument reports the transition as not completed. The paging state must end in that
    // case too, or later changes of place would stay blocked.
    pages->didFinishAnimating(*pages, true, {}, false);
    EXPECT_FALSE(pages->isPaging());
}

TEST_F(WeatherPageViewTest, TheSmartFavouriteNoticeMovesPageZeroOnlyWhileItIsCurrent) {
    tab_.setPlaces(favorites_, {}, smart_, true);
    auto pages = tab_.makePages();
    TabPhone phone(pages);
    EXPECT_EQ(shownName(*pages), "Here");
    auto moved = place(901, "Elsewhere");
    // Page 0 is current here, so both the page and the store's current place must follow the smart
    // favourite to its new location.
    tab_.world.store->setSmartFavorite(moved);
    EXPECT_EQ(shownName(*pages), "Elsewhere");
    EXPECT_EQ(currentName(), "Elsewhere");

    // The flag has to be cleared as well as the city set, because an active smart favourite makes
    // page 0 current whatever the city is.
    tab_.world.store->setSmartFavoriteActive(false);
    tab_.world.store->setCityObject(favorites_[0]);
    EXPECT_EQ(shownName(*pages), "Potsdam");
    tab_.world.store->setSmartFavorite(place(902, "Further"));
    EXPECT_EQ(shownName(*pages), "Potsdam");
    EXPECT_EQ(currentName(), "Potsdam");
    // Page 0 does take on the new place; it is just not brought to the front.
    EXPECT_EQ(pages->pageAtIndex(0)->location()->name(), "Further");
}

// A notice without "newLocation" stands for a failed fix. It raises an alert for denied or
// restricted access, but not when access is granted, nor when another controller covers the tab.
TEST_F(WeatherPageViewTest, AFailedFixAlertsOnlyWhenShownAndAccessIsRefused) {
    tab_.setPlaces(favorites_);
    auto pages = tab_.makePages();
    TabPhone phone(pages);
    auto device = pf::LocationSimulator::current();
    const auto fail = [&] {
        pf::NotificationCenter::defaultCenter().post(app::LocationManagerDidUpdateLocationNotification, nullptr, {});
        phone.settle();
        const bool alerted = dynamic_cast<pf::ui::AlertController*>(pages->presentedViewController()) != nullptr;
        // An alert left up would still be found by the next call and be counted as a new one.
        if (alerted) pages->dismissViewController(false);
        phone.settle();
        return alerted;
    };
    device->setAuthorizationStatus(pf::LocationAuthorizationStatus::AuthorizedWhenInUse);
    EXPECT_FALSE(fail());
    device->setAuthorizationStatus(pf::LocationAuthorizationStatus::Denied);
    EXPECT_TRUE(fail());
    device->setAuthorizationStatus(pf::LocationAuthorizationStatus::Restricted);
    EXPECT_TRUE(fail());
    // Access is still restricted at this point, so the missing alert is due to the pushed
    // controller alone.
    phone.navigation().pushViewController(std::make_shared<pf::ui::ViewController>(), false);
    phone.settle();
    EXPECT_FALSE(fail());

    const int before = tab_.delegate.refreshes;
    // With a "newLocation" entry the notice asks for one refresh, even though the tab is still
    // covered.
    pf::NotificationCenter::defaultCenter().post(app::LocationManagerDidUpdateLocationNotification, nullptr,
                                                 {{"newLocation", pf::Value("fix")}});
    EXPECT_EQ(tab_.delegate.refreshes, before + 1);
}

TEST_F(WeatherPageViewTest, SwitchingTheSmartFavouriteOffWhileAwayFallsBackToTheFirstFavourite) {
    tab_.setPlaces(favorites_, {}, smart_, true);
    auto pages = tab_.makePages();
    TabPhone phone(pages);
    EXPECT_EQ(shownName(*pages), "Here");
    // The setting changes while the application is inactive and no notice is posted for it, so the
    // controller has to notice the difference on becoming active. The list shrinks from four
    // entries to three, and Potsdam replaces Here as the current place.
    pf::ui::Application::shared().resignActive();
    pf::UserDefaults::standardUserDefaults().setBool(false, app::keys::kEnableSmartFavorite);
    pf::ui::Application::shared().becomeActive();
    EXPECT_EQ(currentName(), "Potsdam");
    EXPECT_EQ(shownName(*pages), "Potsdam");
    EXPECT_EQ(pages->locations().size(), 3u);
    EXPECT_FALSE(pages->oldSmartFavoriteEnabled());
}

TEST_F(WeatherPageViewTest, AThemeChangeRemakesTheShownPageInTheNewLook) {
    // Cologne goes into the station list and takes index 0, which puts Munich at 3. The remade
    // page must keep that index.
    tab_.setPlaces(favorites_, {place(104, "Cologne")});
    tab_.world.store->setCityObject(favorites_[2]);
    auto pages = tab_.makePages();
    TabPhone phone(pages);
    auto* before = shown(*pages);
    ASSERT_EQ(before->index(), 3);
    // The theme is stored before the post because the notice itself carries none; the controller
    // has to read it from the defaults.
    pf::UserDefaults::standardUserDefaults().setObject(pf::Value(app::keys::kThemeWind), app::keys::kLastTheme);
    pf::NotificationCenter::defaultCenter().post(app::ThemeChangedNotification, nullptr, {});
    auto* after = shown(*pages);
    ASSERT_TRUE(dynamic_cast<WindPage*>(after));
    EXPECT_EQ(after->index(), 3);
    EXPECT_EQ(phone.navigation().tabBarItem().title(), "Wind");

    pf::UserDefaults::standardUserDefaults().removeObjectForKey(app::keys::kLastTheme);
    pf::NotificationCenter::defaultCenter().post(app::ThemeChangedNotification, nullptr, {});
    EXPECT_FALSE(dynamic_cast<WindPage*>(shown(*pages)));
    EXPECT_EQ(pages->currentThemeId(), "weatherViewController");
}

TEST_F(WeatherPageViewTest, AMissingPageSceneShowsNothing) {
    tab_.setPlaces(favorites_);
    // The stored theme names the scene a page is made from. With no such scene no page can be
    // made, and none may be counted in the cache.
    pf::UserDefaults::standardUserDefaults().setObject(pf::Value("noSuchScene"), app::keys::kLastTheme);
    auto pages = tab_.makePages();
    TabPhone phone(pages);
    EXPECT_FALSE(shown(*pages));
    EXPECT_EQ(pages->cachedPageCount(), 0u);
    pf::UserDefaults::standardUserDefaults().removeObjectForKey(app::keys::kLastTheme);
}

// ---- Welcome pages ----

class ScriptedWelcome : public app::WelcomeTest {
public:
    explicit ScriptedWelcome(bool due) : due_(due) {}
    void shouldShowWelcomeScreenWithCompletionHandler(std::function<void(bool)> completion) override {
        ++asked;
        completion(due_);
    }
    int asked = 0;

private:
    bool due_;
};

// Loading the view gets the answer before the tab is on screen, so it is kept as a flag. Appearing
// on the phone clears the flag and presents the pages, without asking a second time.
TEST_F(WeatherPageViewTest, DueWelcomePagesWaitForTheTabToAppear) {
    tab_.setPlaces(favorites_);
    app::WelcomeViewController::registerStoryboard();
    auto welcome = std::make_shared<ScriptedWelcome>(true);
    tab_.delegate.welcome = welcome;
    auto pages = tab_.makePages();
    pages->loadViewIfNeeded();
    tab_.world.settle();
    EXPECT_TRUE(pages->showWelcomeScreenWhenVisible());
    TabPhone phone(pages);
    EXPECT_FALSE(pages->showWelcomeScreenWhenVisible());
    ASSERT_TRUE(pages->presentedViewController());
    EXPECT_EQ(welcome->asked, 1);
}

TEST_F(WeatherPageViewTest, NoWelcomePagesOnceShownWhateverThePermissions) {
    tab_.setPlaces(favorites_);
    pf::UserDefaults::standardUserDefaults().setBool(true, app::keys::kDidShowWelcomeScreen);
    // Undetermined location access must not bring the welcome pages back once the defaults record
    // them as shown.
    pf::LocationSimulator::current()->setAuthorizationStatus(pf::LocationAuthorizationStatus::NotDetermined);
    tab_.delegate.welcome = std::make_shared<app::WelcomeScreenTest>();
    auto pages = tab_.makePages();
    TabPhone phone(pages);
    EXPECT_FALSE(pages->showWelcomeScreenWhenVisible());
    EXPECT_FALSE(pages->presentedViewController());
}

// The phone's first appearance counts one and the return from the pushed controller counts the
// second. The third appearance comes with analytics disabled, so the difference stays at 2.
TEST_F(WeatherPageViewTest, EveryAppearanceIsCounted) {
    tab_.setPlaces(favorites_);
    const int before = tabtest::eventCount("Menu", "Open weather");
    auto pages = tab_.makePages();
    TabPhone phone(pages);
    phone.navigation().pushViewController(std::make_shared<pf::ui::ViewController>(), false);
    phone.settle();
    phone.navigation().popViewController(false);
    phone.settle();
    EXPECT_EQ(tabtest::eventCount("Menu", "Open weather") - before, 2);
    pf::UserDefaults::standardUserDefaults().setBool(true, app::keys::kAnalyticsDisabled);
    phone.navigation().pushViewController(std::make_shared<pf::ui::ViewController>(), false);
    phone.settle();
    phone.navigation().popViewController(false);
    phone.settle();
    EXPECT_EQ(tabtest::eventCount("Menu", "Open weather") - before, 2);
}

}  // namespace

namespace {

// Three places on the real weather service and the feed server: each page downloads its place
// once, when it is first shown, the band comes with the first download, and swipes move the place.
TEST_F(WeatherPageViewTest, SwipingThroughThreePlacesDownloadsEachOnce) {
    const std::vector<std::shared_ptr<vbase::LocationResult>> places{
        pagetest::PageWorld::placeAt(2950159, "Berlin", 52.52, 13.41, "Europe/Berlin"),
        pagetest::PageWorld::placeAt(2852458, "Potsdam", 52.40, 13.07, "Europe/Berlin"),
        pagetest::PageWorld::placeAt(2911298, "Hamburg", 53.55, 9.99, "Europe/Berlin")};
    tab_.setPlaces(places);
    tab_.world.store->setCityObject(places[0]);
    auto pages = tab_.makePages();
    TabPhone phone(pages);
    ASSERT_TRUE(pages->updatingView());
    // Checked before settling, while the first download is still under way: the band must already
    // be at the top edge.
    EXPECT_EQ(pages->updatingView()->frame().y, 0);
    tab_.world.settle();
    const auto requests = [&] {
        std::vector<int> counts;
        for (const auto& place : places) counts.push_back(tab_.world.forecastRequests(place->uid()->integerValue()));
        return counts;
    };
    // Only the visible place has been requested, so neighbouring pages are not downloaded in
    // advance.
    EXPECT_EQ(requests(), (std::vector<int>{1, 0, 0}));
    ASSERT_TRUE(pages->swipe(Direction::Forward));
    tab_.world.settle();
    EXPECT_EQ(currentName(), "Potsdam");
    ASSERT_TRUE(pages->swipe(Direction::Forward));
    tab_.world.settle();
    EXPECT_EQ(currentName(), "Hamburg");
    EXPECT_EQ(requests(), (std::vector<int>{1, 1, 1}));
    // Two swipes back lead from Hamburg over Potsdam to Berlin. The counts must stay at one each,
    // as both pages already have their forecasts.
    ASSERT_TRUE(pages->swipe(Direction::Reverse));
    ASSERT_TRUE(pages->swipe(Direction::Reverse));
    tab_.world.settle();
    EXPECT_EQ(currentName(), "Berlin");
    EXPECT_EQ(requests(), (std::vector<int>{1, 1, 1}));
}

}  // namespace
