/*
 * Drives the favourites list screen from end to end and checks its rows, toolbar, map flip,
 * search, previews, timer and analytics. A test fills the store and sets up warnings or server
 * answers, opens the screen through the phone, acts on it, lets pending work finish, then reads
 * the labels, images and recorded events. Section 0 is the location-based "My Location" row and
 * section 1 holds the stored favourites, so an index path of {1, 0} is the first favourite.
 * Changes to settings do not redraw the rows by themselves, which several tests use to tell a
 * refreshed row from an untouched one. User defaults, the notification centre, the analytics sink
 * and the weather and warning services are shared objects, so what is set there reaches the screen
 * without being passed to it.
 */
#include "Veltrano/favourites/list/OVFavoritesViewController.h"
#include "Veltrano/favourites/LocationManager.h"
#include "Veltrano/station/login/NALoginViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "Veltrano/favourites/cells/FavoriteCell.h"
#include "Veltrano/favourites/cells/FavoriteCell_old.h"
#include "Veltrano/favourites/common/FavouritesImages.h"
#include "Veltrano/favourites/detail/FavoriteDetailViewController.h"
#include "Veltrano/favourites/map/MapViewController.h"
#include "Veltrano/favourites/map/NewLocation.h"
#include "Veltrano/favourites/search/AddCityViewController.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastImages.h"
#include "Veltrano/shell/interface/OVButton.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/web/OVWebViewController.h"
#include "Veltrano/wind/common/WindBox.h"
#include "Veltrano/wind/favourites/WindThemeFavoriteCell.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Timer.h"
#include "platform/location/LocationError.h"
#include "platform/net/URLSession.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/Toolbar.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controller/PreviewingContext.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/map/MapView.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/view/Device.h"
#include "tests/Veltrano/favourites/list/FavouritesListWorld.h"

namespace {

using app::OVFavoritesViewController;
using listtest::kMorning;
using pf::ui::IndexPath;

// Potsdam has a province, the second place none.
std::shared_ptr<vbase::LocationResult> potsdam() { return shelltest::place(2852458, "Potsdam", 52.4, 13.06); }
// The uid 2911298 is the one the warning tests use as their key for this place, so it must stay
// the same here and there. A fresh object is made on each call, so a test may change its
// coordinates without touching other places.
std::shared_ptr<vbase::LocationResult> hamburg() {
    auto place = shelltest::place(2911298, "Hamburg", 53.55, 10.0);
    place->setProvinceName(std::string());
    return place;
}
std::shared_ptr<vbase::LocationResult> berlin() { return shelltest::place(18228265, "Berlin", 52.52, 13.4); }

// Common ground for the tests: a world with server, store and device, a phone that shows the
// screen, and helpers that read rows and events. Tests reach the screen through phone.open() and
// call its handlers directly where a gesture would be too roundabout.
class FavoritesListTest : public ::testing::Test {
protected:
    // The crash reporter is shared by the whole process, so lines logged by an earlier test would
    // otherwise still be there when a test looks through them.
    void SetUp() override { pf::CrashReporter::shared().clear(); }

    // Replaces the whole list of favourites rather than appending to it; an empty vector clears
    // it. The notice is posted by hand after the list is set, so an open screen reloads from the
    // new contents. The main loop is only run until idle here, so a test that needs downloaded
    // weather or warnings settles the phone afterwards.
    void add(const std::vector<std::shared_ptr<vbase::LocationResult>>& places) {
        pf::Array list;
        for (const auto& p : places) list.push_back(p->asDict());
        world.store->favoritesManager().setFavorites(list);
        // As the store announces a replaced list.
        pf::NotificationCenter::defaultCenter().post(app::OVFavoritesUpdated);
        pf::RunLoop::main().runUntilIdle();
    }
    // Gives null when the cell at that place is missing or of another class, so tests assert on
    // the result before using it. The pointer does not own the cell: after a reload that may swap
    // cells, ask for the row again.
    app::FavoriteCell* row(OVFavoritesViewController& screen, IndexPath at) {
        return dynamic_cast<app::FavoriteCell*>(screen.tableView().cellForRowAtIndexPath(at).get());
    }
    // Names of the events sent without parameters, in the order they were recorded, so back() is
    // the latest. Events with parameters are left to actions(), and no event can appear in both
    // lists.
    std::vector<std::string> pageEvents() const {
        std::vector<std::string> names;
        for (const auto& e : pf::AnalyticsSink::shared().events())
            if (e.parameters.empty()) names.push_back(e.name);
        return names;
    }
    // Collects the item name of events that carry one, in sending order. An event that has
    // parameters but no item name shows up neither here nor in pageEvents().
    std::vector<std::string> actions() const {
        std::vector<std::string> found;
        for (const auto& e : pf::AnalyticsSink::shared().events()) {
            if (const auto at = e.parameters.find("item_name"); at != e.parameters.end()) found.push_back(at->second.description());
        }
        return found;
    }
    // Null both when nothing is presented and when what is presented is not an alert, so a false
    // result alone does not prove that the screen is uncovered.
    pf::ui::AlertController* alert() const { return dynamic_cast<pf::ui::AlertController*>(phone.presented()); }
    void advance(double seconds) { phone.phone.driver().advance(seconds); }

    // Declared before the phone, so it is built first and destroyed last: the store, server and
    // device outlive the screens that use them.
    listtest::ListWorld world;
    listtest::ListPhone phone;
};

TEST_F(FavoritesListTest, TwoSectionsWithHeadersOnlyOverRows) {
    // The favourites are in the store before the screen opens, so the first load already finds two
    // rows in section 1 and none in section 0.
    add({potsdam(), hamburg()});
    auto screen = phone.open();
    auto& table = screen->tableView();
    EXPECT_EQ(screen->supportedInterfaceOrientations(), pf::ui::InterfaceOrientationMaskPortrait);
    EXPECT_EQ(screen->title(), "Favorites");
    ASSERT_EQ(table.numberOfSections(), 2);
    EXPECT_EQ(table.numberOfRowsInSection(0), 0);
    EXPECT_EQ(screen->heightForHeaderInSection(table, 0), 0.0);
    EXPECT_FALSE(screen->viewForHeaderInSection(table, 0));
    EXPECT_EQ(screen->heightForHeaderInSection(table, 1), 22.0);
    EXPECT_TRUE(screen->viewForHeaderInSection(table, 1));
    // The table runs underneath the toolbar; an inset of the toolbar's height lets the last row be
    // scrolled clear of it.
    EXPECT_EQ(table.contentInset().bottom, pf::ui::Toolbar::kHeight);
    EXPECT_EQ(screen->weatherService(), &vbase::WeatherService::sharedManager());
    EXPECT_EQ(screen->alertService(), &vbase::OVAlertService::sharedManager());

    auto* first = row(*screen, {1, 0});
    auto* second = row(*screen, {1, 1});
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->cityLabel().text(), "Potsdam");
    EXPECT_EQ(first->regionLabel().text(), "Potsdam, Germany");
    EXPECT_EQ(second->regionLabel().text(), "Germany");
    // The rows asked the store, which fetched the observations; the merge refreshed them.
    EXPECT_GE(world.requests("/veltrano/WeatherServiceFeed.php"), 2);
    // A dash is what a row shows while it has no observation, so any other text means the fetched
    // weather has reached the label.
    EXPECT_NE(first->ttLabel().text(), "-");
    EXPECT_NE(first->ttLabel().text().find("°C"), std::string::npos) << first->ttLabel().text();
    EXPECT_TRUE(first->symbolView().image());
    EXPECT_FALSE(first->updateLabel().text().empty());

    // The location-based favourite appears once the setting is on and the list shows again.
    world.useSmartFavorite(berlin());
    // Called by hand to stand for the list coming back into view, since the row for the current
    // place is looked up at that moment. Settling afterwards lets its weather arrive before the
    // row is read.
    screen->viewWillAppear(false);
    phone.settle();
    ASSERT_EQ(table.numberOfRowsInSection(0), 1);
    EXPECT_EQ(screen->heightForHeaderInSection(table, 0), 22.0);
    EXPECT_EQ(row(*screen, {0, 0})->cityLabel().text(), "Berlin");
    EXPECT_EQ(phone.smartRefreshes, 0) << "no position yet";

    // Turned off: the section goes, and a new favourite of the store does not bring it back.
    pf::UserDefaults::standardUserDefaults().setBool(false, app::keys::kEnableSmartFavorite);
    screen->refreshSmartFavorite();
    EXPECT_EQ(table.numberOfRowsInSection(0), 0);
    // The store gets a new location-based favourite while the setting is off. The row count must
    // stay at 0, so the setting decides whether the section has a row, not the mere presence of a
    // favourite in the store.
    world.store->setSmartFavorite(potsdam());
    phone.settle();
    EXPECT_EQ(table.numberOfRowsInSection(0), 0);
}

TEST_F(FavoritesListTest, RowsFollowTheUnitsTheWarningsAndTheWarningSwitch) {
    add({potsdam(), hamburg()});
    // A warning is given as start, end and level. Potsdam's first runs from one hour before
    // kMorning to two hours after it at level 3, so it is in force now and gives the lev3 icon;
    // its second starts 80 hours ahead at level 2 and must not affect the icon.
    world.setWarnings("2852458", {{kMorning - 3600, kMorning + 7200, 3}, {kMorning + 80 * 3600, kMorning + 90 * 3600, 2}});
    // Starts 73 hours ahead, one hour past the 72-hour limit, so the icon stays hidden although
    // the level is 3. The distance to the start decides here, not the level.
    world.setWarnings("2911298", {{kMorning + 73 * 3600, kMorning + 80 * 3600, 3}});
    auto screen = phone.open();
    screen->reloadVisibleRows();
    phone.settle();
    auto* warned = row(*screen, {1, 0});
    auto* later = row(*screen, {1, 1});
    EXPECT_FALSE(warned->alertImage().isHidden());
    EXPECT_EQ(warned->alertImage().image(), app::ForecastImages::named("ic_warn-lev3"));
    EXPECT_TRUE(later->alertImage().isHidden()) << "a warning beyond 72 hours";

    // The value 1 selects Fahrenheit. Both settings are changed before the single reload, so one
    // pass must pick up the new unit and the switched-off warnings together.
    pf::UserDefaults::standardUserDefaults().setInteger(1, "temperature");
    pf::UserDefaults::standardUserDefaults().setBool(true, app::keys::kAlertsDisabled);
    screen->tableView().reloadData();
    phone.settle();
    // Fetched again because reloadData may put a different cell object in this place; the pointer
    // from before the reload must not be relied on.
    warned = row(*screen, {1, 0});
    EXPECT_NE(warned->ttLabel().text().find("°F"), std::string::npos) << warned->ttLabel().text();
    EXPECT_TRUE(warned->alertImage().isHidden());
}

TEST_F(FavoritesListTest, ARowWithoutObservationsStillShowsItsWarning) {
    // Hamburg's weather download fails: its row has no observation, hence no place of its own.
    world.server.answer("/veltrano/WeatherServiceFeed.php", [](const testsupport::FixtureServer::Request&) {
        // Applies to the whole weather feed and is installed before the screen opens, because rows
        // ask for their weather as they are shown. An earlier good answer would leave an
        // observation in the store and defeat the test.
        return testsupport::FixtureServer::Answer{.status = 500, .body = "down"};
    });
    add({hamburg()});
    world.setWarnings("2911298", {{kMorning - 3600, kMorning + 7200, 3}});
    auto screen = phone.open();
    screen->reloadVisibleRows();
    phone.settle();
    auto* shown = row(*screen, {1, 0});
    ASSERT_TRUE(shown);
    // The missing location proves that the row has no observation to take a uid from. The warning
    // icon expected next must therefore come from the uid of the favourite itself.
    EXPECT_FALSE(shown->location()) << "no observation";
    EXPECT_FALSE(shown->alertImage().isHidden());
    EXPECT_EQ(shown->alertImage().image(), app::ForecastImages::named("ic_warn-lev3"));
}

TEST_F(FavoritesListTest, APlaceWithUidZeroShowsTheEmptyLookAndItsWarning) {
    // The device's position before it was resolved to a place: uid 0, at Auckland, where it is
    // night at 10:30 UTC; the resolved Auckland favourite beside it shows the night.
    auto auckland = shelltest::place(2193733, "Auckland", -36.85, 174.76, "Pacific/Auckland");
    add({auckland});
    // Uses the same name, coordinates and time zone as the resolved favourite and differs in uid
    // alone, so any difference between the two rows comes from the uid of 0.
    world.useSmartFavorite(shelltest::place(0, "Auckland", -36.85, 174.76, "Pacific/Auckland"));
    world.setWarnings("0", {{kMorning - 3600, kMorning + 7200, 2}});
    // Even an observation the store holds under uid 0 is not read.
    auto stray = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSObs>(vbase::WeatherStoreModel::kObsEntity);
    // A complete and recent observation, dated ten minutes before kMorning, with a temperature and
    // a symbol. If the row looked up uid 0 in the store it would show a temperature instead of the
    // dash and an image instead of none.
    stray->setUid(0);
    stray->setTt(12);
    stray->setSymbol(1);
    stray->setDate(pf::Date(kMorning - 600));
    ASSERT_FALSE(vbase::WeatherService::sharedManager().moc()->save());
    // Counts the weather requests whose lid parameter equals the given uid. Matching the parameter
    // rather than the path alone keeps requests for the neighbouring row from being counted for
    // this one.
    const auto weatherAskedFor = [this](const std::string& uid) {
        int count = 0;
        for (const auto& r : world.server.requests())
            count += r.path == "/veltrano/WeatherServiceFeed.php" && favtest::parameter(r.query, "lid") == uid ? 1 : 0;
        return count;
    };
    auto screen = phone.open();
    screen->reloadVisibleRows();
    phone.settle();
    auto* resolved = row(*screen, {1, 0});
    // The resolved row serves as the control: it must have weather, the night colour and at least
    // one request. Without it, the empty look of the other row could also come from a feed that
    // does not answer at all.
    ASSERT_TRUE(resolved && resolved->obs());
    EXPECT_NE(resolved->ttLabel().text(), "-");
    EXPECT_EQ(resolved->backgroundColor(), app::Colors::nighttime());
    EXPECT_GE(weatherAskedFor("2193733"), 1);

    auto* mine = row(*screen, {0, 0});
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->cityLabel().text(), "Auckland");
    EXPECT_EQ(mine->regionLabel().text(), "Auckland, Germany");
    // No observations are asked for: the empty look, whatever the place's time of day.
    EXPECT_EQ(weatherAskedFor("0"), 0);
    EXPECT_FALSE(mine->obs());
    EXPECT_FALSE(mine->location());
    EXPECT_EQ(mine->ttLabel().text(), "-");
    EXPECT_EQ(mine->updateLabel().text(), "");
    EXPECT_FALSE(mine->symbolView().image());
    // It is night in Auckland at this hour, as the other row shows, yet this row gets the daytime
    // colour: without an observation the place's own time is not consulted.
    EXPECT_EQ(mine->backgroundColor(), app::Colors::daytime());
    // Its warnings still come, by its uid, unless they are switched off.
    EXPECT_FALSE(mine->alertImage().isHidden());
    EXPECT_EQ(mine->alertImage().image(), app::ForecastImages::named("ic_warn-lev2"));
    pf::UserDefaults::standardUserDefaults().setBool(true, app::keys::kAlertsDisabled);
    screen->reloadVisibleRows();
    phone.settle();
    // The same row object is checked after reloadVisibleRows(), so the refresh has to hide an icon
    // that is already showing and not merely leave a new one hidden.
    EXPECT_TRUE(mine->alertImage().isHidden());
    EXPECT_EQ(mine->ttLabel().text(), "-");
    EXPECT_EQ(weatherAskedFor("0"), 0);
}

TEST_F(FavoritesListTest, ChoosingARowMakesItTheWeatherTabsPlace) {
    add({potsdam()});
    world.useSmartFavorite(berlin());
    // Puts a second controller on the weather tab's stack. Choosing a favourite has to bring that
    // tab back to its root, which the stack size of 1 checks further down.
    phone.weatherTab->pushViewController(std::make_shared<pf::ui::ViewController>(), false);
    // Starts from another tab; with tab 0 already selected, the later check for index 0 would pass
    // without any switch having happened.
    phone.tabs->setSelectedIndex(1);
    auto screen = phone.open();
    phone.phone.driver().selectRow({1, 0});
    phone.settle();
    EXPECT_FALSE(world.store->smartFavoriteActive());
    ASSERT_TRUE(world.store->cityObject());
    EXPECT_EQ(world.store->cityObject()->name(), "Potsdam");
    EXPECT_EQ(phone.tabs->selectedIndex(), 0u);
    EXPECT_EQ(phone.weatherTab->viewControllers().size(), 1u);
    EXPECT_FALSE(phone.phone.navigation().topViewController()->presentedViewController()) << "closed";
    EXPECT_EQ(pageEvents().back(), "Search_Tab_Favourite_Tapped");
    EXPECT_EQ(actions().back(), "Open favourite");

    // Choosing a row closed the list, so it is opened anew for the second choice. This time the
    // "My Location" row is chosen, which marks the location-based favourite as active instead of
    // clearing that mark.
    screen = phone.open();
    phone.phone.driver().selectRow({0, 0});
    phone.settle();
    EXPECT_TRUE(world.store->smartFavoriteActive());
    // Compares the object itself, not just its name: the weather tab's place and the
    // location-based favourite must be one and the same.
    EXPECT_EQ(world.store->cityObject(), world.store->smartFavorite());
}

TEST_F(FavoritesListTest, EditingReordersAndDeletes) {
    add({});
    auto screen = phone.open();
    auto& table = screen->tableView();
    screen->toggleEditing();
    EXPECT_FALSE(table.isEditing()) << "nothing to edit";

    // Potsdam is listed twice on purpose; the two entries share a uid, which the deletion further
    // down depends on.
    add({potsdam(), hamburg(), potsdam()});
    phone.settle();
    ASSERT_EQ(table.numberOfRowsInSection(1), 3);
    screen->toggleEditing();
    EXPECT_TRUE(table.isEditing());
    EXPECT_EQ(screen->editButton()->style(), pf::ui::BarButtonItem::Style::Plain) << "the style follows on the next turn";
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->editButton()->style(), pf::ui::BarButtonItem::Style::Done);
    // While editing, the edit button is the one item that stays enabled, so nothing else on the
    // toolbar can be started in the middle of a change. Spacers are skipped because they are not
    // buttons.
    for (const auto& item : screen->toolbar()->items())
        if (!item->isSpace()) { EXPECT_EQ(item->isEnabled(), item.get() == screen->editButton()); }

    // Dragged over "My Location" it lands at the top of the favourites.
    EXPECT_EQ(screen->targetIndexPathForMoveFromRowAtIndexPath(table, {1, 1}, {0, 0}), (IndexPath{1, 0}));
    // A target past the last section is pulled back to the last favourite: with three rows that is
    // row 2. Together with the check above, a dragged row cannot leave section 1 at either end.
    EXPECT_EQ(screen->targetIndexPathForMoveFromRowAtIndexPath(table, {1, 0}, {2, 0}), (IndexPath{1, 2}));
    // The "My Location" row is not part of the stored list, so it can be neither deleted nor
    // moved.
    EXPECT_FALSE(screen->canEditRowAtIndexPath(table, {0, 0}).value());
    // Moves Hamburg from row 1 to row 0, turning Potsdam, Hamburg, Potsdam into Hamburg, Potsdam,
    // Potsdam. The screen's own list is read next, to show that the data moved along with the
    // table's rows.
    table.moveRowFromUser({1, 1}, {1, 0});
    phone.settle();
    ASSERT_EQ(screen->favorites().size(), 3u);
    EXPECT_EQ(pf::find(*screen->favorites()[0].dictionary(), "name")->description(), "Hamburg");

    // Deleting one of the two equal entries takes both: the table reloads instead of failing.
    table.commitEditingFromUser({1, 1});
    phone.settle();
    EXPECT_EQ(screen->favorites().size(), 1u);
    EXPECT_EQ(table.numberOfRowsInSection(1), 1);
    table.commitEditingFromUser({1, 0});
    phone.settle();
    EXPECT_EQ(table.numberOfRowsInSection(1), 0);
    EXPECT_EQ(screen->heightForHeaderInSection(table, 1), 0.0);
    EXPECT_FALSE(screen->viewForHeaderInSection(table, 1));

    // Leaving edit mode works with an empty list, although entering it needs at least one row.
    // Otherwise deleting the last favourite would leave the screen stuck in editing with its other
    // buttons disabled.
    screen->toggleEditing();
    pf::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(table.isEditing());
    EXPECT_EQ(screen->editButton()->style(), pf::ui::BarButtonItem::Style::Plain);
    for (const auto& item : screen->toolbar()->items()) EXPECT_TRUE(item->isEnabled());
}

TEST_F(FavoritesListTest, TheDetailButtonsCarryTheirRowsAfterAMove) {
    add({potsdam(), hamburg()});
    auto screen = phone.open();
    auto& table = screen->tableView();
    screen->toggleEditing();
    // Potsdam goes from row 0 to row 1. Its detail button must follow, because a tap finds the
    // place through the index path stored in the button.
    table.moveRowFromUser({1, 0}, {1, 1});
    phone.settle();
    auto* button = dynamic_cast<app::OVButton*>(table.cellForRowAtIndexPath({1, 1})->accessoryView().get());
    ASSERT_TRUE(button);
    // The buttons' index paths are renewed a short while after the move, not during it, so the
    // clock has to pass this delay before they are read.
    advance(OVFavoritesViewController::kIndexPathsDelay);
    phone.settle();
    // Looked up a second time because the cell, and with it the button, may have been replaced
    // since the move. This pointer is also the one tapped after editing ends.
    button = dynamic_cast<app::OVButton*>(table.cellForRowAtIndexPath({1, 1})->accessoryView().get());
    EXPECT_EQ(button->indexPath(), (IndexPath{1, 1}));
    screen->toggleEditing();
    phone.settle();

    // After editing the row's detail button is where it was, and a tap on it opens the details.
    phone.phone.driver().tap(*button);
    phone.settle();
    auto* detail = phone.presentedRoot<app::FavoriteDetailViewController>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->location()->name(), "Potsdam");
    EXPECT_FALSE(detail->isCurrentLocation());
}

TEST_F(FavoritesListTest, FlipsToTheMapAndBackOnTheClock) {
    add({potsdam()});
    auto screen = phone.open();
    // The segment is set before switchView() because the switch reads the wanted side from it: 1
    // is the map, 0 the list.
    screen->segmentedControl()->setSelectedSegmentIndex(1);
    screen->switchView();
    EXPECT_FALSE(screen->mapViewController()) << "on the next turn";
    pf::RunLoop::main().runUntilIdle();
    // The screen keeps the map controller and lets go of it when the flip back ends. This plain
    // pointer must therefore not be used after the last advance of the clock in this test.
    auto* map = screen->mapViewController();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->parentViewController(), screen.get());
    EXPECT_EQ(screen->contentView()->subviews().front().get(), &map->view());
    // In map mode the list's help and add buttons leave the bar, and the map's own switcher takes
    // the place of the title.
    EXPECT_FALSE(screen->navigationItem().leftBarButtonItem());
    EXPECT_FALSE(screen->navigationItem().rightBarButtonItem());
    EXPECT_EQ(screen->navigationItem().titleView().get(), map->mapSwitcher());
    EXPECT_EQ(screen->editButton()->image(), app::FavouritesImages::named("drop_pin"));
    // The views trade places at the end of the animation. Moving the clock by exactly the flip's
    // duration is enough to hide the table and leave the map showing.
    advance(OVFavoritesViewController::kFlipDuration);
    EXPECT_TRUE(screen->tableView().isHidden());
    EXPECT_FALSE(map->view().isHidden());
    EXPECT_EQ(pageEvents().back(), "Search_Tab_Toggle_View");
    EXPECT_EQ(actions().back(), "toggle view");

    // Runs the button's action as a tap would. The same button toggles editing in list mode, so
    // the table must stay out of editing here while the map gains exactly one new pin.
    ASSERT_TRUE(screen->editButton()->performAction());
    EXPECT_FALSE(screen->tableView().isEditing()) << "in map mode the button drops a pin";
    const auto& onMap = map->mapview()->annotations();
    EXPECT_EQ(std::count_if(onMap.begin(), onMap.end(),
                            [](const auto& a) { return std::dynamic_pointer_cast<app::NewLocation>(a) != nullptr; }),
              1);
    EXPECT_TRUE(map->findStationButton()->isEnabled());

    screen->segmentedControl()->setSelectedSegmentIndex(0);
    screen->switchView();
    pf::RunLoop::main().runUntilIdle();
    // The bar and the button's image are back as soon as the switch has run, before the animation
    // ends; the map controller is the part that waits for the end.
    EXPECT_EQ(screen->navigationItem().leftBarButtonItem().get(), screen->helpButton());
    EXPECT_EQ(screen->navigationItem().rightBarButtonItem().get(), screen->addFavButton());
    EXPECT_FALSE(screen->navigationItem().titleView());
    EXPECT_EQ(screen->editButton()->image(), app::FavouritesImages::named("tpl_sort-list"));
    EXPECT_TRUE(screen->mapViewController()) << "kept until the flip ends";
    advance(OVFavoritesViewController::kFlipDuration);
    EXPECT_FALSE(screen->mapViewController());
    EXPECT_FALSE(screen->tableView().isHidden());
}

TEST_F(FavoritesListTest, ASwitchWithoutAMapStillCountsButFlipsNothing) {
    // Made without its storyboard the screen has no content view for a map.
    auto bare = std::make_shared<OVFavoritesViewController>();
    auto segments = std::make_shared<pf::ui::SegmentedControl>(
        std::vector<pf::ui::SegmentedControl::Item>{{"List", nullptr}, {"Map", nullptr}});
    segments->setSelectedSegmentIndex(1);
    bare->setSegmentedControl(segments);
    bare->loadViewIfNeeded();
    const std::size_t before = actions().size();
    // Calls the switch itself instead of switchView(), which would put it off to the next turn, so
    // the results can be checked right away.
    bare->doSwitch();
    // The screen counts itself as being in map mode although no map exists, so showMapView() must
    // not be taken as a sign that mapViewController() is set.
    EXPECT_TRUE(bare->showMapView());
    EXPECT_FALSE(bare->mapViewController());
    EXPECT_FALSE(bare->tableView().isHidden());
    EXPECT_EQ(pageEvents().back(), "Search_Tab_Toggle_View");
    ASSERT_EQ(actions().size(), before + 1);
    EXPECT_EQ(actions().back(), "toggle view");
    bare->toggleEditing();  // no map to drop a pin on
    EXPECT_FALSE(bare->tableView().isEditing());
}

TEST_F(FavoritesListTest, Locating) {
    auto screen = phone.open();
    // Both refusals must lead to the same alert. It is closed at the end of each round, or the
    // second round would find the alert of the first and pass without a new one.
    for (auto status : {pf::LocationAuthorizationStatus::Denied, pf::LocationAuthorizationStatus::Restricted}) {
        world.device->setAuthorizationStatus(status);
        screen->locateMe();
        phone.settle();
        ASSERT_TRUE(alert());
        EXPECT_EQ(alert()->alertTitle(), "Localization unavailable");
        phone.phone.driver().pressAlertAction("OK");
        phone.settle();
    }
    world.device->setAuthorizationStatus(pf::LocationAuthorizationStatus::AuthorizedWhenInUse);

    // No fix yet, then a failed one: one "Not Found".
    screen->locateMe();
    EXPECT_TRUE(screen->waitingForLocationSearch());
    ASSERT_FALSE(world.device->failWithError(pf::LocationError::kDenied));
    phone.settle();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->alertTitle(), "Not Found");
    EXPECT_FALSE(screen->waitingForLocationSearch());
    phone.phone.driver().pressAlertAction("OK");
    phone.settle();
    // The same failure a second time, now with no wait pending: errors the user did not ask about
    // must not bring up an alert.
    ASSERT_FALSE(world.device->failWithError(pf::LocationError::kDenied));
    phone.settle();
    EXPECT_FALSE(alert()) << "only while waiting";
    world.device->setAuthorizationStatus(pf::LocationAuthorizationStatus::AuthorizedWhenInUse);

    // The fix that answers a wait opens the search near it; later a stale one does so at once.
    screen->locateMe();
    ASSERT_FALSE(world.device->deliverLocations({pf::Location({52.4, 13.06}, 0, 65, -1, world.env.clock().now())}));
    phone.settle();
    ASSERT_TRUE(phone.presentedRoot<app::AddCityViewController>());
    phone.presented()->dismissViewController(false);
    phone.settle();
    // Ages the known position by an hour. No new fix is delivered afterwards, so the search that
    // opens next can only have been given the old one, which the latitude of 52.4 confirms.
    advance(3600);
    screen->locateMe();
    phone.settle();
    auto* search = phone.presentedRoot<app::AddCityViewController>();
    ASSERT_TRUE(search);
    ASSERT_TRUE(search->currentLocation());
    EXPECT_NEAR(search->currentLocation()->coordinate().latitude, 52.4, 1e-9);
    EXPECT_EQ(pageEvents().back(), "Search_Tab_Locate_Tapped");
    EXPECT_EQ(actions().back(), "Locate me");
}

TEST_F(FavoritesListTest, AHiddenListIgnoresTheDevicesPosition) {
    auto screen = phone.open();
    screen->locateMe();
    screen->viewWillDisappear(false);
    ASSERT_FALSE(world.device->failWithError(pf::LocationError::kDenied));
    phone.settle();
    EXPECT_FALSE(alert());
    // The wait is still pending because the hidden screen never handled the failure; handling it
    // would have cleared the flag as well as shown the alert.
    EXPECT_TRUE(screen->waitingForLocationSearch());
}

TEST_F(FavoritesListTest, DetailsPreviewsAndHelp) {
    // Same uid and name as the first favourite, but at 0, 0, which the screen treats as having no
    // coordinates. It refuses to make details for such a place instead of opening them at that
    // point.
    auto broken = potsdam();
    broken->setLatitude(0.0);
    broken->setLongitude(0.0);
    add({potsdam(), broken});
    world.useSmartFavorite(berlin());
    // Set before the screen opens and taken back straight after, so the screen has to note the
    // ability while opening. The device object is shared, and leaving the ability on would change
    // what later tests see.
    pf::ui::Device::currentDevice().setFirmPressCapable(true);
    auto screen = phone.open();
    pf::ui::Device::currentDevice().setFirmPressCapable(false);
    EXPECT_FALSE(screen->detailViewControllerForIndexPath({1, 1})) << "no coordinates";
    EXPECT_FALSE(screen->detailViewControllerForIndexPath({1, 5})) << "beyond the list";
    auto mine = std::dynamic_pointer_cast<app::FavoriteDetailViewController>(screen->detailViewControllerForIndexPath({0, 0}));
    ASSERT_TRUE(mine);
    EXPECT_TRUE(mine->isCurrentLocation());

    auto& table = screen->tableView();
    // The row's rectangle is in the table's coordinates, so a point inside it is converted before
    // it is pressed. The point lies 40 from the left edge and halfway down, which is on the row's
    // text side and away from the accessory.
    const pf::Rect cell = table.rectForRowAtIndexPath({1, 0});
    const pf::Point press = table.convertPointToView({cell.x + 40, cell.y + cell.height / 2}, nullptr);
    auto preview = phone.phone.driver().firmPress(press);
    ASSERT_TRUE(std::dynamic_pointer_cast<app::FavoriteDetailViewController>(preview));
    phone.phone.driver().commitPreview();
    phone.settle();
    // Committing must present the very controller that was previewed, not a second one made for
    // the same row.
    EXPECT_EQ(phone.presentedRoot<app::FavoriteDetailViewController>(), preview.get());
    phone.presented()->dismissViewController(false);
    phone.settle();

    screen->showHelp();
    phone.settle();
    auto* help = phone.presentedRoot<app::OVWebViewController>();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->title(), "Help");
    ASSERT_TRUE(help->currentRequest());
    EXPECT_EQ(help->currentRequest()->url(),
              world.store->context().settings.webSite +
                  "/fileadmin/veltrano/pages.php?loadSection=iPhone_favourites&langCode=en");
    EXPECT_EQ(actions().back(), "Open help");
    phone.presented()->dismissViewController(false);
    phone.settle();

    // The station sign-in the application hands the screen: the login screen from its nib, wrapped.
    app::NALoginViewController::registerNib();
    app::OVFavoritesViewController::Neighbours withLogin;
    // Takes this single maker from the application's set and leaves the others at their defaults,
    // so the test covers how the login screen is made without bringing in the rest of the
    // application.
    withLogin.makeStationLogin = app::OVFavoritesViewController::Neighbours::ofApplication().makeStationLogin;
    screen->setNeighbours(withLogin);
    screen->showNetatmoLogin();
    phone.settle();
    EXPECT_TRUE(phone.presentedRoot<app::NALoginViewController>());
}

TEST_F(FavoritesListTest, TheTimerReloadsEveryFiveMinutesInTheForeground) {
    add({potsdam()});
    auto screen = phone.open();
    ASSERT_TRUE(screen->updateTimer());
    // The unit is changed after the rows were filled, which makes it a marker: a row keeps °C
    // until something refreshes it and then shows °F.
    pf::UserDefaults::standardUserDefaults().setInteger(1, "temperature");
    // Stops one second short of the interval, where the row must still show the old unit; the next
    // second makes the timer fire. Checking both sides fixes the interval and not just that some
    // reload happens.
    advance(OVFavoritesViewController::kUpdateInterval - 1);
    EXPECT_NE(row(*screen, {1, 0})->ttLabel().text().find("°C"), std::string::npos);
    advance(1);
    phone.settle();
    EXPECT_NE(row(*screen, {1, 0})->ttLabel().text().find("°F"), std::string::npos);

    // Going to the background drops the timer altogether, and becoming active makes a new one, so
    // no reloads happen while nobody can see them.
    pf::NotificationCenter::defaultCenter().post(pf::ApplicationDidEnterBackgroundNotification);
    EXPECT_FALSE(screen->updateTimer());
    pf::NotificationCenter::defaultCenter().post(pf::ApplicationDidBecomeActiveNotification);
    ASSERT_TRUE(screen->updateTimer());
    EXPECT_TRUE(screen->updateTimer()->isValid());

    // The timer ends with the screen.
    std::weak_ptr<pf::Timer> timer = screen->updateTimer();
    phone.close();
    screen.reset();
    phone.navigation.reset();
    pf::RunLoop::main().runUntilIdle();
    auto left = timer.lock();
    // The timer may be gone or merely invalid, since the run loop could still hold it for a
    // moment; what counts is that it cannot fire again.
    EXPECT_TRUE(!left || !left->isValid());
}

TEST_F(FavoritesListTest, NoticesRefreshTheRowsTheyConcern) {
    add({berlin(), potsdam()});
    world.useSmartFavorite(berlin());
    auto screen = phone.open();
    pf::UserDefaults::standardUserDefaults().setInteger(1, "temperature");
    auto& center = pf::NotificationCenter::defaultCenter();
    // The uid is Berlin's, which appears twice: as the location-based row and as the first
    // favourite. Both must change to °F, while Potsdam keeps °C because its uid differs.
    center.post(vbase::OVMeteoContextDidMergeNotification, nullptr, {{"uid", pf::Value(18228265)}});
    phone.settle();
    EXPECT_NE(row(*screen, {0, 0})->ttLabel().text().find("°F"), std::string::npos);
    EXPECT_NE(row(*screen, {1, 0})->ttLabel().text().find("°F"), std::string::npos);
    EXPECT_NE(row(*screen, {1, 1})->ttLabel().text().find("°C"), std::string::npos) << "another place";
    // A uid that no row has must refresh nothing, rather than fall back to refreshing the whole
    // list.
    center.post(vbase::OVMeteoContextDidMergeNotification, nullptr, {{"uid", pf::Value(1)}});
    phone.settle();
    EXPECT_NE(row(*screen, {1, 1})->ttLabel().text().find("°C"), std::string::npos);

    // The station notice refreshes every row with content.
    center.post(app::NADataWasUpdatedNotification);
    phone.settle();
    EXPECT_NE(row(*screen, {1, 1})->ttLabel().text().find("°F"), std::string::npos);
}

TEST_F(FavoritesListTest, WhileScrollingRowsKeepTheirTextsAndRefreshWhenItEnds) {
    world.useSmartFavorite(berlin());
    add({});
    auto screen = phone.open();
    auto& table = screen->tableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 1);
    screen->scrollViewWillBeginDragging(table);
    EXPECT_TRUE(screen->isScrolling());
    pf::UserDefaults::standardUserDefaults().setInteger(1, "temperature");
    pf::NotificationCenter::defaultCenter().post(app::NADataWasUpdatedNotification);
    screen->reloadVisibleRows();
    phone.settle();
    EXPECT_NE(row(*screen, {0, 0})->ttLabel().text().find("°C"), std::string::npos) << "kept while scrolling";
    // The argument says that the list goes on gliding after the finger is lifted, so scrolling has
    // not ended yet. The refresh held back until now follows when the gliding stops.
    screen->scrollViewDidEndDragging(table, true);
    EXPECT_TRUE(screen->isScrolling()) << "still decelerating";
    screen->scrollViewDidEndDecelerating(table);
    EXPECT_FALSE(screen->isScrolling());
    // Without favourites the "My Location" row is refreshed all the same.
    EXPECT_NE(row(*screen, {0, 0})->ttLabel().text().find("°F"), std::string::npos);
}

TEST_F(FavoritesListTest, EditingEndsBeforeTheSearchAndWhenTheListGoes) {
    add({potsdam()});
    auto screen = phone.open();
    screen->toggleEditing();
    ASSERT_TRUE(screen->tableView().isEditing());
    // Opening the search has to end editing by itself; the list must not still be in edit mode
    // when the user comes back from the search.
    screen->showSearch();
    phone.settle();
    EXPECT_FALSE(screen->tableView().isEditing());
    EXPECT_TRUE(phone.presentedRoot<app::AddCityViewController>());
    phone.presented()->dismissViewController(false);
    phone.settle();
    screen->toggleEditing();
    ASSERT_TRUE(screen->tableView().isEditing());
    screen->viewWillDisappear(false);
    EXPECT_FALSE(screen->tableView().isEditing());
}

TEST_F(FavoritesListTest, AnAddedFavouriteIsScrolledToTheTop) {
    std::vector<std::shared_ptr<vbase::LocationResult>> many;
    // Fourteen rows, more than fit on the screen, with uids 3000 to 3013. With a short list the
    // added row would be visible without any scrolling and the test would prove nothing.
    for (int i = 0; i < 14; ++i) many.push_back(shelltest::place(3000 + i, "Place " + std::to_string(i), 52.0, 13.0));
    add(many);
    auto screen = phone.open();
    auto& table = screen->tableView();
    world.store->addFavorite(shelltest::place(2852458, "Potsdam", 52.4, 13.06)->asDict());
    phone.settle();
    ASSERT_EQ(table.numberOfRowsInSection(1), 15);
    // Asks whether row 14 is visible. Rows count from 0, so with the added favourite this is the
    // fifteenth and last one.
    const auto lastShown = [&] {
        const auto rows = table.indexPathsForVisibleRows();
        return std::find(rows.begin(), rows.end(), IndexPath{1, 14}) != rows.end();
    };
    // The added row goes as far up as the list lets it: at its end.
    EXPECT_TRUE(lastShown());
    EXPECT_GT(table.contentOffset().y, 0);

    // Not found by uid: the last row.
    table.setContentOffset({0, 0});
    phone.settle();
    // Confirms that the last row has gone out of sight after going back to the top, so finding it
    // again below has to come from the notice.
    ASSERT_FALSE(lastShown());
    // Posts the notice for an added favourite with an empty dictionary, which holds no uid to look
    // up. The screen must cope with that and fall back to the end of the list.
    pf::NotificationCenter::defaultCenter().post(
        app::OVFavoritesUpdated, nullptr,
        {{app::OVFavoriteActionKey, pf::Value(app::OVFavoriteAdded)}, {app::OVFavoriteKey, pf::Value(pf::Dictionary{})}});
    phone.settle();
    EXPECT_TRUE(lastShown());
    // A deletion notice is left to the one who deleted.
    table.setContentOffset({0, 0});
    pf::NotificationCenter::defaultCenter().post(app::OVFavoritesUpdated, nullptr,
                                                 {{app::OVFavoriteActionKey, pf::Value(app::OVFavoriteDeleted)}});
    phone.settle();
    EXPECT_EQ(table.contentOffset().y, 0);
}

TEST_F(FavoritesListTest, TheWindLookShowsWindRowsAndTheLookChangeRebuildsThem) {
    add({potsdam(), hamburg()});
    auto screen = phone.open();
    EXPECT_TRUE(row(*screen, {1, 0}));
    // Remembers how many lines were logged so far; the loop further down looks only at those added
    // by the change of look.
    const auto logged = pf::CrashReporter::shared().lines().size();
    // The new look is stored before the notice is posted, because the screen reads the setting
    // when the notice arrives. The other order would rebuild the rows in the old look.
    pf::UserDefaults::standardUserDefaults().setObject(pf::Value(app::keys::kThemeWind), app::keys::kLastTheme);
    pf::NotificationCenter::defaultCenter().post(app::ThemeChangedNotification);
    phone.settle();
    auto* wind = dynamic_cast<app::WindThemeFavoriteCell*>(screen->tableView().cellForRowAtIndexPath({1, 0}).get());
    ASSERT_TRUE(wind);
    EXPECT_EQ(wind->cityLabel().text(), "Potsdam");
    EXPECT_EQ(wind->regionLabel().text(), "Potsdam, Germany");
    // Without a province the region line is the country alone.
    auto* windHamburg = dynamic_cast<app::WindThemeFavoriteCell*>(screen->tableView().cellForRowAtIndexPath({1, 1}).get());
    ASSERT_TRUE(windHamburg);
    EXPECT_EQ(windHamburg->regionLabel().text(), "Germany");
    ASSERT_TRUE(wind->obs());
    EXPECT_EQ(wind->windBox().time(), wind->obs()->date());
    EXPECT_FALSE(wind->windBox().timeLabel().isHidden());
    EXPECT_TRUE(dynamic_cast<app::OVButton*>(wind->accessoryView().get()));
    // The row height belongs to the look as much as the cell class does; the table must ask for it
    // again, or wind rows would be drawn at the standard height.
    EXPECT_EQ(screen->tableView().rectForRowAtIndexPath({1, 0}).height, app::WindThemeFavoriteCell::cellHeight());
    // Nothing logged since the change may mention the cell class: the new rows must come from a
    // proper registration and not be reported as missing or unsuitable.
    const auto& lines = pf::CrashReporter::shared().lines();
    for (std::size_t i = logged; i < lines.size(); ++i) EXPECT_EQ(lines[i].find("FavoriteCell"), std::string::npos) << lines[i];

    pf::UserDefaults::standardUserDefaults().setObject(pf::Value(app::keys::kThemeStandard), app::keys::kLastTheme);
    pf::NotificationCenter::defaultCenter().post(app::ThemeChangedNotification);
    phone.settle();
    EXPECT_TRUE(row(*screen, {1, 0}));
    EXPECT_EQ(screen->tableView().rectForRowAtIndexPath({1, 0}).height, app::FavoriteCell::kRowHeight);
}

TEST_F(FavoritesListTest, CategoryEventsOnlyWhileAnalyticsIsOn) {
    pf::UserDefaults::standardUserDefaults().setBool(true, "analyticsDisabled");
    auto screen = phone.open();
    // Counted after the screen has opened, so the comparison below concerns the tap on locating
    // alone.
    const auto before = actions().size();
    EXPECT_EQ(pageEvents().back(), "Search_Tab_Tap");
    // Opening sends two plain events, the page view and then the tap. They are sent although
    // analytics is disabled; that setting holds back the events with a category.
    EXPECT_EQ(pageEvents()[pageEvents().size() - 2], "Search_Tab_Page_View");
    screen->locateMe();
    phone.settle();
    EXPECT_EQ(actions().size(), before);
    EXPECT_EQ(pageEvents().back(), "Search_Tab_Locate_Tapped");
    // The setting is read again when events are sent, so reopening the list is enough for category
    // events to return.
    pf::UserDefaults::standardUserDefaults().setBool(false, "analyticsDisabled");
    phone.close();
    phone.open();
    EXPECT_EQ(actions().back(), "Open favourites");
}

TEST_F(FavoritesListTest, ALateWarningAnswerForAReusedRowIsDropped) {
    add({potsdam()});
    world.setWarnings("2852458", {{kMorning - 3600, kMorning + 7200, 3}});
    auto screen = phone.open();
    auto& table = screen->tableView();
    // Keeps a shared pointer to the cell so that it can be compared later. Had the cell been
    // destroyed meanwhile, a new one might sit at the same address and pass for it.
    const auto first = table.cellForRowAtIndexPath({1, 0});
    ASSERT_TRUE(first);
    ASSERT_FALSE(row(*screen, {1, 0})->alertImage().isHidden());

    // Potsdam's next warning answer is held at the server until let go; the others answer at once.
    struct Hold {
        std::mutex mutex;
        std::condition_variable changed;
        bool asked = false;
        bool letGo = false;
        void release() {
            {
                const std::lock_guard lock(mutex);
                letGo = true;
            }
            changed.notify_all();
        }
        bool wasAsked() {
            const std::lock_guard lock(mutex);
            return asked;
        }
    };
    auto hold = std::make_shared<Hold>();
    // Opens the gate when the test body is left, also when a failed ASSERT returns early.
    // Otherwise the handler would wait for ever and the server could not finish. Releasing twice
    // does no harm, as the flag just stays set.
    struct Release {
        std::shared_ptr<Hold> hold;
        ~Release() { hold->release(); }
    } release{hold};
    world.server.answer("/service/AlertFeed.php", [this, hold](const testsupport::FixtureServer::Request& request) {
        const std::string lid = favtest::parameter(request.query, "lid");
        if (lid == "2852458") {
            std::unique_lock lock(hold->mutex);
            hold->asked = true;
            // Waiting gives up the mutex, so wasAsked() can look at the flags meanwhile. The
            // condition is checked before sleeping, so a release that came first is not missed.
            hold->changed.wait(lock, [&] { return hold->letGo; });
        }
        return testsupport::FixtureServer::Answer{.body = world.alertFeed(lid), .contentType = "text/xml"};
    });
    // The first warning answer is still cached from opening the screen. Without clearing it the
    // refresh would be served from there and the held request would never reach the server.
    vbase::OVAlertService::sharedManager().clearCache();
    screen->reloadVisibleRows();
    // Goes on only once the request is at the server, for at most 30 seconds. Replacing the
    // favourites earlier could mean that Potsdam was never asked for, and there would be no late
    // answer.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return hold->wasAsked(); }, 30.0));

    // Meanwhile the row is reused for Hamburg, which has no warning and answers first.
    add({hamburg()});
    // Builds a condition for the run loop: the service no longer lists a download for this uid,
    // and the session's queue has no delegate work left that might still deliver the result.
    const auto answered = [](std::int64_t uid) {
        return [uid] {
            return !vbase::OVAlertService::sharedManager().locationDownloadsInProcess().count(uid) &&
                   pf::URLSession::shared().delegateQueue().operationCount() == 0;
        };
    };
    ASSERT_TRUE(pf::RunLoop::main().runUntil(answered(2911298), 30.0));
    // Settles the inner phone while Potsdam's answer is still being held; phone.settle() follows
    // after the release, when no download is stuck any more.
    phone.phone.settle();
    // The heart of the set-up: only if one cell object has served both places could Potsdam's
    // answer land in Hamburg's row. With a different cell the last checks would pass for the wrong
    // reason.
    ASSERT_EQ(table.cellForRowAtIndexPath({1, 0}), first) << "the same row object, reused";
    EXPECT_EQ(row(*screen, {1, 0})->cityLabel().text(), "Hamburg");
    EXPECT_TRUE(row(*screen, {1, 0})->alertImage().isHidden());

    // Potsdam's answer comes late: it is not for this row any more.
    hold->release();
    ASSERT_TRUE(pf::RunLoop::main().runUntil(answered(2852458), 30.0));
    phone.settle();
    EXPECT_EQ(row(*screen, {1, 0})->cityLabel().text(), "Hamburg");
    EXPECT_TRUE(row(*screen, {1, 0})->alertImage().isHidden());
}

TEST_F(FavoritesListTest, CategoryEventsCarryTheirCategoryActionAndLabel) {
    add({potsdam()});
    // Turns the events with an item id into "id/label" strings. A missing label is written as "-",
    // so an expected string that ends in a slash stands for a label that is present but has no
    // text.
    const auto category = [] {
        std::vector<std::string> found;
        for (const auto& e : pf::AnalyticsSink::shared().events()) {
            const auto id = e.parameters.find(app::AnalyticsWrapper::kItemIDKey);
            if (id == e.parameters.end()) continue;
            const auto label = e.parameters.find(app::AnalyticsWrapper::kLabelKey);
            found.push_back(id->second.description() + "/" + (label == e.parameters.end() ? "-" : label->second.description()));
        }
        return found;
    };
    // Notes the number of category events now and gives back a function that returns those
    // recorded since. The count is copied into that function because the local variable is gone by
    // the time it is called.
    const auto sinceNow = [&] {
        const std::size_t before = category().size();
        return [&, before] {
            const auto all = category();
            return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        };
    };
    auto opened = sinceNow();
    auto screen = phone.open();
    EXPECT_EQ(opened(), std::vector<std::string>{"id-Menu-Open favourites/"});

    // Goes through the whole switch: the segment, the call, the deferred turn and the animation.
    // Stopping earlier would let one case's flip run into the next.
    const auto switchTo = [&](int segment) {
        screen->segmentedControl()->setSelectedSegmentIndex(segment);
        screen->switchView();
        pf::RunLoop::main().runUntilIdle();
        advance(OVFavoritesViewController::kFlipDuration);
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> events;
    };
    // The cases share one screen and run in this order; going back to the list relies on the case
    // before it having gone to the map. The label names the side switched to.
    const Case cases[] = {
        // Closing the help shows the list again, which counts as an opening.
        {"help", [&] { screen->showHelp(); phone.settle(); phone.presented()->dismissViewController(false); phone.settle(); },
         {"id-Favourites-Open help/", "id-Menu-Open favourites/"}},
        {"to the map", [&] { switchTo(1); }, {"id-Favourites-toggle view/map"}},
        {"back to the list", [&] { switchTo(0); }, {"id-Favourites-toggle view/list"}},
        {"locate", [&] { screen->locateMe(); phone.settle(); }, {"id-Favourites-Locate me/"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        auto sent = sinceNow();
        test.act();
        // Compares the full list, so an extra, missing or reordered event fails as well as a wrong
        // one.
        EXPECT_EQ(sent(), test.events);
    }

    // Without a map screen to make the switch still counts (and shows nothing new).
    {
        // Scene registrations outlast the test, so the real ones are put back when this block
        // ends, however it is left. Without that, later tests would find no map.
        struct Restore {
            const app::AppSettings& settings;
            ~Restore() { app::FavouritesScreens::registerInterface(settings, {app::WindThemeFavoriteCell::favouritesRow()}); }
        } restore{world.store->context().settings};
        // Registers a plain controller under the map's scene name. The screen gets an object that
        // is not a map controller and has to carry on without a map.
        pf::ui::Storyboard::registerScene<pf::ui::ViewController>("favorites", "mapViewController");
        auto missing = sinceNow();
        switchTo(1);
        EXPECT_FALSE(screen->mapViewController());
        EXPECT_EQ(missing(), std::vector<std::string>{"id-Favourites-toggle view/map"});
        EXPECT_EQ(pageEvents().back(), "Search_Tab_Toggle_View");
        switchTo(0);
    }

    auto chosen = sinceNow();
    phone.phone.driver().selectRow({1, 0});
    phone.settle();
    EXPECT_EQ(chosen(), std::vector<std::string>{"id-Favourites-Open favourite/"});
}

TEST_F(FavoritesListTest, APositionNotWaitedForRefreshesTheLocationBasedFavourite) {
    auto screen = phone.open();
    ASSERT_FALSE(screen->waitingForLocationSearch());
    // An empty position must be ignored: the refresh count stays at 0. The real position that
    // follows raises it to 1.
    screen->updateLocation(std::nullopt);
    EXPECT_EQ(phone.smartRefreshes, 0);
    screen->updateLocation(pf::Location({52.4, 13.06}, 0, 65, -1, world.env.clock().now()));
    EXPECT_EQ(phone.smartRefreshes, 1);
    EXPECT_FALSE(phone.presented()) << "no search opens";
    // From the device, while shown; not once hidden.
    app::LocationManager::shared().currentLocation();
    ASSERT_FALSE(world.device->deliverLocations({pf::Location({52.41, 13.07}, 0, 65, -1, world.env.clock().now())}));
    phone.settle();
    // The count rises by one for the position delivered while the list is shown and stays at 2 for
    // the one delivered after it is hidden.
    EXPECT_EQ(phone.smartRefreshes, 2);
    screen->viewWillDisappear(false);
    ASSERT_FALSE(world.device->deliverLocations({pf::Location({52.42, 13.08}, 0, 65, -1, world.env.clock().now())}));
    phone.settle();
    EXPECT_EQ(phone.smartRefreshes, 2);
}

TEST_F(FavoritesListTest, TheAccessoryTheStationInfoAndCancel) {
    auto broken = hamburg();
    broken->setLatitude(0.0);
    broken->setLongitude(0.0);
    add({potsdam(), broken});
    auto screen = phone.open();
    auto& table = screen->tableView();
    struct Case {
        const char* what;
        std::function<void(const IndexPath&)> open;
    };
    // Two ways into the same details, so both must pass the same checks: nothing for a place
    // without coordinates, Potsdam's details for the other.
    const Case cases[] = {
        {"accessory", [&](const IndexPath& at) { screen->accessoryButtonTappedForRowWithIndexPath(table, at); }},
        {"station info", [&](const IndexPath& at) { screen->showNetatmoStationInfoForIndexPath(at); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The refused row comes first, while nothing is presented yet; after a successful opening
        // an empty result could not be told from a screen left over.
        test.open({1, 1});
        phone.settle();
        EXPECT_FALSE(phone.presented()) << "no coordinates, no details";
        test.open({1, 0});
        phone.settle();
        auto* detail = phone.presentedRoot<app::FavoriteDetailViewController>();
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->location()->name(), "Potsdam");
        phone.presented()->dismissViewController(false);
        phone.settle();
    }
    screen->cancelButtonPressed();
    advance(1);
    phone.settle();
    EXPECT_FALSE(phone.phone.navigation().topViewController()->presentedViewController());
    // Cancelling has closed the first screen, so dismiss() is tried on a newly opened one. Each
    // close is given a second on the clock to finish.
    screen = phone.open();
    screen->dismiss();
    advance(1);
    phone.settle();
    EXPECT_FALSE(phone.phone.navigation().topViewController()->presentedViewController());
}

TEST_F(FavoritesListTest, EachRowTellsItsPlacesTimeAndDayOrNight) {
    // At 10:30 UTC it is morning in Potsdam and half past eleven at night in Auckland.
    auto auckland = shelltest::place(2193733, "Auckland", -36.85, 174.76, "Pacific/Auckland");
    add({potsdam(), auckland});
    auto screen = phone.open();
    screen->reloadVisibleRows();
    phone.settle();
    struct Case {
        IndexPath at;
        const char* zone;
        pf::Color look;
    };
    for (const Case& test : {Case{{1, 0}, "Europe/Berlin", app::Colors::daytime()}, Case{{1, 1}, "Pacific/Auckland", app::Colors::nighttime()}}) {
        SCOPED_TRACE(test.zone);
        auto* shown = row(*screen, test.at);
        ASSERT_TRUE(shown && shown->obs() && shown->obs()->date());
        // Builds the expected time from the row's own observation date in the place's zone, using
        // the short time style. Both rows are read at one moment, so a row formatted in the
        // device's zone would fail for Auckland, where the clock is at half past eleven at night.
        pf::DateFormatter local;
        local.setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short);
        local.setTimeZone(*pf::TimeZone::named(test.zone));
        EXPECT_NE(shown->updateLabel().text().find(local.stringFromDate(*shown->obs()->date())), std::string::npos)
            << shown->updateLabel().text();
        EXPECT_EQ(shown->backgroundColor(), test.look);
    }
}

}  // namespace
