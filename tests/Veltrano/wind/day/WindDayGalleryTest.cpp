/*
 * Draws the wind day screen in its typical and its sparse states and writes a picture of each to
 * the gallery. The tests fill the store, then call write, which opens the screen, puts it under a
 * navigation bar, lets a callback tap or toggle it and waits for movement to end. A picture counts
 * as passed when writing it gives no error; what it shows is not compared here.
 */
#include <gtest/gtest.h>

#include "Veltrano/shell/appearance/Colors.h"
#include "platform/graphics/text/AttributedString.h"
#include "platform/ui/bars/NavigationBar.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/view/Window.h"
#include "tests/Veltrano/wind/day/WindDayWorld.h"

using app::WindDayViewController;
using pf::ui::testing::Gallery;
using winddaytest::WindDayWorld;

namespace {

class WindDayGalleryTest : public ::testing::Test {
protected:
    // The screen under a bar in the application's colours, as the wind page pushes it; `prepare`
    // runs on it once it is shown.
    void write(const std::shared_ptr<vbase::LocationResult>& location, int day, const std::string& name,
               const std::function<void(WindDayViewController&, pf::ui::testing::Driver&)>& prepare = {}) {
        // Kept in a variable of its own because `prepare` needs the concrete screen, which the
        // navigation controller holds only as a view controller.
        auto screen = WindDayWorld::open(location, day);
        auto navigation = std::make_shared<pf::ui::NavigationController>(screen);
        navigation->navigationBar().setBarTintColor(app::Colors::barTint());
        pf::TextAttributes title;
        title.foregroundColor = pf::Color::whiteColor();
        navigation->navigationBar().setTitleTextAttributes(title);
        const pf::Error error = Gallery(VELTRANO_GALLERY).write(navigation, name, Gallery::Device::Phone, [&](pf::ui::Window& window) {
            pf::ui::testing::Driver driver(window);
            // Pending work and layout come first: `prepare` works out its tap points from column
            // frames, which have to be final by then.
            pf::RunLoop::main().runUntilIdle();
            window.layoutIfNeeded();
            // Calling an empty std::function throws, so the default for `prepare` must be tested.
            if (prepare) prepare(*screen, driver);
            // The arrows settle.
            pf::RunLoop::main().advance(30);
            window.layoutIfNeeded();
        });
        EXPECT_FALSE(error) << error.description();
    }
    // Taps the middle of a column, 60 points down the panel: a column at x 100, 120 wide, is hit
    // at x 160. The 0.3 s that follow outlast the popup's slide.
    static void tap(WindDayViewController& screen, pf::ui::testing::Driver& driver, pf::ui::View& column) {
        const pf::Rect frame = column.frame();
        driver.tap(screen.dayDetailView->convertPointToView({frame.x + frame.width / 2, 60}, nullptr));
        driver.advance(0.3);
    }

    WindDayWorld world_;
    std::shared_ptr<vbase::LocationResult> berlin_ = WindDayWorld::berlin();
};

}  // namespace

TEST_F(WindDayGalleryTest, WindDayScreens) {
    ASSERT_TRUE(world_.download(berlin_));
    write(berlin_, 0, "wind-day-today");
    write(berlin_, 2, "wind-day-later");
    write(berlin_, 1, "wind-day-popup-night",
          [](WindDayViewController& screen, auto& driver) { tap(screen, driver, screen.dayDetailView->containerNight1()); });
    write(berlin_, 1, "wind-day-popup-day",
          [](WindDayViewController& screen, auto& driver) { tap(screen, driver, screen.dayDetailView->containerDay()); });
    write(berlin_, 1, "wind-day-panel-hidden", [](WindDayViewController& screen, auto& driver) {
        screen.toggleDayDetailView();
        driver.advance(0.3);
    });
    // The toggle above stored the panel as hidden in the shared defaults; left there, the next
    // screen opened would start without its panel.
    pf::UserDefaults::standardUserDefaults().removeObjectForKey(WindDayViewController::kHiddenKey);
}

TEST_F(WindDayGalleryTest, WindDayScreensWithLittleOrNothing) {
    // With the server failing, the store stays empty for the first picture, and the import further
    // down is the sole source of data.
    world_.failing = true;
    write(berlin_, 0, "wind-day-empty");
    // One day record only: its next night has none.
    ASSERT_TRUE(world_.import(WindDayWorld::berlinFeed(24), berlin_));
    write(berlin_, 0, "wind-day-popup-no-record",
          [](WindDayViewController& screen, auto& driver) { tap(screen, driver, screen.dayDetailView->containerNight2()); });
    world_.failing = false;
    // The clock moves before the download and the opening, because day 1 is counted from it.
    world_.env.clock().set(pf::Date(1797292800 + 36000));  // December in Tromsø
    auto tromso = WindDayWorld::placeAt(3133880, "Tromsø", 69.65, 18.96, "Europe/Oslo");
    ASSERT_TRUE(world_.download(tromso));
    write(tromso, 1, "wind-day-polar-night");
}
