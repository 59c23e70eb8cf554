/*
 * Draws maps, badges, pins and projections into gallery pictures and checks a few facts around
 * them, such as the level reached or the badges present. The map tests create a scroll view on a
 * map service, choose area and scale, and lay it out before writing; where tiles have to arrive,
 * the main loop runs first. Badges need a download beforehand, as their weather comes from the
 * shared weather service. The projection test draws its own coasts with the projector in question,
 * so that the city point can be compared with them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Veltrano/maps/badges/OVMapWeatherDetailView.h"
#include "Veltrano/maps/badges/OVWeatherAnnotationView.h"
#include "Veltrano/maps/badges/SearchResultAnnotation.h"
#include "Veltrano/maps/player/MapView.h"
#include "Veltrano/maps/player/ProjectorConf.h"
#include "Veltrano/maps/tiled/CitiesResource.h"
#include "Veltrano/maps/tiled/MapBackgroundView.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/search/SearchResult.h"
#include "platform/foundation/Format.h"
#include "platform/geo/WorldAtlas.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/map/PointAnnotation.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/maps/MapsWorld.h"
#include "tools/feed-server/MapTileGenerator.h"
#include "tests/support/MapServiceIdle.h"

namespace {

using app::MapScrollView;
using mapstest::MapsWorld;
using pf::ui::testing::Gallery;

// Created on first use and then shared by the pictures written here.
const Gallery& gallery() {
    static const Gallery shared(VELTRANO_GALLERY);
    return shared;
}

// Puts a common prefix before the name: "world" becomes maps-view-world.
void write(pf::ui::View& view, const std::string& name) {
    const pf::Error error = gallery().write(view, "maps-view-" + name);
    EXPECT_FALSE(error) << error.description();
}

// A weather layer that covers what the data source is asked for with a pale blue veil.
class VeilSource : public mapstest::TileSource {};

class MapsGalleryTest : public ::testing::Test {
protected:
    // EXPECT and not ASSERT, because a fatal check returns from its function and cannot be used in
    // a constructor. The world is already built when this body runs, as members are initialised
    // first.
    MapsGalleryTest() { EXPECT_TRUE(world.loadMenu()); }

    MapsWorld world;
};

TEST_F(MapsGalleryTest, TheWorldAtLevelZero) {
    auto map = MapsWorld::mapView({0, 0, 667, 375}, nullptr, world.service);
    map->setMapArea(nullptr, true);
    map->setZoomScale(map->minimumZoomScale());
    // Longitude comes first: 13.405° E and 52.52° N here, and a place west of Greenwich on the
    // next line.
    map->setStationLocation({13.405, 52.52});
    map->setCurrentLocation({-74.0, 40.7});
    map->layoutIfNeeded();
    EXPECT_EQ(map->resolution(), 0);
    write(*map, "world");
}

TEST_F(MapsGalleryTest, BerlinAtLevelFiveWithLabelsBadgesAndMarkers) {
    const auto berlin = MapsWorld::berlin();
    ASSERT_TRUE(world.download(berlin));
    // The identifier given here is for the start only: it is replaced by the resource's before
    // Leipzig's weather is downloaded, and that order has to stay.
    const auto leipzig = MapsWorld::placeAt(21000001, "Leipzig", 51.3397, 12.3731, "Europe/Berlin");
    auto cities = app::readCitiesResource();
    ASSERT_FALSE(cities.empty());
    // A badge reaches further than the room it is tested for: Potsdam's dot would sit under
    // Berlin's temperature, so the picture leaves Potsdam out as the map screen may.
    std::erase_if(cities, [](const auto& city) { return city->name() == std::string("Potsdam"); });
    MapScrollView::Cities weather;
    for (const auto& city : cities) {
        // Takes the same objects that are in cities, in the order of the resource, so Leipzig is
        // at index 1 only while Berlin stands before it there.
        if (city->name() == std::string("Berlin") || city->name() == std::string("Leipzig")) weather.push_back(city);
    }
    ASSERT_EQ(weather.size(), 2u);
    // Leipzig's observation under the resource's identifier.
    leipzig->setUid(weather[1]->uid());
    ASSERT_TRUE(world.download(leipzig));

    auto map = MapsWorld::mapView({0, 0, 375, 667}, nullptr, world.service);
    // West and east are equal, as are north and south, so the rectangle is a single point and the
    // upper level, 5, decides how far the map zooms in.
    map->setVisibleArea(MapsWorld::area({MapsWorld::rect(13.25, 52.45, 13.25, 52.45)}, 0, 5), false, true);
    // Work queued on the main loop is done before the layout, so the map is laid out with what has
    // arrived.
    pf::RunLoop::main().runUntilIdle();
    map->layoutIfNeeded();
    // Both on open land, clear of the cities' dots and labels.
    map->setStationLocation({13.9, 52.8});
    map->setCurrentLocation({13.55, 52.15});
    map->addLocations(cities, weather);
    EXPECT_EQ(map->resolution(), 5);
    // A lower bound, as a city that finds no room on the map may be left out.
    EXPECT_GE(map->locations().size(), 3u);
    std::size_t badges = 0;
    // Markers without a badge count as 0, so the sum has to match the two cities in the weather
    // list.
    for (const auto& marker : map->cities().locationViews()) badges += app::MapCityMarkers::badgeOf(*marker) ? 1 : 0;
    EXPECT_EQ(badges, 2u);
    pf::RunLoop::main().advance(1);
    write(*map, "berlin");
}

TEST_F(MapsGalleryTest, TilesOutsideTheLayersArea) {
    VeilSource source;
    auto map = MapsWorld::mapView({0, 0, 375, 667}, &source, world.service);
    // Germany's radar: 5.5° E to 15.5° E, 55.5° N to 47° N, levels 2 to 5.
    map->setMapArea(MapsWorld::area({MapsWorld::rect(5.5, 55.5, 15.5, 47)}, 2, 5), false);
    map->setVisibleArea(MapsWorld::area({MapsWorld::rect(10.5, 51, 10.5, 51)}, 0, 3), false, true);
    pf::RunLoop::main().runUntilIdle();
    // Just above scale 4, which the placeholder test finds for level 2, the lowest level of this
    // layer. That far out, the screen also shows land beyond the layer's edges.
    map->setZoomScale(5);
    map->layoutIfNeeded();
    // Without this check, a layer that was never asked for would leave a picture of the bare map
    // and still pass.
    EXPECT_FALSE(source.asks.empty());
    write(*map, "outside-area");
}

// Without the fixture's world: its menu, shared by every map service, would name its own host.
TEST(MapsGalleryPlaceholderTest, ABackgroundTileThatCannotBeRead) {
    testsupport::TestEnvironment env;
    // A background host that serves the world atlas's tiles at level 2 around 10° E 50° N, one of
    // them broken.
    testsupport::FixtureServer host;
    // Both addresses lead to the fixture host: the background under /bg, and the layer's own tiles
    // under /t, for which no answer is set up.
    const std::string menu = "<MapService><Config version=\"3\" backgroundBaseURL=\"" + host.baseURL() +
                             "/bg\"/><MapGroup id=\"radar\" name=\"Radar\" groupType=\"1\"><MapParameterDescriptor "
                             "id=\"rad_t\" name=\"Radar\" baseURL=\"" + host.baseURL() + "/t/\" pattern=\"$lvl.png\"/>"
                             "</MapGroup></MapService>";
    host.answer("//MapService.php", testsupport::FixtureServer::Answer{.body = menu, .contentType = "text/xml"});
    // Twelve tiles, four columns by three rows, at paths such as /bg/level2/0004/tile_0001.jpg,
    // which is the broken one.
    for (int column = 2; column <= 5; ++column) {
        for (int row = 0; row <= 2; ++row) {
            const auto tile = tools::MapTileGenerator::backgroundTile(2, column, row);
            // An empty answer: a counted failure, which shows the placeholder.
            const bool broken = column == 4 && row == 1;
            host.answer(pf::format("/bg/level2/%04d/tile_%04d.jpg", column, row),
                        testsupport::FixtureServer::Answer{.body = broken ? "" : std::string(tile->begin(), tile->end()),
                                                           .contentType = "image/jpeg"});
        }
    }
    auto delegate = std::make_shared<testsupport::TestServiceDelegate>(host.baseURL());
    delegate->setPathFor<vbase::MapService>("");
    auto service = std::make_shared<vbase::MapService>();
    service->setServiceDelegate(delegate);
    // Held by a shared pointer that the callback copies, so an answer that comes after the test
    // has given up still finds the flag alive.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    service->startMapParameterMenuDownload([answered](std::optional<pf::Array>) { *answered = true; });
    // The menu carries the background address, so the map is not created until the answer is
    // there.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return answered->load(); }));

    auto map = MapsWorld::mapView({0, 0, 375, 667}, nullptr, service);
    // No rectangle, only levels: 2 is the highest and the one for which the host has tiles.
    map->setMapArea(MapsWorld::area({}, 0, 2), false);
    map->setVisibleArea(MapsWorld::area({MapsWorld::rect(10, 50, 10, 50)}, 0, 2), false, true);
    pf::RunLoop::main().runUntilIdle();
    map->layoutIfNeeded();
    // Level 2 is scale 2² = 4. Another level would ask for tiles the host does not have, and the
    // picture would show more than the one placeholder.
    EXPECT_EQ(map->zoomScale(), 4);
    write(*map, "background-placeholder");
    // Waits up to 15 seconds for the service to come to rest before it and the host go out of
    // scope. The result is not used, since the picture is already written.
    pf::RunLoop::main().runUntil([&] { return testsupport::mapServiceIdle(*service); }, 15.0);
}

TEST_F(MapsGalleryTest, BadgesWithAndWithoutObservation) {
    const auto berlin = MapsWorld::berlin();
    ASSERT_TRUE(world.download(berlin));
    auto board = std::make_shared<pf::ui::View>(pf::Rect{0, 0, 200, 110});
    board->setBackgroundColor(pf::Color{0.36, 0.55, 0.74});
    const auto newest = vbase::WeatherService::sharedManager().weatherLastObsForLocation(berlin, true);
    // Fatal, because front() below needs at least one observation.
    ASSERT_FALSE(newest.empty());
    // The left badge gets Berlin and its observation. The right one gets null and a place for
    // which nothing was downloaded, so it has to show its empty look.
    for (int i = 0; i < 2; ++i) {
        auto badge = std::make_shared<app::OVMapWeatherDetailView>(pf::Rect{30.0 + 100 * i, 20, 48, 48});
        badge->setMoc(vbase::WeatherService::sharedManager().moc());
        badge->setObs(i == 0 ? newest.front() : nullptr);
        badge->setLocation(i == 0 ? berlin : MapsWorld::placeAt(4711, "Nowhere", 50, 10, "Europe/Berlin"));
        // Both parts are shown explicitly in either badge, so the right picture reveals what they
        // hold without an observation.
        badge->symbol().setHidden(false);
        badge->tt().setHidden(false);
        board->addSubview(badge);
        // The captions are centred at 55 and 155, within a point of the badges' centres at 54 and
        // 154.
        auto caption = std::make_shared<pf::ui::Label>(pf::Rect{10.0 + 100 * i, 84, 90, 16});
        caption->setText(i == 0 ? "observation" : "none yet");
        caption->setFont(pf::Font::systemFontOfSize(11));
        caption->setTextColor(pf::Color::whiteColor());
        caption->setTextAlignment(pf::TextAlignment::Center);
        board->addSubview(caption);
    }
    write(*board, "badges");
}

TEST_F(MapsGalleryTest, WeatherPins) {
    ASSERT_TRUE(world.download(MapsWorld::berlin()));
    auto board = std::make_shared<pf::ui::View>(pf::Rect{0, 0, 260, 110});
    board->setBackgroundColor(pf::Color{0.85, 0.88, 0.8});
    // One search result serves the first and the third pin, which differ in tint alone; the pin
    // between them stands on a plain point that has no search result.
    auto found = std::make_shared<vbase::SearchResult>();
    found->setUid(vbase::Number(18228265));
    found->setName(std::string("Berlin"));
    found->setLatitude(vbase::Number(52.52));
    found->setLongitude(vbase::Number(13.405));
    const std::shared_ptr<pf::ui::MapAnnotation> annotations[] = {
        std::make_shared<app::SearchResultAnnotation>(found),
        std::make_shared<pf::ui::PointAnnotation>(pf::LocationCoordinate2D{52.5, 13.4}, "Somewhere"),
        std::make_shared<app::SearchResultAnnotation>(found)};
    const pf::Color tints[] = {pf::ui::PinAnnotationView::redPinColor(), pf::ui::PinAnnotationView::redPinColor(),
                               pf::ui::PinAnnotationView::greenPinColor()};
    for (int i = 0; i < 3; ++i) {
        auto pin = std::make_shared<app::OVWeatherAnnotationView>(annotations[i], "weather");
        pin->setPinTintColor(tints[i]);
        // Centres at 45, 130 and 215 spread the three pins over the 260 points of the board.
        pin->setCenter({45.0 + 85 * i, 50});
        board->addSubview(pin);
    }
    write(*board, "weather-pins");
}

// The graticule every 10° and the coasts of the world through a projector, as the player's
// pictures would show them.
pf::Image graticule(const app::Projector& projector, const pf::Size& size) {
    return *pf::ImageRenderer(size, 2, true).image([&](pf::GraphicsContext& context) {
        context.setFillColor(pf::Color{0.62, 0.76, 0.88});
        context.fillRect({0, 0, size.width, size.height});
        // Draws a chain of places as one path that may have gaps. The flag open tells whether the
        // pen is down: a place that cannot be used, or one too far from the last, lifts it, and
        // the next usable place starts a new piece.
        const auto line = [&](const std::vector<app::Geopoint>& points, const pf::Color& colour, double width) {
            context.setStrokeColor(colour);
            context.setLineWidth(width);
            context.beginPath();
            bool open = false;
            pf::Point last;
            for (const app::Geopoint& p : points) {
                const pf::Point at = projector.projectionTransform(p);
                // A projection can send a place to infinity or far off the picture. The limit of
                // four picture sizes still admits lines that leave the frame and come back.
                const bool usable = at.isFinite() && std::fabs(at.x) < 4 * size.width && std::fabs(at.y) < 4 * size.height;
                // Neighbours more than a quarter of the width apart are taken for a wrap from one
                // edge to the other; at 320 points that is anything over 80. Joined up, they would
                // draw a streak across the map.
                const bool jump = open && std::hypot(at.x - last.x, at.y - last.y) > size.width / 4;
                // After a jump the place itself is still good and begins the new piece. An
                // unusable one is skipped without touching last, whose old value is not read until
                // the pen is down again.
                if (!usable || jump) open = false;
                if (!usable) continue;
                if (open) {
                    context.addLineTo(at.x, at.y);
                } else {
                    context.moveTo(at.x, at.y);
                    open = true;
                }
                last = at;
            }
            context.strokePath();
        };
        // If the atlas has no such layer, the coasts are left out and the graticule is still
        // drawn.
        if (const auto* layer = pf::geo::WorldAtlas::shared().layer(pf::geo::WorldAtlas::Detail::Small)) {
            for (const auto& ring : layer->land) {
                std::vector<app::Geopoint> points;
                for (const auto& p : ring.points()) points.push_back({p.longitude, p.latitude});
                line(points, pf::Color{0.3, 0.42, 0.25}, 1);
            }
        }
        for (int lon = -180; lon <= 180; lon += 10) {
            std::vector<app::Geopoint> meridian;
            // Stops one degree short of the poles, where Mercator runs to infinity. Steps of one
            // degree let short straight pieces follow a curved meridian.
            for (double lat = -89; lat <= 89; lat += 1) meridian.push_back({static_cast<double>(lon), lat});
            line(meridian, pf::Color{1, 1, 1, 0.7}, 0.5);
        }
        for (int lat = -80; lat <= 80; lat += 10) {
            std::vector<app::Geopoint> parallel;
            // A full turn from 180° W to 180° E. Where the map's seam lies within it, the jump
            // check above splits the line.
            for (double lon = -180; lon <= 180; lon += 1) parallel.push_back({lon, static_cast<double>(lat)});
            line(parallel, pf::Color{1, 1, 1, 0.7}, 0.5);
        }
    });
}

TEST_F(MapsGalleryTest, TheSevenProjections) {
    // The city has to be in the store before the views are made, as the point they mark is checked
    // at the end.
    world.store->setCityObject(MapsWorld::berlin());
    std::vector<std::shared_ptr<app::ProjectorConf>> confs;
    // The regions supply types 1 to 3. The other four are put together by hand and appended in the
    // order of their types, on which the loop below relies.
    for (const char* region : {"af", "49", "eu"}) confs.push_back(app::ProjectorConf::initWithRegion(region));
    // A square document of 320 points with one scale for both axes; fields not set here keep their
    // defaults.
    const auto made = [](int type, double lon, double lat, double scale) {
        auto conf = std::make_shared<app::ProjectorConf>();
        conf->PType = type;
        conf->documentWidth = 320;
        conf->documentHeight = 320;
        conf->longitudeAngle = lon;
        conf->latitudeAngle = lat;
        conf->xscale = conf->yscale = scale;
        return conf;
    };
    // Mercator over Africa and Europe, stereographic over Germany, Lambert over Europe; both polar
    // views turned to Europe; a flat map true at 50° N; the satellite's view of Europe.
    confs[0] = app::ProjectorConf::initWithRegion("af");
    confs.push_back(made(4, 10, 0, 0.45));
    confs.push_back(made(5, 10, 0, 0.4));
    auto flat = made(6, 0, 0, 0.5);
    flat->latitudeAngle = 0;
    confs.push_back(flat);
    confs.push_back(made(7, 10, 45, 0.95));
    for (std::size_t i = 0; i < confs.size(); ++i) {
        // Fatal, because the configuration is dereferenced from the next line on.
        ASSERT_TRUE(confs[i]) << i;
        // Index 0 has to be type 1 and index 6 type 7; the pictures are numbered the same way.
        EXPECT_EQ(confs[i]->PType, static_cast<int>(i) + 1);
        const pf::Size size{static_cast<double>(confs[i]->documentWidth), static_cast<double>(confs[i]->documentHeight)};
        auto view = std::make_shared<app::MapView>(pf::Rect{0, 0, size.width, size.height});
        view->setStore(world.store);
        auto picture = std::make_shared<pf::ui::ImageView>(view->bounds());
        // The coasts are drawn with a projector made from the same configuration the view gets
        // below, so a city point in the wrong spot stands out against them.
        picture->setImage(std::make_shared<const pf::Image>(graticule(app::Projector(*confs[i]), size)));
        view->addSubview(picture);
        view->setProjectorConf(confs[i]);
        write(*view, "projection-" + std::to_string(i + 1));
        // Checked after writing, so the picture is there to look at even when the point is missing
        // or hidden.
        ASSERT_NE(view->cityPointView(), nullptr);
        EXPECT_FALSE(view->cityPointView()->isHidden()) << i + 1;
    }
}

}  // namespace
