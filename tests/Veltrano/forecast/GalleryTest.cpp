/*
 * Renders forecast screens filled with sample weather to named pictures; past the setup, a test
 * fails only if a picture cannot be written. A test downloads data for a place, builds a screen
 * around it and hands it to write(), which passes an optional callback on to the gallery for
 * opening or closing panels. day() returns the day screen wrapped in a navigation controller and
 * also keeps the bare screen in last_, through which the callbacks reach it.
 */
#include <gtest/gtest.h>

#include "ForecastWorld.h"
#include "Veltrano/forecast/day/WeatherDayDetailView.h"
#include "Veltrano/forecast/day/WeatherDayViewController.h"
#include "Veltrano/forecast/hours/HourViewController.h"
#include "Veltrano/forecast/hours/WeatherHourDetailViewController.h"
#include "Veltrano/forecast/obs/ObsViewController.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "platform/ui/testing/Gallery.h"

using forecasttest::ForecastWorld;
using pf::ui::testing::Gallery;

namespace {

class ForecastGalleryTest : public ::testing::Test {
protected:
    std::shared_ptr<pf::ui::NavigationController> day(const std::shared_ptr<vbase::LocationResult>& location, int selected,
                                                      pf::Array alerts = {}) {
        auto screen = ForecastWorld::storyboard()->instantiate<app::WeatherDayViewController>(
            app::WeatherDayViewController::kStoryboardIdentifier);
        screen->setLocation(location);
        screen->setSelectedDay(selected);
        screen->setWs(vbase::WeatherService::sharedManager().shared_from_this());
        screen->setAlerts(std::move(alerts));
        // Replaced on each call, so last_ is the screen of the latest day() and not of an earlier
        // picture.
        last_ = screen;
        return std::make_shared<pf::ui::NavigationController>(screen);
    }
    void write(const std::shared_ptr<pf::ui::ViewController>& screen, const std::string& name,
               const std::function<void(pf::ui::Window&)>& prepare = {}, Gallery::Device device = Gallery::Device::Phone) {
        const pf::Error error = Gallery(VELTRANO_GALLERY).write(screen, name, device, prepare);
        EXPECT_FALSE(error) << error.description();
    }

    ForecastWorld world_;
    std::shared_ptr<vbase::LocationResult> berlin_ = ForecastWorld::berlin();
    std::shared_ptr<app::WeatherDayViewController> last_;
};

}  // namespace

TEST_F(ForecastGalleryTest, DayScreens) {
    ASSERT_TRUE(world_.download(berlin_));
    // 10:30 UTC plus 1.5 hours is 12:00 UTC, 13:00 in Berlin.
    const double noon = forecasttest::kMarch10 + 1.5 * 3600;
    write(day(berlin_, 0, {ForecastWorld::warning(noon, noon + 4 * 3600, 2)}), "forecast-day-today");
    write(day(berlin_, 2), "forecast-day-later");
    // The argument day() is evaluated before write() runs and the callback reads last_ only when
    // called, so it acts on the screen of this picture.
    write(day(berlin_, 1), "forecast-day-popup", [this](pf::ui::Window&) {
        last_->toggleExtraDetailView();
        last_->updateExtraDetailViewForX(last_->dayDetailView->containerDay().frame().x + 20);
        pf::RunLoop::main().advance(0.5);
    });
    write(day(berlin_, 1), "forecast-day-panel-hidden", [this](pf::ui::Window&) {
        last_->toggleDayDetailView();
        pf::RunLoop::main().advance(0.5);
    });
}

TEST_F(ForecastGalleryTest, PolarNightAndAnEmptyStore) {
    // 15 December 2026, 10:00 UTC, when the sun stays below the horizon in Tromsø. The clock is
    // set before the download and before the screen counts its days from it.
    world_.env.clock().set(pf::Date(1797292800 + 36000));
    auto tromso = ForecastWorld::placeAt(3133880, "Tromsø", 69.65, 18.96, "Europe/Oslo");
    ASSERT_TRUE(world_.download(tromso));
    write(day(tromso, 1), "forecast-day-polar-night");
    // Set only after the download for Tromsø, which has to succeed.
    world_.failing = true;
    write(day(ForecastWorld::placeAt(4711, "Nowhere", 50, 10, "Europe/Berlin"), 0), "forecast-day-empty-store");
}

TEST_F(ForecastGalleryTest, HourDetailByDayAndByNight) {
    ASSERT_TRUE(world_.download(berlin_));
    const auto steps = vbase::WeatherService::sharedManager().weatherDataHoursForRange(
        vbase::OVTimeRange::localTimeRangeFromDay(1, 2, *berlin_), berlin_);
    // Row 22 is read below, so at least 23 steps are needed.
    ASSERT_GT(steps.size(), 22u);
    for (const auto& [row, name] : {std::pair<std::size_t, const char*>{13, "forecast-hour-day"}, {22, "forecast-hour-night"}}) {
        auto detail = ForecastWorld::storyboard()->instantiate<app::WeatherHourDetailViewController>(
            app::WeatherHourDetailViewController::kStoryboardIdentifier);
        detail->setLocation(berlin_);
        detail->setHourDataArray(steps);
        detail->setSelectedHour(row);
        detail->setMaxPrecipitation(2.5);
        // From 0 to 2e9 seconds after 1970, long enough to cover both steps.
        detail->setAlerts({ForecastWorld::warning(0, 2e9, 3)});
        write(std::make_shared<pf::ui::NavigationController>(detail), name, [](pf::ui::Window&) { pf::RunLoop::main().advance(1); });
    }
}
