/*
 * Renders the weather tab in its navigation and tab bars and writes one named picture per state.
 * Each test first puts places, warnings or a current place into the shared `tab_`, then calls
 * `write`, which builds a new controller over that state and lets it settle. An optional step then
 * brings it into a passing state, such as a sliding band or an open menu, just before the picture
 * is taken.
 */
#include <gtest/gtest.h>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/menu/SideViewController.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/text/AttributedString.h"
#include "platform/ui/bars/NavigationBar.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/forecast/pageview/TabWorld.h"

namespace {

using pagetest::kHour;
using pagetest::PageWorld;
using pf::ui::testing::Gallery;
using tabtest::TabWorld;

class WeatherTabGalleryTest : public ::testing::Test {
protected:
    // The tab as the application shows it: the page view in its bar, in the tab bar.
    void write(const std::string& name, const std::function<void(app::WeatherPageViewController&, pf::ui::Window&)>& prepare = {}) {
        auto pages = tab_.makePages();
        auto navigation = std::make_shared<pf::ui::NavigationController>(pages);
        navigation->navigationBar().setBarTintColor(app::Colors::barTint());
        pf::TextAttributes title;
        title.foregroundColor = pf::Color::whiteColor();
        navigation->navigationBar().setTitleTextAttributes(title);
        auto tabs = std::make_shared<pf::ui::TabBarController>();
        tabs->setViewControllers({navigation});
        const pf::Error error = Gallery(VELTRANO_GALLERY).write(tabs, name, Gallery::Device::Phone, [&](pf::ui::Window& window) {
            // Settling on both sides of the one-second advance also finishes work which that
            // second sets off. `prepare` comes last, because settling after it could carry its
            // animation past the wanted moment.
            PageWorld::settle();
            pf::RunLoop::main().advance(1);
            PageWorld::settle();
            if (prepare) prepare(*pages, window);
        });
        EXPECT_FALSE(error) << error.description();
    }

    TabWorld tab_;
    std::shared_ptr<vbase::LocationResult> berlin_ = PageWorld::berlin();
    std::shared_ptr<vbase::LocationResult> potsdam_ = PageWorld::placeAt(101, "Potsdam", 52.4, 13.06, "Europe/Berlin");
};

TEST_F(WeatherTabGalleryTest, SmartFavouriteStationAndEmpty) {
    tab_.setPlaces({potsdam_}, {}, berlin_, true);
    write("weather-tab-smart-favorite");

    auto garden = tabtest::station(801, "Garden", "70:ee:50:00:00:01");
    tab_.setPlaces({potsdam_}, {garden});
    tab_.world.store->setCityObject(garden);
    write("weather-tab-station");

    // The list is empty here, although the store still has a current place.
    tab_.setPlaces({});
    tab_.world.store->setCityObject(potsdam_);
    write("weather-tab-empty");
}

TEST_F(WeatherTabGalleryTest, UpdatingWarningsAndSideMenu) {
    // The first warning lasts six hours, from hour 14 to 20 of day 0, and the second seven, from
    // hour 2 to 9 of day 1.
    tab_.world.setWarnings({{PageWorld::berlinDay(0) + 14 * kHour, PageWorld::berlinDay(0) + 20 * kHour, 2, 1},
                            {PageWorld::berlinDay(1) + 2 * kHour, PageWorld::berlinDay(1) + 9 * kHour, 3, 2}});
    tab_.setPlaces({berlin_, potsdam_});
    tab_.world.store->setCityObject(berlin_);
    // Fetches the forecast ahead of the pictures and ends the test if that fails.
    ASSERT_TRUE(tab_.world.download(berlin_));
    // The notice is posted by hand with no download behind it, so the band would leave at its
    // first tick. The 0.45 seconds depend on the band's slide and tick times and must change with
    // them.
    write("weather-tab-updating", [](app::WeatherPageViewController&, pf::ui::Window&) {
        pf::NotificationCenter::defaultCenter().post(app::OVWeatherServiceDidStartDownloading, nullptr, {});
        // Slid in, just before the first tick finds nothing pending.
        pf::RunLoop::main().advance(0.45);
    });
    write("weather-tab-warnings", [](app::WeatherPageViewController& pages, pf::ui::Window&) {
        pages.alertButtonAction();
        pf::RunLoop::main().advance(0.3);
    });
    // The menu's scenes must be registered before the list button is pressed below.
    app::SideViewController::registerScenes(app::ForecastStoryboard::kName, "https://www.veltrano.example/imprint");
    write("weather-tab-side-menu", [this](app::WeatherPageViewController& pages, pf::ui::Window& window) {
        // The window exists only inside this step, so the delegate gets its root here and gives it
        // up again once the menu is open.
        tab_.delegate.root = window.rootViewController();
        pages.listButtonPressed();
        pf::RunLoop::main().advance(1);
        tab_.delegate.root = nullptr;
    });
}

}  // namespace
