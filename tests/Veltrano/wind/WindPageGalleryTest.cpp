/*
 * Writes pictures of the wind page to the gallery folder, in its usual state and in unusual ones:
 * gusts only, with warnings, with missing values, empty, and for a station. Each picture takes a
 * fresh page over the shared test world, which is first brought into the wanted state, and then
 * lets all pending work settle before drawing. The tests check that the data arrived and that
 * writing succeeded, while the look itself is not compared with anything.
 */
#include <gtest/gtest.h>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/wind/page/WindStoryboard.h"
#include "Veltrano/wind/page/WindThemeLocationViewController.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/graphics/text/AttributedString.h"
#include "platform/ui/bars/NavigationBar.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/forecast/page/PageWorld.h"
#include "tests/support/WorkDone.h"

using app::WindThemeLocationViewController;
using pagetest::kDay;
using pagetest::kHour;
using pagetest::PageWorld;
using pf::ui::testing::Gallery;

namespace {

class WindPageGalleryTest : public ::testing::Test {
protected:
    // Units and colour bar mode are fixed before a page is made, so the pictures do not depend on
    // what an earlier test stored.
    WindPageGalleryTest() {
        auto& defaults = pf::UserDefaults::standardUserDefaults();
        defaults.setInteger(0, vbase::kKeyTemperature);
        defaults.setInteger(2, vbase::kKeyWind);
        defaults.setInteger(0, vbase::kKeyPressure);
        defaults.setInteger(0, vbase::kKeyPrecipiration);
        defaults.removeObjectForKey(app::keys::kColorbarMode);
        defaults.setBool(true, app::keys::kDidShowMapHint);
        app::WindStoryboard::registerScenes();
    }
    // Also covers a test that stops at a failed assertion after it has set the mode.
    ~WindPageGalleryTest() override { pf::UserDefaults::standardUserDefaults().removeObjectForKey(app::keys::kColorbarMode); }

    void write(const std::shared_ptr<pf::ui::ViewController>& screen, const std::string& name,
               const std::function<void(pf::ui::Window&)>& prepare = {}) {
        // The callback runs with the screen already in its window. `prepare` comes last, after
        // pictures and animations have settled, so its changes are applied to a finished page and
        // are not overwritten by late answers.
        const pf::Error error = Gallery(VELTRANO_GALLERY).write(screen, name, Gallery::Device::Phone, [&](pf::ui::Window& window) {
            // The warnings and map pictures come, the arrows settle.
            PageWorld::settle();
            EXPECT_TRUE(testsupport::workDone()) << "the pictures are drawn";
            pf::RunLoop::main().advance(30);
            if (prepare) prepare(window);
        });
        EXPECT_FALSE(error) << error.description();
    }
    // Under a bar in the application's colours, as the page container shows it.
    std::shared_ptr<pf::ui::NavigationController> page(const std::shared_ptr<vbase::LocationResult>& location) {
        // Kept in a member so that a `prepare` callback can reach the page inside the navigation
        // controller; it refers to the page made last.
        last_ = pf::ui::Storyboard::named(app::ForecastStoryboard::kName)
                    ->instantiate<WindThemeLocationViewController>(WindThemeLocationViewController::kStoryboardIdentifier);
        last_->setStore(world_.store);
        last_->setLocation(location);
        auto navigation = std::make_shared<pf::ui::NavigationController>(last_);
        navigation->navigationBar().setBarTintColor(app::Colors::barTint());
        pf::TextAttributes title;
        title.foregroundColor = pf::Color::whiteColor();
        navigation->navigationBar().setTitleTextAttributes(title);
        return navigation;
    }

    PageWorld world_;
    std::shared_ptr<vbase::LocationResult> berlin_ = PageWorld::berlin();
    std::shared_ptr<WindThemeLocationViewController> last_;
};

}  // namespace

TEST_F(WindPageGalleryTest, WindPages) {
    ASSERT_TRUE(world_.download(berlin_));
    write(page(berlin_), "wind-page-berlin");

    // Mode 2 leaves only the gust bar. It is stored before the page is made and removed right
    // after, so the following pictures show both bars again.
    pf::UserDefaults::standardUserDefaults().setInteger(2, app::keys::kColorbarMode);
    write(page(berlin_), "wind-page-gusts-only");
    pf::UserDefaults::standardUserDefaults().removeObjectForKey(app::keys::kColorbarMode);

    const double today = PageWorld::berlinDay(0);
    // Each entry gives start, end and level, followed by one more number: level 2 today from 9 to
    // 20, level 3 tomorrow from 2 to 8, level 1 on day 3 from 12 to 18.
    world_.setWarnings({{today + 9 * kHour, today + 20 * kHour, 2, 2}, {today + kDay + 2 * kHour, today + kDay + 8 * kHour, 3, 1},
                        {today + 3 * kDay + 12 * kHour, today + 3 * kDay + 18 * kHour, 1, 5}});
    write(page(berlin_), "wind-page-warnings");
    world_.setWarnings({});

    // The page is made before write runs, so last_ is already this page when the callback changes
    // its observation.
    write(page(berlin_), "wind-page-missing-values", [this](pf::ui::Window&) {
        // An observation that lost its wind and most other values.
        auto& obs = *last_->obs();
        obs.setTd(-9999), obs.setFf(-9999), obs.setFfg(-9999), obs.setRrrh(-9999), obs.setPpp(-9999), obs.setDd(-9999);
        // The reset has to come before the reload, or the rows could still be drawn from what the
        // record kept of its old values.
        obs.resetCache();
        last_->tableView().reloadData();
        pf::RunLoop::main().advance(0.5);
    });
}

TEST_F(WindPageGalleryTest, WindPagesWithLittleOrNothing) {
    // Set before anything was downloaded in this test, so the page finds neither stored nor fresh
    // data.
    world_.failing = true;
    write(page(berlin_), "wind-page-empty");
    world_.failing = false;
    ASSERT_TRUE(world_.download(berlin_));
    auto station = PageWorld::placeAt(18228265, "Garden station", 52.53, 13.38, "Europe/Berlin");
    // The device identifier turns the place into a station, whose page leaves out the observation
    // row.
    station->setDeviceId(std::string("70:ee:50:00:00:01"));
    write(page(station), "wind-page-station");
}
