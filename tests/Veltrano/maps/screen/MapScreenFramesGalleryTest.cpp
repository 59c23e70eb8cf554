/*
 * Drives the map screen against a local fixture server and writes a picture of it in different
 * states, checking the state beside each picture. The fixture's constructor builds the menu and
 * the frame lists around one rounded time and registers the answers before a screen exists. write
 * then makes the screen, waits for frames, lets a test's lambda bring it into the wanted state and
 * hands it to the gallery; the landscape test does the same with a window of its own. The helpers
 * share the screen member, so they work once that is set, and they turn the main run loop
 * themselves to let requests and layout finish.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "Veltrano/maps/tiled/MapScrollView.h"
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuUtilities.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "tests/Veltrano/maps/screen/MapMenus.h"
#include "tests/Veltrano/maps/screen/MapScreenWorld.h"
#include "tests/support/MapServiceIdle.h"

namespace {

using app::OVMapViewController;
using mapstest::MapScreenWorld;
using pf::ui::testing::Gallery;

// Built on the first call and then shared, so the tests of this program file write through one
// gallery object.
const Gallery& gallery() {
    static const Gallery shared(VELTRANO_GALLERY);
    return shared;
}

// The screen over Berlin on the feed server's background and layer tiles, with radar frames every
// five minutes up to now and temperature frames around it.
class MapScreenFramesGalleryTest : public ::testing::Test {
protected:
    // The answers are registered and the city is stored before any test makes its screen, so the
    // first request already finds its menu.
    MapScreenFramesGalleryTest() {
        // Rounds down to a full five minutes: 1000 seconds would become 900. The frame lists below
        // count from this one value.
        now = pf::Date(std::floor(pf::Date::now().timeIntervalSince1970() / 300) * 300);
        const std::string legend = " legend=\"" + world.server.baseURL() + "/legend.png\"";
        // The tile base ends in "/maptiles/", so layerXML appends the layer's id to it. The
        // renaming below therefore changes the tile paths together with the ids.
        std::string menu = mapstest::cannedMenu(true, legend, world.maps.baseURL() + "/maptiles/",
                                                world.maps.baseURL() + "/maptiles/background");
        // The observation and forecast layers under ids the feed server draws fields for.
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"ttobs_eu", "rad_eu"}, {"ttfc_eu", "tt_eu"}}) {
            // The search starts from the front after each replacement, which ends because neither
            // new id contains the old one. A replacement that held its own search text would loop
            // forever.
            for (auto at = menu.find(from); at != std::string::npos; at = menu.find(from)) menu.replace(at, from.size(), to);
        }
        // With index 9 of 10 at now, the radar lists run from 45 minutes ago up to now. rad_eu
        // covers now and the three hours before it, tt_eu now and the five hours after it, so the
        // two share exactly one time.
        std::map<std::string, std::string> lists{
            {"rad_de", mapstest::frameListXML("rad_de", mapstest::framesAround(now, 10, 9))},
            {"rad_alps", mapstest::frameListXML("rad_alps", mapstest::framesAround(now, 10, 9))},
            {"sat_world", mapstest::frameListXML("sat_world", mapstest::framesAround(now, 10, 9, 900))},
            {"rad_eu", mapstest::frameListXML("rad_eu", mapstest::framesAround(now, 4, 3, 3600))},
            {"tt_eu", mapstest::frameListXML("tt_eu", mapstest::framesAround(now, 6, 0, 3600))}};
        // Menu and lists are captured by value because the handler is called after the
        // constructor's locals are gone.
        world.server.answer("//MapService.php", [menu, lists](const testsupport::FixtureServer::Request& request) {
            if (request.query.find("getParameters") != std::string::npos)
                return testsupport::FixtureServer::Answer{.body = menu, .contentType = "text/xml"};
            // The "=" ties the match to the start of a query value. No id here is the beginning of
            // another, so the order of the map doesn't matter.
            for (const auto& [layer, xml] : lists) {
                if (request.query.find("=" + layer) != std::string::npos)
                    return testsupport::FixtureServer::Answer{.body = xml, .contentType = "text/xml"};
            }
            // Reached for fc_world, which is in the menu but has no frame list.
            return testsupport::FixtureServer::Answer{.status = 404};
        });
        // The menu names legend.png while the picture is answered under the @2x name, which is why
        // legendPicture renders at scale 2.
        world.server.answer("/legend@2x.png", testsupport::FixtureServer::Answer{.body = legendPicture(), .contentType = "image/png"});
        world.pointMapsAt(world.server.baseURL());
        world.store->setCityObject(MapScreenWorld::berlin());
    }

    static std::string legendPicture() {
        auto image = pf::ImageRenderer({320, 40}, 2).image([](pf::GraphicsContext& c) {
            for (int i = 0; i < 8; ++i) {
                // The factors keep each component between 0 and 1: the last swatch, i = 7, is
                // 0.87, 0.17, 0.2.
                c.setFillColor(pf::Color{0.1 + i * 0.11, 0.8 - i * 0.09, 0.9 - i * 0.1, 1});
                c.fillRect({i * 20.0, 0, 20, 20});
            }
        });
        const auto data = image->pngData();
        // Built from the byte range, since PNG data holds zero bytes that would cut off a C
        // string.
        return std::string(data->begin(), data->end());
    }

    // Runs the loop until animations ended and the tiles of the frame shown are in.
    void settle(pf::ui::Window& window) {
        // Several rounds, because a layout pass can start work that the next round has to wait
        // for.
        for (int i = 0; i < 4; ++i) {
            // One second of run loop time lets animations end. It is left out while playing, where
            // the Playing test advances the time itself.
            if (i == 1 && !screen->isPlaying()) pf::RunLoop::main().advance(1.0);
            // The result is dropped, so a service still busy after the limit doesn't fail the test
            // here.
            pf::RunLoop::main().runUntil([&] { return testsupport::mapServiceIdle(*screen->mapService()); }, 15.0);
            pf::RunLoop::main().runUntilIdle();
            window.layoutIfNeeded();
        }
    }

    void labelsNow(pf::ui::Window& window) {
        // Reports the current bounds by hand, so the labels are asked for without a scroll.
        screen->mapBoundDidChangeToRect(screen->scrollView(), screen->scrollView().currentBounds());
        pf::RunLoop::main().runUntil([&] { return !screen->scrollView().locations().empty(); }, 15.0);
        settle(window);
    }

    // Badges on two cities the picture shows above the controls: Berlin, when shown, first.
    void tapTwoCities(pf::ui::Window& window) {
        // An index means the same city in both lists, so the two must be read together, with no
        // turn of the run loop between them.
        auto cities = screen->scrollView().locations();
        auto markers = screen->scrollView().cities().locationViews();
        std::vector<std::size_t> order(cities.size());
        std::iota(order.begin(), order.end(), 0);
        // Reorders indices instead of cities, to keep the pairing with the markers. With Berlin at
        // 2 of four the order becomes 2, 0, 1, 3.
        std::stable_partition(order.begin(), order.end(),
                              [&](std::size_t i) { return cities[i]->name().value_or("") == "Berlin"; });
        const pf::Rect clear{0, 0, screen->view().bounds().width,
                             screen->controlsView().frame().minY() - 60};
        std::vector<std::size_t> chosen;
        pf::Point first;
        for (std::size_t i : order) {
            const pf::Rect at = screen->view().convertRectFromView(markers[i]->frame(), &screen->scrollView());
            // Leaves 40 points free at the left and 100 at the right: on a view 667 wide, a marker
            // may end at 567 at most.
            if (!clear.contains(at.origin()) || at.minX() < 40 || at.maxX() > clear.width - 100) continue;
            // Apart, so that neither badge hides the other.
            if (!chosen.empty() && std::hypot(at.minX() - first.x, at.minY() - first.y) < 120) continue;
            // Distances are measured from this first city, which is enough as the search stops at
            // two. Offsets of 90 and 80 give about 120.4 and pass; 90 and 70 give about 114 and
            // don't.
            if (chosen.empty()) first = at.origin();
            chosen.push_back(i);
            if (chosen.size() == 2) break;
        }
        for (std::size_t i : chosen) {
            // The badge shows the city's newest stored observation.
            const auto& city = *cities[i];
            // The download comes before the badge is presented, so there is an observation to
            // show.
            EXPECT_TRUE(world.download(MapScreenWorld::placeAt(city.uid()->integerValue(), city.name().value_or(""),
                                                               city.latitude()->doubleValue(),
                                                               city.longitude()->doubleValue(), "Europe/Berlin")));
            screen->presentWeatherForLocation(screen->scrollView(), cities[i], *markers[i]);
        }
        settle(window);
    }

    // Looks one level below the top-level groups and gives null when nothing matches. A top-level
    // id such as "obs" is not found; "temperature" is, because it lies inside "obs".
    std::shared_ptr<vbase::MapGroupDescriptor> group(const std::string& id) const {
        for (const auto& top : vbase::MapMenuUtilities::menuItems(screen->parameters())) {
            auto outer = std::dynamic_pointer_cast<vbase::MapGroupDescriptor>(top);
            if (!outer || !outer->items()) continue;
            for (const auto& item : *outer->items()) {
                auto inner = std::dynamic_pointer_cast<vbase::MapGroupDescriptor>(item);
                if (inner && inner->groupID() == id) return inner;
            }
        }
        return nullptr;
    }

    void write(const std::string& name, const std::function<void(pf::ui::Window&)>& prepare,
               Gallery::Device device = Gallery::Device::Phone) {
        // Set before the gallery runs, because settle and the tests' lambdas reach the screen
        // through this member.
        screen = MapScreenWorld::makeScreen();
        auto navigation = std::make_shared<pf::ui::NavigationController>();
        navigation->setViewControllers({screen});
        const pf::Error error = gallery().write(navigation, "maps-screen-" + name, device, [&](pf::ui::Window& window) {
            // Frames imply that the menu has arrived too, so the lambda can look up groups and
            // regions.
            pf::RunLoop::main().runUntil([&] { return !screen->dtgs().empty(); }, 15.0);
            settle(window);
            prepare(window);
        });
        EXPECT_FALSE(error) << error.description();
    }

    // Declared before the screen, so it is destroyed after the fixture has let go of the screen.
    MapScreenWorld world;
    pf::Date now;
    std::shared_ptr<OVMapViewController> screen;
};

TEST_F(MapScreenFramesGalleryTest, RadarOverBerlinWithLabelsAndTwoBadges) {
    write("radar-berlin", [&](pf::ui::Window& window) {
        labelsNow(window);
        tapTwoCities(window);
        // tapTwoCities may find fewer than two suitable cities without complaint; this count is
        // what notices.
        EXPECT_EQ(screen->weatherCities().size(), 2u);
    });
}

TEST_F(MapScreenFramesGalleryTest, Playing) {
    write("playing", [&](pf::ui::Window& window) {
        labelsNow(window);
        screen->startStopButtonPressed(&screen->startStopButton());
        // Settling before each advance lets the tiles shown come in before another interval
        // passes.
        for (int i = 0; i < 3; ++i) {
            settle(window);
            pf::RunLoop::main().advance(OVMapViewController::kAnimationInterval);
        }
        settle(window);
        EXPECT_TRUE(screen->isPlaying());
    });
}

TEST_F(MapScreenFramesGalleryTest, ForecastFrame) {
    write("forecast-frame", [&](pf::ui::Window& window) {
        screen->setCurrentGroup(group("temperature"));
        // Four rad_eu times and six tt_eu times share the one at now: 4 + 6 - 1 = 9. Changing
        // either list changes this number.
        pf::RunLoop::main().runUntil([&] { return screen->dtgs().size() == 9u; }, 15.0);
        settle(window);
        screen->forwardButtonPressed();
        screen->forwardButtonPressed();
        settle(window);
        // rad_eu has no frame after now, so a later hour can come from tt_eu alone.
        EXPECT_EQ(screen->currentParameterDesc()->paramID(), "tt_eu");
    });
}

TEST_F(MapScreenFramesGalleryTest, Legend) {
    write("legend", [&](pf::ui::Window& window) {
        screen->legendButtonPressed();
        pf::RunLoop::main().runUntil([&] { return screen->legendView().image() != nullptr; }, 15.0);
        settle(window);
        EXPECT_TRUE(screen->legendView().image());
    });
}

TEST_F(MapScreenFramesGalleryTest, LabelsOff) {
    write("labels-off", [&](pf::ui::Window& window) {
        labelsNow(window);
        screen->citiesButtonPressed();
        settle(window);
        // labelsNow has waited for labels first, so an empty list here is the button's doing.
        EXPECT_TRUE(screen->scrollView().locations().empty());
    });
}

TEST_F(MapScreenFramesGalleryTest, RegionLocked) {
    write("region-locked", [&](pf::ui::Window& window) {
        const auto names = screen->currentRegionNames();
        const auto alps = std::find(names.begin(), names.end(), "Alps");
        // Guards the index computed below. A failure leaves just this lambda, not the whole test.
        ASSERT_NE(alps, names.end());
        pf::ui::ViewController list;
        screen->didSelectRowAtIndex(list, alps - names.begin());
        // The region's frames in force before the picture.
        EXPECT_TRUE(pf::RunLoop::main().runUntil(
            [&] { return screen->currentParameterDesc() && screen->currentParameterDesc()->paramID() == "rad_alps" &&
                         !screen->dtgs().empty(); },
            15.0));
        settle(window);
        EXPECT_TRUE(screen->isRegionLocked());
    });
}

// No group: the labels and badges alone, timed by the last badge city's observation.
TEST_F(MapScreenFramesGalleryTest, Overview) {
    write("overview", [&](pf::ui::Window& window) {
        labelsNow(window);
        tapTwoCities(window);
        // The badges come first, since the time shown without a group is taken from them.
        screen->setCurrentGroup(nullptr);
        labelsNow(window);
    });
}

TEST_F(MapScreenFramesGalleryTest, ActionPopover) {
    write("action-popover", [&](pf::ui::Window& window) {
        screen->actionButtonPressed();
        settle(window);
        EXPECT_TRUE(screen->presentedViewController());
    });
}

// A phone on its side (667 × 375, no status bar): the bar hidden as the rotation hides it, the
// frame time over the map.
TEST_F(MapScreenFramesGalleryTest, Landscape) {
    // Builds its own window because write takes a gallery device, not a size.
    screen = MapScreenWorld::makeScreen();
    auto navigation = std::make_shared<pf::ui::NavigationController>();
    navigation->setViewControllers({screen});
    auto window = std::make_shared<pf::ui::Window>(std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, 667, 375}, 2));
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    pf::RunLoop::main().runUntil([&] { return !screen->dtgs().empty(); }, 15.0);
    settle(*window);
    navigation->setNavigationBarHidden(true, false);
    screen->setLandscapeMode(true);
    labelsNow(*window);
    tapTwoCities(*window);
    EXPECT_FALSE(screen->timestamp().isHidden());
    const pf::Error error = gallery().write(*window, "maps-screen-landscape");
    EXPECT_FALSE(error) << error.description();
    window->setRootViewController(nullptr);
}

TEST_F(MapScreenFramesGalleryTest, RadarOnATablet) {
    // Declared before write, so that it is in force while the screen is made and drawn.
    mapstest::Idiom tablet(true);
    write(
        "tablet-radar",
        [&](pf::ui::Window& window) {
            labelsNow(window);
            tapTwoCities(window);
        },
        Gallery::Device::Tablet);
}

}  // namespace
