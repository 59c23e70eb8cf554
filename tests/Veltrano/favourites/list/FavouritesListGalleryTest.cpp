/*
 * Writes pictures of the favourites list and its row types. The first test drives one real list
 * through its states, with ListWorld supplying server, store and settings and ListPhone presenting
 * the screen. Since those states share one screen and the same settings, theme, editing mode and
 * map are switched back before the next picture. The second test needs no list: it builds cells by
 * hand and stacks them on a plain view.
 */
#include <gtest/gtest.h>

#include "Veltrano/favourites/cells/DashboardCell.h"
#include "Veltrano/favourites/cells/FavoriteCell.h"
#include "Veltrano/favourites/cells/FavoriteCell_old.h"
#include "Veltrano/favourites/list/OVFavoritesViewController.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "platform/location/LocationError.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/favourites/list/FavouritesListWorld.h"
#include "tools/feed-server/PresentWeather.h"

namespace {

using app::OVFavoritesViewController;
using listtest::kMorning;

// The favourites list and its rows, written for people to look at.
class FavouritesListGalleryTest : public ::testing::Test {
protected:
    // Replaces the whole list with these places, so add({}) empties it. The notification tells an
    // open list about the change, and draining the main loop lets the reactions to it finish
    // before the caller goes on.
    void add(const std::vector<std::shared_ptr<vbase::LocationResult>>& places) {
        pf::Array list;
        for (const auto& p : places) list.push_back(p->asDict());
        world.store->favoritesManager().setFavorites(list);
        pf::NotificationCenter::defaultCenter().post(app::OVFavoritesUpdated);
        pf::RunLoop::main().runUntilIdle();
    }
    void write(const std::string& name) { EXPECT_FALSE(gallery.write(phone.phone.window(), name)); }

    // Has to stand before the phone: the screens the phone opens rely on the store and
    // registrations made here. Members are destroyed in reverse order, so the phone goes first.
    listtest::ListWorld world;
    listtest::ListPhone phone;
    const pf::ui::testing::Gallery gallery{VELTRANO_GALLERY};
};

TEST_F(FavouritesListGalleryTest, WritesTheListScreens) {
    add({});
    auto empty = phone.open();
    write("favourites-empty");
    phone.close();

    // This is the first entry of the world's search answer, with the same identifier and name.
    world.useSmartFavorite(shelltest::place(2852458, "Potsdam", 52.4, 13.06));
    const auto abroad = [](std::int64_t uid, const char* name, const char* province, const char* country, double lat,
                           double lon, const char* zone) {
        auto p = shelltest::place(uid, name, lat, lon, zone);
        p->setProvinceName(std::string(province));
        p->setCountryName(std::string(country));
        return p;
    };
    add({shelltest::place(2911298, "Hamburg", 53.55, 10.0), abroad(2867714, "München", "Bayern", "Germany", 48.14, 11.58, "Europe/Berlin"),
         shelltest::place(2950159, "Berlin", 52.52, 13.41),
         abroad(2643743, "London", "England", "United Kingdom", 51.51, -0.13, "Europe/London"),
         abroad(5128581, "New York", "New York", "United States", 40.71, -74.0, "America/New_York")});
    // The world's clock stands at kMorning, so this warning began an hour ago and has two hours
    // left. The one for Berlin starts at this very moment and lasts five hours. Both are set
    // before the list opens and asks for them.
    world.setWarnings("2911298", {{kMorning - 3600, kMorning + 7200, 2}});
    world.setWarnings("2950159", {{kMorning, kMorning + 3600 * 5, 3}});
    auto screen = phone.open();
    screen->reloadVisibleRows();
    phone.settle();
    ASSERT_EQ(screen->tableView().numberOfRowsInSection(0), 1);
    write("favourites-list");

    // The same list in the wind look.
    pf::UserDefaults::standardUserDefaults().setObject(pf::Value(app::keys::kThemeWind), app::keys::kLastTheme);
    pf::NotificationCenter::defaultCenter().post(app::ThemeChangedNotification);
    phone.settle();
    write("favourites-wind");
    // Back to the standard look, or the editing and map pictures would come out in the wind look.
    pf::UserDefaults::standardUserDefaults().setObject(pf::Value(app::keys::kThemeStandard), app::keys::kLastTheme);
    pf::NotificationCenter::defaultCenter().post(app::ThemeChangedNotification);
    phone.settle();

    screen->toggleEditing();
    // Gives the change into editing mode half a second to play out before the picture is taken.
    phone.phone.driver().advance(0.5);
    phone.settle();
    write("favourites-editing");
    screen->toggleEditing();
    phone.settle();

    // Selecting the segment and switching the view are separate steps here: the index is set
    // first, then switchView() is called.
    screen->segmentedControl()->setSelectedSegmentIndex(1);
    screen->switchView();
    phone.settle();
    // Goes a second beyond the flip, so the picture shows the map at rest and not halfway through
    // the turn.
    phone.phone.driver().advance(OVFavoritesViewController::kFlipDuration + 1);
    phone.settle();
    ASSERT_TRUE(screen->mapViewController());
    write("favourites-map");
    screen->segmentedControl()->setSelectedSegmentIndex(0);
    screen->switchView();
    phone.settle();
    phone.phone.driver().advance(OVFavoritesViewController::kFlipDuration + 1);
    phone.settle();

    world.device->setAuthorizationStatus(pf::LocationAuthorizationStatus::Denied);
    screen->locateMe();
    phone.settle();
    ASSERT_TRUE(phone.presented());
    write("favourites-locate-denied");
    // The alert has to go before the next attempt. Otherwise presented() could still find this one
    // and the following picture would show the wrong message.
    phone.phone.driver().pressAlertAction("OK");
    phone.settle();

    world.device->setAuthorizationStatus(pf::LocationAuthorizationStatus::AuthorizedWhenInUse);
    screen->locateMe();
    // Permission is granted this time and the failure reaches the device after locateMe() has been
    // called, whereas the refusal above was in place beforehand.
    ASSERT_FALSE(world.device->failWithError(pf::LocationError::kDenied));
    phone.settle();
    ASSERT_TRUE(phone.presented());
    write("favourites-not-found");
}

TEST_F(FavouritesListGalleryTest, WritesTheRows) {
    // The height is made for seven rows: four standard ones, the older one and two dashboard rows.
    // Another row needs a higher count, or it ends up below the edge of the sheet.
    auto sheet = std::make_shared<pf::ui::View>(pf::Rect{0, 0, 375, 7 * app::FavoriteCell::kRowHeight});
    sheet->setBackgroundColor(app::Colors::background());
    using tools::PresentWeather;
    // The record is inserted into the weather service's own context. Its identifier is the same as
    // that of the berlin place below, so observation and place belong together.
    const auto observation = [](double tt, double date, std::int64_t symbol) {
        auto obs = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSObs>(
            vbase::WeatherStoreModel::kObsEntity);
        obs->setUid(18228265);
        obs->setTt(tt);
        obs->setSymbol(symbol);
        obs->setDate(pf::Date(date));
        return obs;
    };
    // Severity 0 still produces a list with one descriptor, not an empty list.
    const auto warnings = [](int severity) {
        auto alert = std::make_shared<vbase::OVAlertDescriptor>();
        alert->setSeverity(severity);
        return pf::Array{pf::Value(alert)};
    };
    auto berlin = shelltest::place(18228265, "Berlin", 52.52, 13.41);
    double y = 0;
    // Puts the cell at the current height and moves on by one row, so the order of the calls is
    // the order in the picture. The frame is set before the callers ask for layout.
    const auto place = [&](const std::shared_ptr<pf::ui::TableViewCell>& cell) {
        cell->setFrame({0, y, 375, app::FavoriteCell::kRowHeight});
        sheet->addSubview(cell);
        y += app::FavoriteCell::kRowHeight;
    };
    struct Standard {
        std::string city, region;
        std::shared_ptr<vbase::WSObs> obs;
        int severity;
    };
    // Twelve hours after kMorning is 22:30 UTC, which is 23:30 in Berlin, hence the night row. The
    // -9999 is the reading given to the row without a temperature.
    for (const auto& row : std::vector<Standard>{{"Berlin", "Berlin, Germany", observation(6.4, kMorning, PresentWeather::symbol(3, 0, true)), 0},
                                                {"Berlin at night", "Berlin, Germany", observation(-2.1, kMorning + 12 * 3600, PresentWeather::symbol(1, 0, false)), 3},
                                                {"No observation", "Germany", nullptr, 0},
                                                {"Missing temperature", "Berlin, Germany", observation(-9999, kMorning, PresentWeather::symbol(7, 61, true)), 1}}) {
        auto cell = std::make_shared<app::FavoriteCell>();
        place(cell);
        cell->layoutIfNeeded();
        cell->cityLabel().setText(row.city);
        cell->regionLabel().setText(row.region);
        // A row without an observation gets no place either, so the cell has to cope with null for
        // both.
        cell->setObs(row.obs, row.obs ? berlin : nullptr);
        // The setter takes the address of a list, so the list needs a local that lives through the
        // call.
        const pf::Array badge = warnings(row.severity);
        cell->setAlertLevelWithAlertList(&badge);
    }
    auto old = std::make_shared<app::FavoriteCell_old>();
    place(old);
    old->layoutIfNeeded();
    old->cityLabel().setText("Older row");
    old->regionLabel().setText("Berlin, Germany");
    old->setObs(observation(12.0, kMorning, PresentWeather::symbol(6, 71, true)), berlin);
    const pf::Array two = warnings(2);
    old->setAlertLevelWithAlertList(&two);
    auto dashboard = std::make_shared<app::DashboardCell>();
    place(dashboard);
    dashboard->layoutIfNeeded();
    dashboard->cityNameProvinceName().setText("Dashboard row");
    dashboard->countryName().setText("Germany");
    dashboard->setObs(observation(21.0, kMorning + 12 * 3600, PresentWeather::symbol(0, 0, false)), berlin);
    auto editing = std::make_shared<app::DashboardCell>();
    place(editing);
    editing->layoutIfNeeded();
    editing->cityNameProvinceName().setText("Dashboard row, editing");
    editing->countryName().setText("Germany");
    editing->setObs(observation(21.0, kMorning, PresentWeather::symbol(2, 0, true)), berlin);
    editing->setEditing(true);
    // Lets changes such as the switch to editing finish. The sheet never joins the phone's window
    // and is therefore laid out and written directly.
    phone.phone.driver().advance(1);
    sheet->layoutIfNeeded();
    EXPECT_FALSE(gallery.write(*sheet, "favourite-cells"));
}

}  // namespace
