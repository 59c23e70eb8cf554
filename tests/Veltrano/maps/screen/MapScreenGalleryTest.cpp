/*
 * Pictures the map screen when its menu has loaded but its radar layer has no frames, on a phone
 * and on a tablet. The fixture answers menu requests with one radar group and other map requests
 * with an empty service document. write builds a screen, waits for the group to be chosen and lets
 * layout finish before the gallery takes the picture.
 */
#include <gtest/gtest.h>

#include "platform/ui/testing/Gallery.h"
#include "platform/ui/view/Window.h"
#include "tests/Veltrano/maps/screen/MapScreenWorld.h"

namespace {

using app::OVMapViewController;
using mapstest::MapScreenWorld;
using pf::ui::testing::Gallery;

const Gallery& gallery() {
    static const Gallery shared(VELTRANO_GALLERY);
    return shared;
}

// The feed server's background map under a canned menu whose radar group holds a layer of
// Germany (its frame list is empty).
std::string menuOver(const std::string& background) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><MapService><Config version=\"3\" backgroundBaseURL=\"" +
           background + "\" ext=\".jpg\"/><MapGroup id=\"obs\" name=\"Observations\" groupType=\"3\" prefix=\"obs\">"
           "<MapGroup id=\"rad\" name=\"Radar\" groupType=\"1\" prefix=\"rad\"><MapParameterDescriptor id=\"rad_de\" "
           "name=\"Radar\" baseURL=\"http://127.0.0.1:1/\" pattern=\"$dtg/$lvl/$col/$row.png\"><MapArea name=\"Germany\" "
           "minZoom=\"0\" maxZoom=\"5\"><BoundingRect latitude1=\"55.1\" longitude1=\"5.8\" latitude2=\"47.2\" "
           "longitude2=\"15.1\"/></MapArea></MapParameterDescriptor></MapGroup></MapGroup></MapService>";
}

class MapScreenGalleryTest : public ::testing::Test {
protected:
    MapScreenGalleryTest() {
        const std::string menu = menuOver(world.maps.baseURL() + "/maptiles/background");
        world.server.answer("//MapService.php", [menu](const testsupport::FixtureServer::Request& request) {
            if (request.query.find("getParameters") != std::string::npos)
                return testsupport::FixtureServer::Answer{.body = menu, .contentType = "text/xml"};
            // Any query other than the menu's gets this well-formed but empty document, so a frame
            // list parses and yields no frames.
            return testsupport::FixtureServer::Answer{.body = "<?xml version=\"1.0\"?><MapService/>",
                                                      .contentType = "text/xml"};
        });
        world.pointMapsAt(world.server.baseURL());
        world.store->setCityObject(MapScreenWorld::berlin());
    }

    // The screen is local, so each call starts with a new one, held until the checks after the
    // picture.
    void write(const std::string& name, Gallery::Device device) {
        auto screen = MapScreenWorld::makeScreen();
        auto navigation = std::make_shared<pf::ui::NavigationController>();
        navigation->setViewControllers({screen});
        const pf::Error error = gallery().write(navigation, "maps-screen-" + name, device, [&](pf::ui::Window& window) {
            // Waits for the group, not for frames as there are none to come; a wait for frames
            // would use up the full limit.
            pf::RunLoop::main().runUntil([&] { return screen->currentGroup() != nullptr; }, 15.0);
            // Run loop work and layout can each cause more of the other, hence the repeated
            // rounds.
            for (int i = 0; i < 3; ++i) {
                pf::RunLoop::main().runUntilIdle();
                window.layoutIfNeeded();
            }
        });
        EXPECT_FALSE(error) << error.description();
        // The wait above drops its result, so this is where a menu that never arrived fails the
        // test.
        EXPECT_TRUE(screen->currentGroup());
    }

    MapScreenWorld world;
};

TEST_F(MapScreenGalleryTest, NoFramesOnAPhone) { write("no-frames", Gallery::Device::Phone); }

TEST_F(MapScreenGalleryTest, OnATablet) {
    // Must exist before write makes the screen, and lasts until the picture is written.
    mapstest::Idiom tablet(true);
    write("tablet", Gallery::Device::Tablet);
}

}  // namespace
