/*
 * Writes pictures of the forecast page, the warning lists and two separate cells into the gallery.
 * Each test first arranges feed answers, clock, defaults or device, then builds a screen and
 * passes it to write, which waits for downloads and drawing before an optional last step changes
 * the screen. Single cells go through writeCell, which does no waiting, so they are laid out
 * beforehand. The map tile loader and the device are shared, so the request count is compared with
 * an earlier value and the tablet idiom is set back after use.
 */
#include <gtest/gtest.h>

#include "PageWorld.h"
#include "Veltrano/forecast/page/AlertListTableController.h"
#include "Veltrano/forecast/page/FeedbackCellView.h"
#include "Veltrano/forecast/page/WeatherMapPreviewCell.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/mappictures/WeatherMapTileLoader.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "platform/foundation/Clock.h"
#include "platform/graphics/text/AttributedString.h"
#include "platform/services/MotionSimulator.h"
#include "platform/ui/bars/NavigationBar.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/presentation/PopoverPresentationController.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/support/CompletionOutcome.h"
#include "tests/support/WorkDone.h"

using pagetest::kDay;
using pagetest::kHour;
using pagetest::PageWorld;
using pf::ui::testing::Gallery;

namespace {

class PageGalleryTest : public ::testing::Test {
protected:
    void write(const std::shared_ptr<pf::ui::ViewController>& screen, const std::string& name,
               const std::function<void(pf::ui::Window&)>& prepare = {}, Gallery::Device device = Gallery::Device::Phone) {
        const pf::Error error = Gallery(VELTRANO_GALLERY).write(screen, name, device, [&](pf::ui::Window& window) {
            // Let the warnings and map pictures come, and the colours settle.
            PageWorld::settle();
            EXPECT_TRUE(testsupport::workDone()) << "the pictures are drawn";
            pf::RunLoop::main().advance(0.5);
            // The caller's step comes after the settling, so it has to wait itself for whatever it
            // starts.
            if (prepare) prepare(window);
        });
        EXPECT_FALSE(error) << error.description();
    }
    // Under a bar in the application's colours with the place's name, as the page container shows it.
    std::shared_ptr<pf::ui::NavigationController> page(const std::shared_ptr<vbase::LocationResult>& location) {
        // Kept so that a prepare step can reach the page inside the navigation controller.
        last_ = world_.page(location);
        last_->setTitle(location->name().value_or(""));
        auto navigation = std::make_shared<pf::ui::NavigationController>(last_);
        navigation->navigationBar().setBarTintColor(app::Colors::barTint());
        pf::TextAttributes title;
        title.foregroundColor = pf::Color::whiteColor();
        navigation->navigationBar().setTitleTextAttributes(title);
        return navigation;
    }
    void writeCell(const std::shared_ptr<pf::ui::View>& cell, const std::string& name) {
        const pf::Error error = Gallery(VELTRANO_GALLERY).write(*cell, name);
        EXPECT_FALSE(error) << error.description();
    }
    // Runs also when a failed ASSERT has left a test early, so clearing the map preview setting
    // and the smart favourite does not depend on the test body reaching its own resets.
    void TearDown() override {
        pf::UserDefaults::standardUserDefaults().removeObjectForKey(app::keys::kShowMapPreview);
        world_.store->setSmartFavorite(nullptr);
    }

    PageWorld world_;
    std::shared_ptr<vbase::LocationResult> berlin_ = PageWorld::berlin();
    std::shared_ptr<app::WeatherViewController> last_;
};

TEST_F(PageGalleryTest, WeatherPages) {
    pf::UserDefaults::standardUserDefaults().setBool(true, app::keys::kDidShowMapHint);
    ASSERT_TRUE(world_.download(berlin_));
    write(page(berlin_), "weather-page-day");

    pf::UserDefaults::standardUserDefaults().setBool(true, app::keys::kShowMapPreview);
    const double today = PageWorld::berlinDay(0);
    // The fields are start, end, severity and type. At 11:30 in Berlin the first warning is under
    // way; the others fall in the early hours of tomorrow and in the afternoon three days ahead.
    world_.setWarnings({{today + 9 * kHour, today + 20 * kHour, 2, 2}, {today + kDay + 2 * kHour, today + kDay + 8 * kHour, 3, 1},
                        {today + 3 * kDay + 12 * kHour, today + 3 * kDay + 18 * kHour, 1, 5}});
    write(page(berlin_), "weather-page-warnings");
    // Setting the list also clears the alert service's cache, so the next page does not get the
    // old warnings from there.
    world_.setWarnings({});
    pf::UserDefaults::standardUserDefaults().setBool(false, app::keys::kShowMapPreview);

    world_.store->setSmartFavorite(berlin_);
    pf::MotionSimulator::current()->setRelativeAltitudeAvailable(true);
    write(page(berlin_), "weather-page-barometer", [](pf::ui::Window&) {
        pf::RunLoop::main().runUntilIdle();
        pf::MotionSimulator::current()->deliverAltitude(0, 101.325);
        pf::RunLoop::main().runUntilIdle();
    });
    world_.store->setSmartFavorite(nullptr);

    // 23:00 in Helsinki.
    auto helsinki = PageWorld::placeAt(658225, "Helsinki", 60.17, 24.94, "Europe/Helsinki");
    // 10:30 UTC plus 10.5 hours is 21:00 UTC. The clock moves before the download because the feed
    // server builds its forecast from the current clock time.
    world_.env.clock().advance(10.5 * kHour);
    ASSERT_TRUE(world_.download(helsinki));
    write(page(helsinki), "weather-page-night");
}

TEST_F(PageGalleryTest, PagesWithLittleOrNothing) {
    pf::UserDefaults::standardUserDefaults().setBool(true, app::keys::kDidShowMapHint);
    // The forecast feed answers 500 while this is set, so the first two pages are drawn without a
    // downloaded forecast.
    world_.failing = true;
    write(page(berlin_), "weather-page-empty");

    auto station = PageWorld::placeAt(18228265, "Garden station", 52.53, 13.38, "Europe/Berlin");
    // Number, coordinates and time zone equal those of berlin_; the name and this device id set
    // the station apart.
    station->setDeviceId(std::string("70:ee:50:00:00:01"));
    write(page(station), "weather-page-station");

    world_.failing = false;
    ASSERT_TRUE(world_.download(berlin_));
    // Captures this and reads last_ only when run: page() sets last_ while the arguments are
    // evaluated, in no fixed order relative to this lambda.
    write(page(berlin_), "weather-page-missing", [this](pf::ui::Window&) {
        // An observation that lost most of its values.
        auto& obs = *last_->obs();
        obs.setTd(-9999), obs.setFf(-9999), obs.setFfg(-9999), obs.setRrrh(-9999), obs.setPpp(-9999), obs.setDd(-9999);
        obs.setFormattedTt("-");
        obs.setFormattedSimpleWindSpeed("-");
        // The table was filled from the full observation, so it has to be reloaded to take up the
        // edited record.
        last_->tableView().reloadData();
        pf::RunLoop::main().advance(0.5);
    });
}

TEST_F(PageGalleryTest, WarningLists) {
    const double today = PageWorld::berlinDay(0);
    world_.setWarnings({{today + 9 * kHour, today + 20 * kHour, 2, 2}, {today + kDay + 2 * kHour, today + kDay + 8 * kHour, 3, 1},
                        {today + kDay + 14 * kHour, today + kDay + 18 * kHour, 1, 2}});
    // The list comes on a network worker.
    testsupport::CompletionOutcome<std::optional<pf::Array>, pf::Error> outcome;
    vbase::OVAlertService::sharedManager().getAlertsForLocation(berlin_, outcome.receiver());
    ASSERT_TRUE(outcome.wait());
    // A missing list becomes an empty one, so it shows up as a failed size check below.
    const pf::Array alerts = std::get<0>(outcome.values).value_or(pf::Array{});
    ASSERT_EQ(alerts.size(), 3u);
    const auto makeList = [&] {
        auto list = std::dynamic_pointer_cast<app::AlertListTableController>(
            pf::ui::Storyboard::named(app::ForecastStoryboard::kAlerts)->instantiateInitialViewController());
        list->setLocation(berlin_);
        list->setAlerts(alerts);
        return list;
    };
    write(std::make_shared<pf::ui::NavigationController>(makeList()), "warning-list-phone");

    // Set before the host screen is built and put back at the end. write reports with EXPECT,
    // which does not leave the test, so the reset is reached after a failed picture too.
    pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Pad);
    auto host = std::make_shared<pf::ui::ViewController>();
    // The popover is presented in the prepare step, when the host is already in a window to
    // present from.
    write(host, "warning-list-tablet-popover", [&](pf::ui::Window&) {
        host->view().setBackgroundColor(app::Colors::background());
        auto list = makeList();
        auto navigation = std::make_shared<pf::ui::NavigationController>(list);
        navigation->setModalPresentationStyle(pf::ui::ViewController::ModalPresentationStyle::Popover);
        auto* popover = navigation->popoverPresentationController();
        popover->setSourceView(host->viewPtr());
        popover->setSourceRect({360, 80, 48, 30});
        popover->setBackgroundColor(app::Colors::background());
        host->presentViewController(navigation, false);
        pf::RunLoop::main().advance(0.5);
    }, Gallery::Device::Tablet);
    pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone);
}

TEST_F(PageGalleryTest, TheObservationRowWithItsMapPicture) {
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    defaults.setBool(true, app::keys::kDidShowMapHint);
    defaults.setBool(true, app::keys::kShowMapPreview);
    ASSERT_TRUE(world_.download(berlin_));
    // The loader is shared between tests, so its count is only useful as a difference from this
    // starting value.
    const int before = app::WeatherMapTileLoader::sharedInstance().requests();
    write(page(berlin_), "weather-page-map-picture", [before](pf::ui::Window&) {
        auto& loader = app::WeatherMapTileLoader::sharedInstance();
        // Both conditions are needed: idle alone is also true before a request starts, and a
        // higher count alone is true while the picture is still loading.
        pf::RunLoop::main().runUntil([&] { return loader.requests() > before && loader.idle(); }, 30);
        PageWorld::settle();
    });
}

TEST_F(PageGalleryTest, TheTwoCellsThePageNeverShows) {
    auto map = std::make_shared<app::WeatherMapPreviewCell>();
    map->setFrame({0, 0, 375, app::WeatherMapPreviewCell::cellHeightForWidth(375)});
    map->setData(nullptr, berlin_);
    map->layoutIfNeeded();
    // writeCell does not wait, so the cell gets up to 30 seconds here to have a parameter before
    // it is drawn.
    pf::RunLoop::main().runUntil([&] { return map->currentParameterID().has_value(); }, pagetest::kMapPictureSeconds);
    writeCell(map, "weather-map-preview-cell");

    auto feedback = std::make_shared<app::FeedbackCellView>();
    feedback->setFrame({0, 0, 375, app::FeedbackCellView::cellHeightForWidth(375, false)});
    feedback->setCollapsed(false);
    feedback->layoutIfNeeded();
    writeCell(feedback, "weather-feedback-cell");
}

}  // namespace
