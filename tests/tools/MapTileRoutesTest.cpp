#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "VeltranoBaseFramework/maps/pictures/MapPlacePicture.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "platform/foundation/RunLoop.h"
#include "platform/geo/BaseMapPainter.h"
#include "platform/graphics/Image.h"
#include "platform/net/URLSession.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServiceDelegate.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/feed-server/MapTileGenerator.h"
#include "tests/support/MapServiceIdle.h"

namespace {

class MapTileRoutesTest : public ::testing::Test {
protected:
    MapTileRoutesTest() {
        environment.clock().set(pf::Date(1782037200));  // 2026-06-21 10:20 UTC
        service->setServiceDelegate(delegate);
    }
    ~MapTileRoutesTest() override {
        pf::RunLoop::main().runUntil([&] { return testsupport::mapServiceIdle(*service); }, 15.0);
        pf::RunLoop::main().runUntilIdle();
    }

    pf::URLTransferResult get(const std::string& path) {
        return session->sendSynchronous(pf::URLRequest(server.baseURL() + path));
    }

    testsupport::TestEnvironment environment;
    tools::FeedServer server;
    std::shared_ptr<pf::URLSession> session =
        pf::URLSession::sessionWithConfiguration(pf::URLSessionConfiguration::ephemeralSessionConfiguration());
    // As the map screens answer: the map server and an empty path.
    std::shared_ptr<testsupport::TestServiceDelegate> delegate =
        std::make_shared<testsupport::TestServiceDelegate>(server.baseURL(), "");
    std::shared_ptr<vbase::MapService> service = std::make_shared<vbase::MapService>();
};

TEST_F(MapTileRoutesTest, ServesPicturesAtTheAddressesTheMenusName) {
    struct Case {
        std::string path;
        int status;
        int width;
        bool alpha;
    };
    const Case cases[] = {
        {"/maptiles/background/level5/0034/tile_0006.jpg", 200, 512, false},
        {"/maptiles/background/satellite/level5/0034/tile_0006.jpg", 200, 512, false},
        {"/maptiles/background/hybrid/level0/0001/tile_0000.jpg", 200, 512, false},
        {"/maptiles/background/night/level5/0034/tile_0006.jpg", 404, 0, false},
        {"/maptiles/rad_de/20260621_1015/7/0140/0040.png", 200, 512, true},
        {"/maptiles/tt_world/20260621_1200/2/0005/0001.png", 200, 512, true},
        {"/maptiles/upperair/gfs_tt500_2026062106.png", 200, 512, true},
        {"/mapicons/radar.png", 200, 64, true},
        {"/mapicons/radar@2x.png", 200, 128, true},
        {"/maplegends/radar.png", 200, 160, true},
        {"/maplegends/temperature@2x.png", 200, 320, true},
        {"/maptiles/ttobs_eu/20260621_1000/2/0002/0000.png", 200, 512, true},
        {"/mapicons/radar@3x.png", 404, 0, false},
        {"/maptiles/background/level5/0064/tile_0006.jpg", 404, 0, false},   // east of the last column
        {"/maptiles/nothing/20260621_1015/7/0140/0040.png", 404, 0, false},
        {"/maptiles/rad_de/20261321_1015/7/0140/0040.png", 404, 0, false},    // month 13
        {"/maptiles/upperair/gfs_tt925_2026062106.png", 404, 0, false},
    };
    for (const Case& c : cases) {
        const auto result = get(c.path);
        ASSERT_FALSE(result.error) << c.path;
        EXPECT_EQ(result.response->statusCode(), c.status) << c.path;
        if (c.status != 200) continue;
        const auto picture = pf::Image::decode(result.data);
        ASSERT_TRUE(picture) << c.path;
        EXPECT_EQ(picture->width(), c.width) << c.path;
        EXPECT_EQ(picture->layout() == pf::Image::PixelLayout::RGBA8, c.alpha) << c.path;
    }
    // Generated, not random: the same address gives the same bytes.
    EXPECT_EQ(get(cases[1].path).data, get(cases[1].path).data);
}

// The background tile of level 5 over Berlin (11.25° E to 16.875° E, 56.25° N to 50.625° N) and its
// eastern neighbour, as a person finds them: land, sea and the border where the map shows them.
TEST_F(MapTileRoutesTest, BackgroundTilesShowTheWorldsGeography) {
    constexpr double kDegreesPerPixel = 5.625 / 512;
    const auto tile = [&](const std::string& path) {
        const auto picture = pf::Image::decode(get(path).data);
        EXPECT_TRUE(picture && picture->width() == 512 && picture->height() == 512) << path;
        // An empty tile in place of a missing one keeps the checks below from reading past it.
        return picture ? picture->converted(pf::Image::PixelLayout::RGBA8)
                       : *pf::Image::fromPixels(512, 512, pf::Image::PixelLayout::RGBA8, 2048, pf::Data(2048 * 512));
    };
    // Of a picture in straight RGBA, without a copy per pixel.
    const auto pixelIn = [](const pf::Image& rgba, int x, int y) {
        const std::uint8_t* p = rgba.row(y) + 4 * static_cast<std::size_t>(x);
        return testsupport::Pixel{p[0], p[1], p[2], p[3]};
    };
    const auto near = [](const testsupport::Pixel& pixel, const pf::Color& colour) {
        return std::abs(pixel[0] - colour.red() * 255) + std::abs(pixel[1] - colour.green() * 255) +
                   std::abs(pixel[2] - colour.blue() * 255) <
               16;
    };
    const auto pixel = [&](const pf::Image& picture, double longitude, double latitude) {
        return pixelIn(picture, static_cast<int>((longitude - 11.25) / kDegreesPerPixel),
                                    static_cast<int>((56.25 - latitude) / kDegreesPerPixel));
    };
    using pf::geo::BaseMapPainter;
    using pf::geo::BaseMapStyle;
    for (const auto& [look, style] : {std::pair{"", BaseMapStyle::Standard}, {"satellite/", BaseMapStyle::Satellite}}) {
        const pf::Image berlin = tile(std::string("/maptiles/background/") + look + "level5/0034/tile_0006.jpg");
        EXPECT_TRUE(near(pixel(berlin, 13.405, 52.52), BaseMapPainter::landColor(style, 52.52))) << look;
        EXPECT_TRUE(near(pixel(berlin, 15.5, 54.8), BaseMapPainter::seaColor(style))) << look;  // the Baltic
    }

    // Where the two tiles meet, the columns on either side differ little more than two columns on
    // either side of a JPEG block's edge inside a tile.
    const pf::Image west = tile("/maptiles/background/level5/0034/tile_0006.jpg");
    const pf::Image east = tile("/maptiles/background/level5/0035/tile_0006.jpg");
    const auto columnDifference = [&](const pf::Image& a, int xa, const pf::Image& b, int xb) {
        double sum = 0;
        for (int y = 0; y < 512; ++y) {
            const auto p = pixelIn(a, xa, y);
            const auto q = pixelIn(b, xb, y);
            sum += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
        }
        return sum / 512;
    };
    EXPECT_LT(columnDifference(west, 511, east, 0), 2 * columnDifference(west, 503, west, 504) + 4);
}

TEST_F(MapTileRoutesTest, TheServiceLoadsAndKeepsTheServersTiles) {
    service->startMapParameterMenuDownload();
    ASSERT_TRUE(pf::RunLoop::main().runUntil(
        [&] { return delegate->count("service:didFinishDownloadWithResult:") > 0; }, 15.0));
    auto background = std::make_shared<vbase::KEImageDescriptor>();
    background->setZoomLevel(5);
    background->setCol(34);
    background->setRow(6);
    background->setName("tile_6");
    EXPECT_TRUE(service->syncLoadImageForImageDescriptor(background, false));
    auto radar = std::make_shared<vbase::KEImageDescriptor>(*background);
    radar->setParameter("rad_eu");
    radar->setDtg(pf::Date(1782036900));
    EXPECT_TRUE(service->syncLoadImageForImageDescriptor(radar, false));
    EXPECT_TRUE(std::filesystem::exists(*service->tileCache().tileFile(*radar)));
    EXPECT_GT(vbase::MapService::downloadedBytesCount(), 0u);
}

TEST_F(MapTileRoutesTest, TheRadarPictureOfAPlaceIsWrittenAsPNG) {
    const std::filesystem::path file = environment.sandbox() / "out" / "radar-berlin.png";
    std::optional<pf::Error> outcome;
    vbase::MapPlacePicture::writePNG(service, {.layerID = "rad_eu", .longitude = 13.405, .latitude = 52.52}, file,
                                     [&](pf::Error error) { outcome = error; });
    // The bound only stops a broken test: the picture's background tiles are drawn from the world
    // atlas by the feed server, which takes over half a minute in the sanitizer build on a busy machine.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return outcome.has_value(); }, 180.0));
    EXPECT_FALSE(*outcome) << outcome->description();
    const auto picture = pf::Image::readFile(file);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 640);
    EXPECT_EQ(picture->height(), 480);
    // The place's dot in the middle: opaque red.
    const pf::Image rgba = picture->converted(pf::Image::PixelLayout::RGBA8);
    const std::uint8_t* centre = rgba.row(240) + 320 * 4;
    EXPECT_GT(centre[0], 240);
    EXPECT_LT(centre[1], 20);
    EXPECT_EQ(centre[3], 255);
}

}  // namespace
