#include "tools/radar-art/RadarArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "Veltrano/maps/player/Projector.h"
#include "Veltrano/maps/player/ProjectorConf.h"
#include "platform/foundation/Bundle.h"
#include "platform/geo/BaseMapPainter.h"
#include "platform/graphics/Image.h"
#include "tests/support/TestEnvironment.h"

namespace {

using app::Projector;
using app::ProjectorConf;
using radarart::RadarArt;

struct Rgba {
    int red, green, blue, alpha;
};

Rgba pixelAt(const pf::Image& image, const pf::Point& at) {
    const pf::Image rgba = image.converted(pf::Image::PixelLayout::RGBA8);
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    const std::uint8_t* p = rgba.row(y) + static_cast<std::size_t>(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool isSea(const Rgba& pixel) {
    const pf::Color sea = pf::geo::BaseMapPainter::seaColor(pf::geo::BaseMapStyle::Standard);
    return std::abs(pixel.red - std::lround(sea.red() * 255)) <= 3 &&
           std::abs(pixel.green - std::lround(sea.green() * 255)) <= 3 &&
           std::abs(pixel.blue - std::lround(sea.blue() * 255)) <= 3;
}

class RadarAreaMapsTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment env;
};

// The places the player's marker would stand on lie on the map's land, the seas beside them on
// its sea: marker and map go through the same projector.
TEST_F(RadarAreaMapsTest, TheBackgroundShowsLandAndSeaWhereTheProjectorPutsThem) {
    struct Case {
        const char* area;
        double lon, lat;
        bool sea;
    };
    const Case cases[] = {
        {"49", 13.405, 52.52, false}, {"49", 11.58, 48.14, false}, {"49", 8.68, 50.11, false},
        {"49", 6.0, 54.6, true},      {"49", 14.2, 54.9, true},    {"44", -0.13, 51.5, false},
        {"44", -4.5, 53.9, true},     {"1", -98.0, 39.0, false},   {"1", -70.0, 38.0, true},
        {"39", 12.5, 41.9, false},    {"39", 13.0, 39.5, true},
    };
    std::map<std::string, pf::Image> drawn;
    for (const Case& c : cases) {
        const auto conf = ProjectorConf::initWithRegion(c.area);
        ASSERT_TRUE(conf) << c.area;
        if (!drawn.contains(c.area)) {
            const auto made = RadarArt::background(*conf);
            ASSERT_TRUE(made) << c.area;
            drawn.emplace(c.area, *made);
        }
        const pf::Image* background = &drawn.at(c.area);
        EXPECT_EQ(background->width(), conf->documentWidth);
        EXPECT_EQ(background->height(), conf->documentHeight);
        const pf::Point at = Projector(*conf).projectionTransform({c.lon, c.lat});
        ASSERT_TRUE(at.x >= 0 && at.y >= 0 && at.x < conf->documentWidth && at.y < conf->documentHeight)
            << c.area << " " << c.lon << " " << c.lat;
        EXPECT_EQ(isSea(pixelAt(*background, at)), c.sea) << c.area << " " << c.lon << " " << c.lat;
    }
}

// The overlay is clear inland and draws the coast: along a line from the sea to the land it
// turns opaque somewhere.
TEST_F(RadarAreaMapsTest, TheOverlayDrawsCoastsAndLeavesTheLandClear) {
    const auto conf = ProjectorConf::initWithRegion("49");
    ASSERT_TRUE(conf);
    const auto overlay = RadarArt::overlay(*conf);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->width(), conf->documentWidth);
    const Projector projector(*conf);
    EXPECT_EQ(pixelAt(*overlay, projector.projectionTransform({10.0, 51.0})).alpha, 0) << "inland";
    int strongest = 0;
    // From the North Sea south to the land near Bremen.
    for (double lat = 54.5; lat >= 53.0; lat -= 0.01) {
        strongest = std::max(strongest, pixelAt(*overlay, projector.projectionTransform({8.6, lat})).alpha);
    }
    EXPECT_GT(strongest, 128);
}

// Every radar area with a projector list has its two maps among the application's resources,
// at the list's size; the continents' lists draw none.
TEST_F(RadarAreaMapsTest, TheBuildDrawsBothMapsOfEveryRadarArea) {
    const pf::Bundle& bundle = pf::Bundle::forDeliverable("Veltrano");
    const auto areas = RadarArt::radarAreas(bundle.resourcePath());
    ASSERT_GE(areas.size(), 20u);
    EXPECT_EQ(std::count(areas.begin(), areas.end(), "49"), 1);
    EXPECT_EQ(std::count(areas.begin(), areas.end(), "eu"), 0);
    for (const std::string& area : areas) {
        const auto conf = ProjectorConf::initWithRegion(area);
        ASSERT_TRUE(conf) << area;
        for (const char* suffix : {"_radar_background.png", "_radar_overlay.png"}) {
            const auto image = pf::Image::named(area + suffix, bundle);
            ASSERT_TRUE(image) << area << suffix;
            EXPECT_EQ(image->width(), conf->documentWidth) << area << suffix;
            EXPECT_EQ(image->height(), conf->documentHeight) << area << suffix;
        }
    }
}

}  // namespace
