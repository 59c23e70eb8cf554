#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/geo/BaseMapPainter.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"
#include "tests/support/Pixels.h"

namespace {

using pf::geo::BaseMapPainter;
using pf::geo::BaseMapStyle;
using pf::geo::GeoFrame;
using pf::geo::WorldAtlas;
using testsupport::Pixel;

constexpr int kTile = 512;

// A frame with y down from its north-west corner, one pixel a unit, as the tiles are drawn.
pf::Image render(const GeoFrame& frame, BaseMapStyle style, const WorldAtlas& atlas = WorldAtlas::shared()) {
    auto context = pf::BitmapContext::create(static_cast<int>(frame.width), static_cast<int>(frame.height),
                                             pf::BitmapContext::Format::OpaqueRGB);
    context->translate(0, frame.height);
    context->scale(1, -1);
    BaseMapPainter::draw(*context, frame, style, atlas);
    // Straight RGBA, so reading a pixel converts nothing.
    return context->makeImage()->converted(pf::Image::PixelLayout::RGBA8);
}

double tileDegrees(int zoom) { return 180.0 / std::exp2(zoom); }

// The tile of the map service's pyramid at this level, column and row.
GeoFrame tileFrame(int zoom, long col, long row, int tilesAcross = 1) {
    const double degrees = tileDegrees(zoom);
    return {.west = col * degrees - 180,
            .north = 90 - row * degrees,
            .degreesPerUnit = degrees / kTile,
            .width = static_cast<double>(kTile * tilesAcross),
            .height = static_cast<double>(kTile * tilesAcross)};
}

GeoFrame tileAround(int zoom, double longitude, double latitude) {
    const double degrees = tileDegrees(zoom);
    return tileFrame(zoom, static_cast<long>(std::floor((longitude + 180) / degrees)),
                     static_cast<long>(std::floor((90 - latitude) / degrees)));
}

Pixel pixelOf(const pf::Color& c) {
    return {static_cast<int>(std::lround(c.red() * 255)), static_cast<int>(std::lround(c.green() * 255)),
            static_cast<int>(std::lround(c.blue() * 255)), 255};
}

// From a picture already in straight RGBA: no copy per pixel.
Pixel pixelIn(const pf::Image& rgba, int x, int y) {
    const std::uint8_t* p = rgba.row(y) + 4 * static_cast<std::size_t>(x);
    return {p[0], p[1], p[2], p[3]};
}

std::string describe(const Pixel& p) {
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

int distance(const Pixel& a, const Pixel& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

Pixel at(const pf::Image& picture, const GeoFrame& frame, double longitude, double latitude) {
    const int x = static_cast<int>(std::floor((longitude - frame.west) / frame.degreesPerUnit));
    const int y = static_cast<int>(std::floor((frame.north - latitude) / frame.degreesPerUnit));
    return pixelIn(picture, x, y);
}

struct Place {
    const char* name;
    double longitude;
    double latitude;
    bool land;
};

// Far enough from any coast to be right at every scale of the atlas.
constexpr Place kPlaces[] = {
    {"the North Sea", 3.0, 56.0, false},
    {"Berlin", 13.405, 52.52, true},
    {"Brandenburg, west of Berlin", 12.9, 52.4, true},
    {"Brandenburg, east of Berlin", 13.9, 52.6, true},
    {"the Baltic Sea off Pomerania", 15.5, 54.8, false},
    {"the Atlantic", -30.0, 40.0, false},
    {"Antarctica, near the pole", 40.0, -88.5, true},
};

TEST(BaseMapPainterTest, SeaAndLandWhereTheyAreAtEveryScale) {
    // Levels 1, 3 and 7 draw from the 1:110m, 1:50m and 1:10m files.
    for (const int zoom : {1, 3, 7}) {
        for (const BaseMapStyle style : {BaseMapStyle::Standard, BaseMapStyle::Satellite, BaseMapStyle::Hybrid}) {
            for (const Place& place : kPlaces) {
                const GeoFrame frame = tileAround(zoom, place.longitude, place.latitude);
                const Pixel pixel = at(render(frame, style), frame, place.longitude, place.latitude);
                const Pixel expected = pixelOf(place.land ? BaseMapPainter::landColor(style, place.latitude)
                                                          : BaseMapPainter::seaColor(style));
                EXPECT_LE(distance(pixel, expected), 6) << place.name << " at level " << zoom << ", style "
                                                        << static_cast<int>(style) << ": " << describe(pixel);
            }
        }
    }
}

// Along 52.35° N, from 13° E to 15.5° E or the tile's edges, the pixels closer to the border
// colour than to the land's.
std::vector<double> borderLongitudes(BaseMapStyle style, const pf::Color& border, int zoom) {
    constexpr double kLatitude = 52.35;
    const GeoFrame frame = tileAround(zoom, 14.6, kLatitude);
    const pf::Image picture = render(frame, style);
    const Pixel line = pixelOf(border);
    const Pixel land = pixelOf(BaseMapPainter::landColor(style, kLatitude));
    const double east = std::min(15.5, frame.west + (frame.width - 1) * frame.degreesPerUnit);
    std::vector<double> found;
    for (double longitude = std::max(13.0, frame.west); longitude < east; longitude += frame.degreesPerUnit) {
        const Pixel pixel = at(picture, frame, longitude, kLatitude);
        if (distance(pixel, line) < distance(pixel, land)) found.push_back(longitude);
    }
    return found;
}

TEST(BaseMapPainterTest, TheGermanPolishBorderRunsAlongTheOder) {
    for (const int zoom : {4, 6, 8}) {
        for (const BaseMapStyle style : {BaseMapStyle::Standard, BaseMapStyle::Hybrid}) {
            const std::vector<double> border = borderLongitudes(style, *BaseMapPainter::borderColor(style), zoom);
            ASSERT_FALSE(border.empty()) << "level " << zoom;
            for (const double longitude : border) {
                EXPECT_NEAR(longitude, 14.6, 0.2) << "level " << zoom << ", style " << static_cast<int>(style);
            }
        }
    }
    // The satellite look has no borders: nothing there has the hybrid's border colour.
    EXPECT_TRUE(borderLongitudes(BaseMapStyle::Satellite, *BaseMapPainter::borderColor(BaseMapStyle::Hybrid), 6).empty());
}

TEST(BaseMapPainterTest, TilesSideBySideJoinWithoutASeam) {
    // Two by two tiles of level 6 over the Baltic coast, Berlin and the Oder, drawn one by one and
    // as one picture; a tile that drew its neighbours' edges differently would differ at its rim.
    for (const BaseMapStyle style : {BaseMapStyle::Standard, BaseMapStyle::Satellite}) {
        const pf::Image whole = render(tileFrame(6, 68, 12, 2), style);
        for (int dx = 0; dx < 2; ++dx) {
            for (int dy = 0; dy < 2; ++dy) {
                const pf::Image tile = render(tileFrame(6, 68 + dx, 12 + dy), style);
                int worst = 0;
                double sum = 0;
                for (int y = 0; y < kTile; ++y) {
                    for (int x = 0; x < kTile; ++x) {
                        const int d = distance(pixelIn(tile, x, y), pixelIn(whole, dx * kTile + x, dy * kTile + y));
                        worst = std::max(worst, d);
                        sum += d;
                    }
                }
                // The rasteriser's antialiasing may differ by a level or two here and there; a
                // coast or border out of place by a pixel would differ by tens.
                EXPECT_LE(worst, 12) << "tile " << dx << "," << dy << ", style " << static_cast<int>(style);
                EXPECT_LT(sum / (kTile * kTile), 0.05) << "tile " << dx << "," << dy;
            }
        }
    }
}

TEST(BaseMapPainterTest, TheWorldRepeatsEastAndWest) {
    // 350° E to 380° E is 10° W to 20° E once more.
    const GeoFrame frame{.west = 350, .north = 60, .degreesPerUnit = 0.05, .width = 600, .height = 300};
    const pf::Image picture = render(frame, BaseMapStyle::Standard);
    const Pixel land = pixelOf(BaseMapPainter::landColor(BaseMapStyle::Standard, 0));
    const Pixel sea = pixelOf(BaseMapPainter::seaColor(BaseMapStyle::Standard));
    EXPECT_LE(distance(at(picture, frame, 360 + 13.405, 52.52), land), 6);
    EXPECT_LE(distance(at(picture, frame, 360 + 3.0, 56.0), sea), 6);
    EXPECT_LE(distance(at(picture, frame, 355.0, 50.0), sea), 6);  // the Atlantic west of Brittany
}

TEST(BaseMapPainterTest, WithoutTheAtlasOnlySeaIsDrawn) {
    const WorldAtlas missing("/nonexistent/world-atlas");
    pf::Error error;
    EXPECT_FALSE(WorldAtlas::load(missing.folder(), WorldAtlas::Detail::Small, &error));
    EXPECT_EQ(error.code(), WorldAtlas::kMissingFile);
    EXPECT_NE(error.localizedDescription().find("scripts/setup.sh"), std::string::npos) << error.localizedDescription();
    EXPECT_EQ(missing.layer(WorldAtlas::Detail::Small), nullptr);

    const GeoFrame frame = tileAround(3, 13.405, 52.52);
    const pf::Image picture = render(frame, BaseMapStyle::Standard, missing);
    EXPECT_LE(distance(at(picture, frame, 13.405, 52.52), pixelOf(BaseMapPainter::seaColor(BaseMapStyle::Standard))), 2);
}

TEST(BaseMapPainterTest, ARingRoundThePoleFillsTheMapsBottom) {
    // One ring round the south pole that closes across the 180th meridian, as Antarctica's does.
    const std::string folder = std::string(VELTRANO_FIXTURES) + "/geo/pole-atlas";
    auto layer = WorldAtlas::load(folder, WorldAtlas::Detail::Small);
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->land.size(), 1u);
    const auto& ring = layer->land[0].points();
    const auto down = std::find(ring.begin(), ring.end(), pf::geo::GeoPoint{180, -90});
    ASSERT_NE(down, ring.end());
    EXPECT_EQ(*(down - 1), (pf::geo::GeoPoint{180, -70}));
    EXPECT_EQ(*(down + 1), (pf::geo::GeoPoint{-180, -90}));
    EXPECT_EQ(layer->borders.size(), 0u);

    // Drawn, everything south of the coast is land.
    const WorldAtlas atlas(folder);
    const GeoFrame world{.west = -180, .north = 90, .degreesPerUnit = 0.5, .width = 720, .height = 360};
    const pf::Image picture = render(world, BaseMapStyle::Standard, atlas);
    const Pixel land = pixelOf(BaseMapPainter::landColor(BaseMapStyle::Standard, 0));
    for (const double longitude : {-179.0, -90.0, 0.0, 179.0}) {
        EXPECT_LE(distance(at(picture, world, longitude, -85), land), 2) << longitude;
        EXPECT_GT(distance(at(picture, world, longitude, -60), land), 20) << longitude;
    }
}

}  // namespace
