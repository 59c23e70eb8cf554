/*
 * Has WeatherMapTileLoader build the map pictures for a place from a served menu, frame lists and
 * tiles, checks which layer each came from and writes them to the gallery. SetUp composes a menu
 * with three groups of one layer each and recreates the store against that server. The test picks
 * a group through a user default, and picture() waits for the loader's answer. A picture with a
 * descriptor comes from a layer, one without is the placeholder.
 */
#include <gtest/gtest.h>

#include "Veltrano/shell/mappictures/WeatherMapTileLoader.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/maps/MapsWorld.h"
#include "tests/Veltrano/maps/screen/MapMenus.h"

namespace {

using app::MapParameterImage;
using mapstest::areaXML;
using mapstest::layerXML;
using testsupport::FixtureServer;

// The loader's pictures of Berlin from the feed server's tiles, one per layer family, and the
// placeholder, each as the observation rows get it (150 × 100 points).
class MapPictureGalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string tiles = world.maps.baseURL() + "/maptiles/";
        const std::string europe = areaXML("Europe", 72, -12, 34, 35);
        const auto group = [](const std::string& id, const std::string& name, const std::string& layer) {
            return "<MapGroup id=\"" + id + "\" name=\"" + name + "\" groupType=\"1\" prefix=\"" + id + "\">" + layer + "</MapGroup>";
        };
        // The handler below reads `menu` when a request arrives, so it has to be complete before
        // the new store can ask for it.
        menu = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><MapService><Config version=\"3\" backgroundBaseURL=\"" +
               world.maps.baseURL() + "/maptiles/background\" ext=\".jpg\"/>" +
               group("radar", "Radar", layerXML("rad_eu", europe, " transparent=\"1\"", tiles)) +
               group("satellite", "Satellite", layerXML("sat_eu", europe, " transparent=\"1\"", tiles)) +
               group("forecast", "Temperature", layerXML("tt_eu", europe, " transparent=\"1\" forecast=\"true\"", tiles)) +
               "</MapService>";
        // Taken once and captured by value, so that later requests list frames around the same
        // moment.
        const pf::Date now = world.env.clock().now();
        world.server.answer("//MapService.php", [this, now](const FixtureServer::Request& request) {
            // One path serves two questions: getParameters asks for the menu, anything else for
            // the frames of a layer.
            if (request.query.find("getParameters") != std::string::npos)
                return FixtureServer::Answer{.body = menu, .contentType = "text/xml"};
            const auto at = request.query.find("parameter=");
            // 10 is the length of "parameter=": for "parameter=rad_eu&x=1" the '&' is at 16, which
            // leaves 6 characters. Without an '&' the count becomes huge and substr stops at the
            // end of the query.
            const std::string layer = at == std::string::npos ? "" : request.query.substr(at + 10, request.query.find('&', at) - at - 10);
            const bool forecast = layer.starts_with("tt");
            return FixtureServer::Answer{
                .body = mapstest::frameListXML(layer, mapstest::framesAround(now, 4, forecast ? 1 : 3, forecast ? 3600 : 300)),
                .contentType = "text/xml"};
        });
        auto context = world.fakes.context();
        context.settings.mapHost = world.server.baseURL();
        // The old store is released before the new one is created, so the two never run side by
        // side.
        world.store.reset();
        world.store = app::DataStore::create(std::move(context));
    }
    // The defaults outlive the fixture, and a group chosen here would otherwise carry over into
    // later tests.
    void TearDown() override { pf::UserDefaults::standardUserDefaults().removeObjectForKey("premiumMapTileParameters"); }

    std::optional<MapParameterImage> picture(const std::shared_ptr<vbase::LocationResult>& place) {
        std::optional<MapParameterImage> got;
        loader->loadMapTileForLocation(place, {150, 100}, [&](std::optional<MapParameterImage> answer) { got = answer; });
        // An empty answer leaves `got` empty, so it looks the same as no answer and the wait runs
        // to its limit of 30.
        pf::RunLoop::main().runUntil([&] { return got.has_value(); }, 30);
        return got;
    }
    void write(const MapParameterImage& picture, const std::string& name) {
        // The view has the size that picture() asks for, so the picture is shown unscaled in
        // points.
        pf::ui::ImageView view(pf::Rect{0, 0, 150, 100});
        view.setImage(picture.image);
        const pf::Error error = pf::ui::testing::Gallery(VELTRANO_GALLERY).write(view, name);
        EXPECT_FALSE(error) << error.description();
    }

    mapstest::MapsWorld world;
    std::shared_ptr<app::WeatherMapTileLoader> loader = app::WeatherMapTileLoader::create();
    std::string menu;
};

TEST_F(MapPictureGalleryTest, OnePicturePerLayerFamilyAndThePlaceholder) {
    struct Case {
        const char* group;
        const char* layer;
        const char* name;
    } cases[] = {{"radar", "rad_eu", "map-picture-radar"},
                 {"satellite", "sat_eu", "map-picture-satellite"},
                 {"forecast", "tt_eu", "map-picture-forecast"}};
    for (const auto& c : cases) {
        // Overwrites the choice of the round before, so one group at a time is selected.
        pf::UserDefaults::standardUserDefaults().setObject(pf::Array{c.group}, "premiumMapTileParameters");
        const auto got = picture(mapstest::MapsWorld::berlin());
        // Both parts are needed: the placeholder would also be an answer, but has no descriptor to
        // read below.
        ASSERT_TRUE(got && got->descriptor) << c.name;
        EXPECT_EQ(got->descriptor->paramID(), c.layer);
        write(*got, c.name);
    }
    // Sydney lies far outside the Europe area that all three layers share, so none of them can
    // supply its picture.
    const auto sydney = mapstest::MapsWorld::placeAt(2147714, "Sydney", -33.87, 151.21, "Australia/Sydney");
    const auto placeholder = picture(sydney);
    ASSERT_TRUE(placeholder && !placeholder->descriptor);
    write(*placeholder, "map-picture-placeholder");
}

}  // namespace
