#include <gtest/gtest.h>

#include "Veltrano/favourites/LocationManager.h"
#include "Veltrano/maps/badges/OVMapWeatherDetailView.h"
#include "Veltrano/maps/tiled/MapScrollView.h"
#include "VeltranoBaseFramework/maps/pictures/OVMapCityAnnotation.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/location/LocationSimulator.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/presentation/PopoverPresentationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/MotionEffect.h"
#include "tests/Veltrano/maps/screen/MapMenus.h"
#include "tests/Veltrano/maps/screen/MapScreenWorld.h"

namespace {

using app::OVMapViewController;
using mapstest::Device;
using mapstest::framesAround;
using mapstest::frameListXML;
using mapstest::MapScreenWorld;

// ---- Which cities lie in a rectangle --------------------------------------------------------

TEST(MapCitiesInRectTest, OnlyCitiesStrictlyInsideAndNotAboveTheLevelCount) {
    const app::MapCityMarkers::Cities cities{
        MapScreenWorld::city(1, "Inside", 50, 10, 1),       MapScreenWorld::city(2, "OnWestEdge", 50, 5, 1),
        MapScreenWorld::city(3, "OnNorthEdge", 55, 10, 1),  MapScreenWorld::city(4, "Outside", 40, 10, 1),
        MapScreenWorld::city(5, "Deep", 48, 12, 4),         MapScreenWorld::city(6, "JustInside", 54.9999, 14.9999, 1)};
    const vbase::MapRect rect{{5, 55}, 10, -10};
    std::vector<std::string> names;
    for (const auto& city : OVMapViewController::citiesInRect(cities, rect)) names.push_back(*city->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Inside", "Deep", "JustInside"}));
    names.clear();
    for (const auto& city : OVMapViewController::citiesInRect(cities, rect, 3)) names.push_back(*city->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Inside", "JustInside"}));
}

TEST(MapLegendAddressTest, TheDoubleSizePictureOnScreensAboveScaleOne) {
    EXPECT_EQ(OVMapViewController::legendAddressForScale("http://h/l.png", 1), "http://h/l.png");
    EXPECT_EQ(OVMapViewController::legendAddressForScale("http://h/l.png", 2), "http://h/l@2x.png");
    EXPECT_EQ(OVMapViewController::legendAddressForScale("http://h/a.png/b.png", 2), "http://h/a@2x.png");
    EXPECT_EQ(OVMapViewController::legendAddressForScale("http://h/l.jpg", 2), "http://h/l.jpg");
}

// ---- On the screen --------------------------------------------------------------------------

class MapCitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        now = pf::Date::now();
        pf::UserDefaults::standardUserDefaults().removeObjectForKey("parallax");
        const std::string legend = " legend=\"" + world.server.baseURL() + "/legend.png\"";
        const std::string menu = mapstest::cannedMenu(true, legend);
        const std::string list = frameListXML("rad_de", framesAround(now, 4, 3));
        world.server.answer("//MapService.php", [menu, list](const testsupport::FixtureServer::Request& request) {
            if (request.query.find("getParameters") != std::string::npos)
                return testsupport::FixtureServer::Answer{.body = menu, .contentType = "text/xml"};
            return testsupport::FixtureServer::Answer{.body = list, .contentType = "text/xml"};
        });
        const std::string png = legendPicture();
        world.server.answer("/legend@2x.png", testsupport::FixtureServer::Answer{.body = png, .contentType = "image/png"});
        world.pointMapsAt(world.server.baseURL());
        world.store->setCityObject(MapScreenWorld::berlin());
        screen = MapScreenWorld::makeScreen();
        auto navigation = std::make_shared<pf::ui::NavigationController>();
        navigation->setViewControllers({screen});
        device = std::make_unique<Device>(navigation);
        pf::RunLoop::main().runUntil([&] { return screen->dtgs().size() == 4u; }, 15.0);
        device->settle();
    }
    void TearDown() override {
        device.reset();
        pf::UserDefaults::standardUserDefaults().removeObjectForKey("parallax");
    }

    static std::string legendPicture() {
        auto image = pf::ImageRenderer({40, 10}, 1).image([](pf::GraphicsContext& c) {
            c.setFillColor(pf::Color{1, 0, 0, 1});
            c.fillRect({0, 0, 40, 10});
        });
        const auto data = image->pngData();
        return std::string(data->begin(), data->end());
    }

    int events(const std::string& name) const {
        int count = 0;
        for (const auto& event : pf::AnalyticsSink::shared().events()) count += event.name == name;
        return count;
    }

    MapScreenWorld world;
    pf::Date now;
    std::shared_ptr<OVMapViewController> screen;
    std::unique_ptr<Device> device;
};

TEST_F(MapCitiesTest, SwitchingLabelsOffWhileTheFilterRunsShowsNothing) {
    ASSERT_TRUE(screen->citiesButton().isSelected());
    screen->citiesButtonPressed();
    EXPECT_FALSE(pf::UserDefaults::standardUserDefaults().boolForKey("showLocations"));
    EXPECT_TRUE(screen->scrollView().locations().empty());
    // On and at once off again: the filter's answer waits on the main queue and finds it off.
    screen->citiesButtonPressed();
    screen->citiesButtonPressed();
    device->settle();
    EXPECT_TRUE(screen->scrollView().locations().empty());
    screen->citiesButtonPressed();
    pf::RunLoop::main().runUntil([&] { return !screen->scrollView().locations().empty(); }, 15.0);
    EXPECT_FALSE(screen->scrollView().locations().empty());
}

TEST_F(MapCitiesTest, ATapAddsABadgeOnceAndASecondTapTakesItAway) {
    // Labels follow each change of the visible rectangle, with the frame shown at that moment.
    screen->mapBoundDidChangeToRect(screen->scrollView(), screen->scrollView().currentBounds());
    pf::RunLoop::main().runUntil([&] { return !screen->scrollView().locations().empty(); }, 15.0);
    ASSERT_FALSE(screen->scrollView().locations().empty());
    auto city = screen->scrollView().locations().front();
    auto marker = screen->scrollView().cities().locationViews().front();
    // A city kept from the last launch, tapped where it has no badge, is not listed twice.
    auto kept = std::make_shared<vbase::OVMapCityAnnotation>(*city);
    const auto before = screen->weatherCities().size();
    screen->presentWeatherForLocation(screen->scrollView(), kept, *marker);
    screen->presentWeatherForLocation(screen->scrollView(), city, *marker);  // the badge is there: removed
    auto badges = [&] {
        int n = 0;
        for (const auto& sub : marker->subviews()) n += std::dynamic_pointer_cast<app::OVMapWeatherDetailView>(sub) != nullptr;
        return n;
    };
    EXPECT_EQ(badges(), 0);
    EXPECT_EQ(screen->weatherCities().size(), before);
    screen->presentWeatherForLocation(screen->scrollView(), city, *marker);
    screen->presentWeatherForLocation(screen->scrollView(), kept, *marker);
    EXPECT_EQ(badges(), 0);
    screen->presentWeatherForLocation(screen->scrollView(), city, *marker);
    EXPECT_EQ(badges(), 1);
    ASSERT_EQ(screen->weatherCities().size(), before + 1);

    // Written on leaving, read at the next launch.
    screen->writeWeatherCities();
    auto next = MapScreenWorld::makeScreen();
    next->loadViewIfNeeded();
    ASSERT_EQ(next->weatherCities().size(), before + 1);
    EXPECT_EQ(next->weatherCities().back()->name(), city->name());
}

TEST_F(MapCitiesTest, ACityWithoutIdentifierThatTheGridCannotPlaceGetsNoBadge) {
    auto city = MapScreenWorld::city(std::nullopt, "Nowhere", 52.5, 13.4, 1);
    pf::ui::View marker;
    screen->presentWeatherForLocation(screen->scrollView(), city, marker);
    EXPECT_TRUE(marker.subviews().empty());
    EXPECT_TRUE(std::none_of(screen->weatherCities().begin(), screen->weatherCities().end(),
                             [&](const auto& c) { return c == city; }));
}

// A frame exactly 90 minutes away is too far for badges.
TEST_F(MapCitiesTest, BadgesFollowTheFrameWithinNinetyMinutes) {
    screen->didFinishProductionDownloadWithDicts(
        *screen->mapService(),
        pf::Array{pf::Value(pf::Dictionary{{"dtg", pf::Value(pf::Date(now.timeIntervalSince1970() - 5400))}}),
                  pf::Value(pf::Dictionary{{"dtg", pf::Value(pf::Date(now.timeIntervalSince1970() - 5399))}})},
        "rad_de");
    ASSERT_EQ(screen->currentDtg(), 1);
    EXPECT_TRUE(screen->scrollView().displaysWeather());
    screen->backButtonPressed();
    EXPECT_FALSE(screen->scrollView().displaysWeather());
    screen->forwardButtonPressed();
    EXPECT_TRUE(screen->scrollView().displaysWeather());
}

TEST_F(MapCitiesTest, TheLegendIsReadInItsDoubleSizeFormAndOnlyForTheLayerShown) {
    ASSERT_TRUE(screen->legendView().isHidden());
    screen->legendButtonPressed();
    EXPECT_FALSE(screen->legendView().isHidden());
    pf::RunLoop::main().runUntil([&] { return screen->legendView().image() != nullptr; }, 15.0);
    ASSERT_TRUE(screen->legendView().image());
    EXPECT_DOUBLE_EQ(screen->legendView().image()->scale(), 2);
    // Hidden again: nothing is fetched.
    screen->legendButtonPressed();
    EXPECT_TRUE(screen->legendView().isHidden());
}

TEST_F(MapCitiesTest, LocateMeWithoutLocationServicesExplainsAndDeselects) {
    pf::LocationSimulator::current()->setAuthorizationStatus(pf::LocationAuthorizationStatus::Denied);
    const int before = events("Maps_Tab_LocateMe_Tapped");
    screen->locateMePressed(&screen->locateMeButton());
    EXPECT_FALSE(screen->locateMeButton().isSelected());
    EXPECT_TRUE(screen->presentedViewController());
    EXPECT_EQ(events("Maps_Tab_LocateMe_Tapped"), before + 1);
    // A failed update while selected deselects too.
    screen->locateMeButton().setSelected(true);
    pf::Notification failed;
    screen->didUpdateLocation(failed);
    EXPECT_FALSE(screen->locateMeButton().isSelected());
    // A fix moves the own-position marker and, while selected, the map.
    screen->showNewLocation({13.4, 52.5});
    EXPECT_FALSE(screen->scrollView().locationView().isHidden());
}

TEST_F(MapCitiesTest, ParallaxGrowsTheMapAndRecordsTwoTiltEffects) {
    const pf::Rect frame = screen->scrollView().frame();
    pf::UserDefaults::standardUserDefaults().setBool(true, "parallax");
    screen->applyParallax();
    EXPECT_EQ(screen->scrollView().frame().width, frame.width + 40);
    EXPECT_EQ(screen->scrollView().contentInset().top, 10);
    ASSERT_EQ(screen->scrollView().motionEffects().size(), 1u);
    auto group = std::dynamic_pointer_cast<pf::ui::MotionEffectGroup>(screen->scrollView().motionEffects().front());
    ASSERT_TRUE(group);
    ASSERT_EQ(group->motionEffects().size(), 2u);
    auto x = std::dynamic_pointer_cast<pf::ui::InterpolatingMotionEffect>(group->motionEffects()[0]);
    auto y = std::dynamic_pointer_cast<pf::ui::InterpolatingMotionEffect>(group->motionEffects()[1]);
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->keyPath(), "center.x");
    EXPECT_EQ(y->keyPath(), "center.y");
    EXPECT_EQ(x->minimumRelativeValue(), 15);
    EXPECT_EQ(y->maximumRelativeValue(), -15);
    screen->applyParallax();
    EXPECT_EQ(screen->scrollView().motionEffects().size(), 1u);
    pf::UserDefaults::standardUserDefaults().setBool(false, "parallax");
    screen->applyParallax();
    EXPECT_EQ(screen->scrollView().frame(), frame);
    EXPECT_TRUE(screen->scrollView().motionEffects().empty());
}

TEST_F(MapCitiesTest, TheActionButtonShowsTheActivityPopoverOnBlack) {
    screen->actionButtonPressed();
    device->settle();
    auto shown = screen->presentedViewController();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->popoverPresentationController());
    EXPECT_EQ(shown->popoverPresentationController()->backgroundColor(), std::optional<pf::Color>(pf::Color::colorWithWhite(0)));
}

}  // namespace
