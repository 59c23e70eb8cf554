/*
 * Writes pictures of hour rows, day popups and warning screens into the gallery, to be judged by
 * eye; the tests themselves check little more than that the data arrived and each picture could be
 * written. Screens come fresh from their storyboards, get their place and data, and are wrapped in
 * a navigation controller for a phone-sized picture. Where a picture needs an open popup or a
 * chosen row, a callback brings the screen into that state with its window at hand.
 */
#include <gtest/gtest.h>

#include "Veltrano/app/AppComposition.h"
#include "Veltrano/forecast/day/WeatherDayDetailController.h"
#include "Veltrano/forecast/day/WeatherDayDetailView.h"
#include "Veltrano/forecast/day/WeatherDayViewController.h"
#include "Veltrano/forecast/day/WeatherHourDetailCellView.h"
#include "Veltrano/forecast/page/AlertListTableController.h"
#include "Veltrano/forecast/warnings/AlertDetailViewController.h"
#include "Veltrano/forecast/warnings/SettingsDVAlertsViewController.h"
#include "Veltrano/shell/interface/ForecastImages.h"
#include "Veltrano/shell/settings/SettingsRootViewController.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/forecast/warnings/WarningsWorld.h"

using pf::ui::testing::Gallery;
using warningstest::kDay;
using warningstest::kHour;
using warningstest::WarningsWorld;

namespace {

class WarningsGalleryTest : public ::testing::Test {
protected:
    // The prepare function may be left empty. It is handed on to the gallery and gets the window,
    // so it can work on a screen that is already in place.
    void write(const std::shared_ptr<pf::ui::ViewController>& screen, const std::string& name,
               const std::function<void(pf::ui::Window&)>& prepare = {}) {
        const pf::Error error = Gallery(VELTRANO_GALLERY).write(std::make_shared<pf::ui::NavigationController>(screen), name,
                                                                Gallery::Device::Phone, prepare);
        // An error reads as true. The check is not fatal, so a picture that fails does not keep
        // the following ones from being tried.
        EXPECT_FALSE(error) << error.description();
    }
    // For a bare view, which is passed on without a controller or a device around it.
    void write(pf::ui::View& view, const std::string& name) {
        const pf::Error error = Gallery(VELTRANO_GALLERY).write(view, name);
        EXPECT_FALSE(error) << error.description();
    }
    // Makes a new screen on each call, so a popup opened for one picture is not open in the next.
    std::shared_ptr<app::WeatherDayViewController> day(int selected) {
        auto screen = pf::ui::Storyboard::named(app::ForecastStoryboard::kName)
                          ->instantiate<app::WeatherDayViewController>(app::WeatherDayViewController::kStoryboardIdentifier);
        screen->setLocation(berlin_);
        screen->setSelectedDay(selected);
        screen->setWs(vbase::WeatherService::sharedManager().shared_from_this());
        return screen;
    }
    // Every warning type once at Berlin over the three days, levels 1 to 4.
    pf::Array everyType(double today) const {
        pf::Array alerts;
        // Each type gets two warnings. Type 1 starts at hour 12 with level 2 for 7 hours and again
        // at hour 32 with level 3. Type 7 starts at hour 60 and ends at 73, one hour past the
        // three days, and its second warning at hour 80 lies wholly beyond them.
        for (int type = 1; type <= 7; ++type) {
            const double start = today + (4 + 8 * type) * kHour;
            auto first = WarningsWorld::alert(start, start + (6 + type) * kHour, 1 + type % 3, type);
            // Level 4 comes up here for types 2 and 6, where (type + 1) % 4 is 3; the first
            // warning of a type stops at level 3.
            auto second = WarningsWorld::alert(start + 20 * kHour, start + 26 * kHour, 1 + (type + 1) % 4, type);
            // alert() leaves the delegate unset, so both get the world's text source here.
            for (const auto& alert : {first, second}) alert->setDelegate(std::shared_ptr<pf::Object>(world_.proxy));
            alerts.emplace_back(std::static_pointer_cast<pf::Object>(first));
            alerts.emplace_back(std::static_pointer_cast<pf::Object>(second));
        }
        return alerts;
    }

    WarningsWorld world_;
    std::shared_ptr<vbase::LocationResult> berlin_ = WarningsWorld::berlin();
};

}  // namespace

TEST_F(WarningsGalleryTest, HourDetailRows) {
    ASSERT_TRUE(world_.download(berlin_));
    const auto steps = vbase::WeatherService::sharedManager().weatherDataHoursForRange(
        vbase::OVTimeRange::localTimeRangeFromDay(1, 2, *berlin_), berlin_);
    // Guards steps[22], the highest index used below.
    ASSERT_GT(steps.size(), 22u);
    // The caller says whether it is day; the night picture comes from the false passed with its
    // step.
    const auto row = [&](std::shared_ptr<vbase::WSHour> step, bool daylight, const std::string& name) {
        auto cell = std::make_shared<app::WeatherHourDetailCellView>();
        cell->setFrame({0, 0, 375, app::WeatherHourDetailCellView::cellHeight()});
        cell->layoutIfNeeded();
        cell->setData(std::move(step), berlin_, daylight);
        cell->setMaxPrecipitation(2);
        // The icon is set by hand because the row is given no warnings. The second layout follows
        // it so that the picture includes it.
        cell->alertView().setHidden(false);
        cell->alertView().setImage(app::ForecastImages::named("ic_warn-lev2"));
        cell->layoutIfNeeded();
        write(*cell, name);
    };
    row(steps[13], true, "forecast-hour-detail-row");
    row(steps[22], false, "forecast-hour-detail-row-night");
    // The record is created in the weather service's own context, and nothing here saves it.
    auto empty = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSHour>(vbase::WeatherStoreModel::kHourEntity);
    // The same hour as in the first picture, so the two rows can be compared value by value.
    empty->setDate(*steps[13]->date());
    empty->setInterval(3600);
    empty->setRrr(-9999), empty->setSun(-9999), empty->setPrrr(-9999), empty->setFf(-9999), empty->setTt(-9999), empty->setDd(-9999);
    row(empty, true, "forecast-hour-detail-row-missing");
}

TEST_F(WarningsGalleryTest, DayPopups) {
    ASSERT_TRUE(world_.download(berlin_));
    for (const auto& [part, name] : {std::pair{1, "forecast-day-popup-day"}, std::pair{2, "forecast-day-popup-night"}}) {
        auto screen = day(1);
        // The callback shares ownership of the screen. It copies part under the name column,
        // because inside the body part is the view.
        write(screen, name, [screen, column = part](pf::ui::Window&) {
            // Opening comes first, as the position passed below is taken from the opened panel's
            // containers.
            screen->toggleExtraDetailView();
            auto& panel = *screen->dayDetailView;
            pf::ui::View& part = column == 1 ? panel.containerDay() : panel.containerNight2();
            // The middle of the column, well away from its neighbours: a frame at 100 with a width
            // of 60 gives 130.
            screen->updateExtraDetailViewForX(part.frame().x + part.frame().width / 2);
            // Half a second of loop time lets what the two calls started settle before the picture
            // is taken.
            pf::RunLoop::main().advance(0.5);
        });
    }
    auto screen = day(1);
    write(screen, "forecast-day-popup-no-day", [screen](pf::ui::Window&) {
        screen->toggleExtraDetailView();
        auto& panel = *screen->dayDetailView;
        screen->updateExtraDetailViewForX(panel.containerNight2().frame().x + 10);
        pf::RunLoop::main().advance(0.5);
        // Emptied only after the wait, once the popup is open and settled, so the picture shows
        // the panel with null in place of a day.
        screen->dayDetailController()->setData(nullptr, {}, true);
    });
}

TEST_F(WarningsGalleryTest, WarningListTimelines) {
    ASSERT_TRUE(world_.warnTypes());
    auto list = pf::ui::Storyboard::named(app::ForecastStoryboard::kAlerts)->instantiate<app::AlertListTableController>(
        app::ForecastStoryboard::kAlertList);
    list->setLocation(berlin_);
    list->setAlerts(everyType(pagetest::PageWorld::berlinDay(0)));
    write(list, "alert-list-timeline");

    // Tromsø on 20 December: the sun stays down.
    world_.env.clock().set(pf::Date(1766224800));
    // The clock was moved after the Berlin picture was written and before this second list is
    // built, so each list is drawn for its own day.
    auto tromso = WarningsWorld::placeAt(3133880, "Tromsø", 69.65, 18.96, "Europe/Oslo");
    auto polar = pf::ui::Storyboard::named(app::ForecastStoryboard::kAlerts)->instantiate<app::AlertListTableController>(
        app::ForecastStoryboard::kAlertList);
    polar->setLocation(tromso);
    // 23:00 UTC on the 19th, which is midnight of the 20th in Tromsø; everyType counts its hours
    // from the local midnight.
    polar->setAlerts(everyType(1766185200));
    write(polar, "alert-list-timeline-polar-night");
}

TEST_F(WarningsGalleryTest, WarningDetails) {
    ASSERT_TRUE(world_.warnTypes());
    world_.store->setCityObject(berlin_);
    const double today = pagetest::PageWorld::berlinDay(0);
    // Each warning lasts six hours, so two of them overlap when their starts are less than six
    // hours apart.
    const auto alert = [&](double start, int severity, int type) {
        auto made = WarningsWorld::alert(start, start + 6 * kHour, severity, type);
        made->setDelegate(std::shared_ptr<pf::Object>(world_.proxy));
        return made;
    };
    const auto detail = [](const app::AlertGroups& alerts) {
        auto made = pf::ui::Storyboard::named(app::ForecastStoryboard::kAlerts)
                        ->instantiate<app::AlertDetailViewController>(app::ForecastStoryboard::kAlertDetail);
        made->setAlerts(alerts);
        made->setTitle("Berlin");
        return made;
    };
    // The number of a group is the type its warnings carry. Hours past 24 belong to tomorrow: 30
    // is 06:00 and 40 is 16:00. The level 1 warning from 16:00 to 22:00 overlaps the first one of
    // the other group.
    write(detail({{2, {alert(today + 14 * kHour, 2, 2), alert(today + 30 * kHour, 3, 2), alert(today + 40 * kHour, 2, 2)}},
                  {3, {alert(today + 16 * kHour, 1, 3)}}}),
          "alert-detail");
    // The later warning is given first; the two meet at 18:00 without a gap.
    write(detail({{1, {alert(today + 18 * kHour, 4, 1), alert(today + 12 * kHour, 3, 1)}}}), "alert-detail-level4");
}

TEST_F(WarningsGalleryTest, WarningSettings) {
    app::AppComposition::registerSettings();
    const auto settings = [] {
        return pf::ui::Storyboard::named(app::SettingsRootViewController::kStoryboardName)
            ->instantiate<app::SettingsDVAlertsViewController>(app::SettingsDVAlertsViewController::kNibName);
    };
    auto waiting = settings();
    // Unlike the world's proxy this one has no service delegate. It is put in place before the
    // screen is written, so the picture shows the state without warn types.
    vbase::OVAlertService::sharedManager().setInfoProxy(std::make_shared<vbase::OVAlertInfoProxy>("en", "en_US"));
    write(waiting, "alert-settings-waiting");
    vbase::OVAlertService::sharedManager().setInfoProxy(world_.proxy);
    // The world's proxy is back and its types are loaded before the next screen is built.
    ASSERT_TRUE(world_.warnTypes());
    auto on = settings();
    write(on, "alert-settings", [on](pf::ui::Window&) {
        on->tableView().cellForRowAtIndexPath({0, 1});
        // Calls the table's delegate method directly, as a tap on the row would.
        on->didSelectRowAtIndexPath(on->tableView(), {0, 1});
    });
    // Stored before settings() runs, so the new screen finds it from the start.
    pf::UserDefaults::standardUserDefaults().setBool(true, app::keys::kAlertsDisabled);
    write(settings(), "alert-settings-off");
    // Removing the key leaves no stored value behind, where writing false would.
    pf::UserDefaults::standardUserDefaults().removeObjectForKey(app::keys::kAlertsDisabled);
}
