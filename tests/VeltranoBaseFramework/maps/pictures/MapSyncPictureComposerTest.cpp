/*
 * Checks the map pictures that are composed on the calling thread and returned directly, with
 * failures in an optional error. Backgrounds, frame overlays and the two combined are checked by
 * sampling pixels, by the file kept in the cache directory and by counting server requests. A
 * picture with missing tiles is returned but not kept, so a later call composes it again. The
 * layout tests at the top check the choice of level and the layout's options, and the last test
 * composes a single tile.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/pictures/MapPictureLayout.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "platform/foundation/FileManager.h"
#include "tests/VeltranoBaseFramework/maps/tiles/MapTileFixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::MapTileFixture;
using testsupport::describe;
using testsupport::layerWithArea;
using testsupport::near;
using testsupport::Pixel;
using testsupport::pixelAt;

// West 9°, north 54°, 8° by 8°, 300 × 150 points at scale 2. Grown to 5° W … 21° E it spans
// level 4's columns 16 and 17 of row 3, each drawn 421.875 pixels wide; as given, at level 5,
// columns 33 to 35 and rows 6 and 7.
const vbase::MapRect kRegion{{9.0, 54.0}, 8.0, 8.0};
const vbase::MapRect kGrown{{5.0, 54.0}, 16.0, 8.0};
const vbase::MapSize kSize{300, 150};
constexpr double kScale = 2;

// The remainders keep the channels below 1 for the columns of both levels: column 16 gives red
// 0.2, column 17 gives 0.4, and row 3 gives green 0.
pf::Color tileColour(std::int64_t col, std::int64_t row) {
    return {0.2 * static_cast<double>(col % 5), 0.3 * static_cast<double>(row % 3), 0.5, 1};
}

// A directory that cannot be listed, for instance because nothing was stored yet, counts as empty.
std::vector<std::string> keptPictures() {
    return pf::FileManager::defaultManager().contentsOfDirectory(vbase::MapService::getCacheDirectory()).value_or(
        std::vector<std::string>());
}

TEST(MapPictureLayoutTest, TheChosenLevelFollowsTheLatitudePerPixel) {
    struct Case {
        double height;       // degrees of latitude
        double pixels;       // picture height
        std::int64_t maxZoom;
        std::uint64_t level;
    };
    // One pixel of level z spans 180 / (2^z × 512) degrees: 0.35 at level 0, 0.022 at level 4.
    const Case cases[] = {
        {8, 300, 5, 4},      // 0.0267 degrees a pixel
        {8, 300, 3, 3},      // the layer's deepest level limits the choice
        {8, 300, -1, 4},     // a negative one does not
        {180, 100, 5, 0},    // coarser than level 0
        {0.01, 300, 12, 9},  // finer than level 8
    };
    // 8 degrees over 300 pixels is 0.0267 a pixel, between 0.0439 at level 3 and 0.0220 at level
    // 4, and the finer level is taken.
    for (const Case& c : cases) {
        const auto layer = layerWithArea(c.maxZoom, 0);
        EXPECT_EQ(vbase::MapPictureLayout::chosenLevel(*layer, {{0, 60}, c.height, c.height}, c.pixels), c.level)
            << c.height << " over " << c.pixels << ", deepest " << c.maxZoom;
    }
}

TEST(MapPictureLayoutTest, OptionsKeepTheRegionStartTheTilesAtTheDateLineAndCutSquaresTowardsZero) {
    const auto layer = layerWithArea(5, 0);
    vbase::MapPictureLayout::Options plain;
    // Without growing, the 8 degrees of width fill all 600 pixels, 75 a degree, and a tile is
    // 5.625 × 75 = 421.875 wide.
    plain.grow = false;
    const auto given = vbase::MapPictureLayout::make(*layer, kRegion, kSize, kScale, plain);
    ASSERT_TRUE(given);
    EXPECT_EQ(given->region(), kRegion);
    EXPECT_EQ(given->firstColumn(), 33);
    EXPECT_EQ(given->lastColumn(), 35);
    EXPECT_NEAR(given->offsetX(), 253.125, 1e-3);
    // Column 33 starts 253.125 pixels left of the picture. The whole square rounds that down to
    // -254, while the exact one cuts it to -253 and keeps the side unrounded.
    EXPECT_EQ(given->tileSquare(0), (pf::Rect{-254, 46, 422, 422}));
    EXPECT_EQ(given->exactTileSquare(0), (pf::Rect{-253, 46, 421.875, 421.875}));
    // Squares run down each column first, so index 3 is column 34, row 7: -253.125 + 421.875 =
    // 168.75, cut to 168.
    EXPECT_EQ(given->exactTileSquare(3), (pf::Rect{168, -375, 421.875, 421.875}));

    vbase::MapPictureLayout::Options west;
    west.westFrom180 = true;
    west.level = 3;
    const auto wrapped = vbase::MapPictureLayout::make(*layer, {{-185.0, 10.0}, 20.0, 10.0}, kSize, kScale, west);
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->zoom(), 3u);
    // Longitude -185 lies beyond the date line, yet the tiles start at column 0 and do not wrap to
    // the far end of the row.
    EXPECT_EQ(wrapped->firstColumn(), 0);
    // The name keeps the western longitude as given.
    EXPECT_TRUE(wrapped->pictureName("bkg", 7, std::nullopt).starts_with("bkg{-1850}{100}{7}{600300}{2}{3}{0}"))
        << wrapped->pictureName("bkg", 7, std::nullopt);
}

class MapSyncPictureComposerTest : public MapTileFixture {
protected:
    MapSyncPictureComposerTest() {
        loadMenu();
        radar = layer("rad_t");
    }

    void serveBackground() {
        // Level 4 tiles span 11.25 degrees: 185 / 11.25 = 16.4 and 201 / 11.25 = 17.9 give the two
        // columns, and latitudes 54 to 46 stay within row 3.
        for (std::int64_t col = 16; col <= 17; ++col) serve(backgroundPath(4, col, 3), jpeg(tileColour(col, 3)));
    }
    // Covers the grown region at level 4. Any other zoom gets the columns and rows that kRegion as
    // given takes at level 5.
    void serveFrames(std::int64_t zoom, const pf::Color& colour) {
        const std::int64_t lastColumn = zoom == 4 ? 17 : 35;
        for (std::int64_t col = zoom == 4 ? 16 : 33; col <= lastColumn; ++col) {
            for (std::int64_t row = zoom == 4 ? 3 : 6; row <= (zoom == 4 ? 3 : 7); ++row) {
                // Only a translucent colour is used as passed; an opaque one just asks for the
                // colours of the single tiles.
                serve(layerPath("rad_t", frame, zoom, col, row), png(colour.alpha() < 1 ? colour : tileColour(col, row)));
            }
        }
    }
    void fail(const std::string& path) { server.answer(path, testsupport::FixtureServer::Answer{.status = 404}); }

    std::shared_ptr<vbase::MapParameterDescriptor> radar;
    const pf::Date frame{kStart};
};

TEST_F(MapSyncPictureComposerTest, TheBackgroundIsComposedOnTheCallingThreadAndKept) {
    serveBackground();
    pf::Error error;
    const auto picture = service->backgroundImageForParameter(radar, kRegion, kSize, kScale, &error);
    ASSERT_TRUE(picture);
    EXPECT_FALSE(error);
    EXPECT_EQ(picture->width(), 600);
    EXPECT_EQ(picture->height(), 300);
    // Column 16 ends at 421.875 - 187.5 = 234.375, so the samples at 100 and 400 fall on either
    // side.
    EXPECT_TRUE(near(pixelAt(*picture, 100, 150), tileColour(16, 3))) << describe(pixelAt(*picture, 100, 150));
    EXPECT_TRUE(near(pixelAt(*picture, 400, 150), tileColour(17, 3)));
    ASSERT_EQ(keptPictures().size(), 1u);
    EXPECT_TRUE(keptPictures().front().starts_with("bkg{50}{540}{")) << keptPictures().front();

    const std::size_t requests = server.requests().size();
    EXPECT_TRUE(service->backgroundImageForParameter(radar, kRegion, kSize, kScale));
    EXPECT_EQ(server.requests().size(), requests);
}

TEST_F(MapSyncPictureComposerTest, AMissingBackgroundTileIsBlueAndThePictureIsNotKept) {
    serve(backgroundPath(4, 16, 3), jpeg(tileColour(16, 3)));
    fail(backgroundPath(4, 17, 3));
    pf::Error error;
    const auto picture = service->backgroundImageForParameter(radar, kRegion, kSize, kScale, &error);
    ASSERT_TRUE(picture);
    EXPECT_EQ(error.code(), vbase::MapTileLoader::kMissingTiles);
    EXPECT_TRUE(near(pixelAt(*picture, 400, 150), {0, 0.37647, 0.67451, 1})) << describe(pixelAt(*picture, 400, 150));
    EXPECT_TRUE(keptPictures().empty());
}

TEST_F(MapSyncPictureComposerTest, ThePlainOverlayLiesOverBlackAtTheLayersDeepestLevel) {
    serveFrames(5, {0, 0, 0, 1});
    // Set after serveFrames, whose answer for this path it replaces.
    fail(layerPath("rad_t", frame, 5, 34, 7));
    pf::Error error;
    const auto first = service->overlayImageForParameter(radar, frame, kRegion, kSize, kScale, &error);
    ASSERT_TRUE(first);
    EXPECT_EQ(error.code(), vbase::MapTileLoader::kMissingTiles);
    // Seams lie at x = 168.75 and y = 253.125, so 300, 290 is in the failed tile, where the black
    // ground shows.
    EXPECT_TRUE(near(pixelAt(*first, 100, 100), tileColour(33, 6)));
    EXPECT_TRUE(near(pixelAt(*first, 300, 100), tileColour(34, 6)));
    EXPECT_TRUE(near(pixelAt(*first, 300, 290), {0, 0, 0, 1})) << describe(pixelAt(*first, 300, 290));
    EXPECT_TRUE(keptPictures().empty());

    serve(layerPath("rad_t", frame, 5, 34, 7), png(tileColour(34, 7)));
    // The incomplete picture was not kept, so the same request composes again, and success clears
    // the error left from the first call.
    const auto second = service->overlayImageForParameter(radar, frame, kRegion, kSize, kScale, &error);
    ASSERT_TRUE(second);
    EXPECT_FALSE(error);
    EXPECT_TRUE(near(pixelAt(*second, 300, 290), tileColour(34, 7)));
    ASSERT_EQ(keptPictures().size(), 1u);
    const std::string name = keptPictures().front();
    // The name starts with 90, the region's own west, because the plain overlay does not grow the
    // region.
    EXPECT_TRUE(name.starts_with("ovr_{90}{540}{")) << name;
    EXPECT_TRUE(name.ends_with("{sync}.png")) << name;
}

TEST_F(MapSyncPictureComposerTest, TheOverlayWithPlacesKeepsItsPictureWithoutTheDots) {
    serveFrames(4, {0, 0, 0, 0});
    const auto picture = service->overlayImageForParameter(radar, frame, kRegion, kSize, kScale, {{13.0, 50.0}});
    ASSERT_TRUE(picture);
    EXPECT_TRUE(near(pixelAt(*picture, 300, 150), {1, 0, 0, 1}, 40)) << describe(pixelAt(*picture, 300, 150));
    EXPECT_EQ(pixelAt(*picture, 10, 10).alpha, 0);
    ASSERT_EQ(keptPictures().size(), 1u);
    EXPECT_TRUE(keptPictures().front().starts_with("ovr{50}{540}{")) << keptPictures().front();
    const auto stored = pf::Image::readFile(vbase::MapService::getCacheDirectory() / keptPictures().front());
    ASSERT_TRUE(stored);
    EXPECT_EQ(pixelAt(*stored, 300, 150).alpha, 0);

    // A missing frame tile is half black.
    fail(layerPath("rad_t", pf::Date(kStart + 300), 4, 17, 3));
    serve(layerPath("rad_t", pf::Date(kStart + 300), 4, 16, 3), png({0, 0, 0, 0}));
    pf::Error error;
    const auto later = service->overlayImageForParameter(radar, pf::Date(kStart + 300), kRegion, kSize, kScale,
                                                         std::vector<vbase::MapPoint>(), &error);
    ASSERT_TRUE(later);
    EXPECT_EQ(error.code(), vbase::MapTileLoader::kMissingTiles);
    EXPECT_TRUE(near(pixelAt(*later, 400, 150), {0, 0, 0, 0.5})) << describe(pixelAt(*later, 400, 150));
}

TEST_F(MapSyncPictureComposerTest, TheCombinedPictureLaysTheFrameOverTheBackgroundWhereTheLayerHasImagery) {
    serveBackground();
    serveFrames(4, {0, 0, 1, 0.5});
    const auto both = service->imageForParameter(radar, frame, kGrown, kSize, kScale, {});
    ASSERT_TRUE(both);
    const pf::Color under = tileColour(16, 3);
    // Alpha 0.5 halves the background and adds half of the frame: (0.2, 0, 0.5) under blue becomes
    // (0.1, 0, 0.75).
    const pf::Color blended{under.red() / 2, under.green() / 2, (under.blue() + 1) / 2, 1};
    EXPECT_TRUE(near(pixelAt(*both, 100, 150), blended, 6)) << describe(pixelAt(*both, 100, 150));
    ASSERT_EQ(keptPictures().size(), 1u);
    EXPECT_TRUE(keptPictures().front().starts_with("{50}{540}{")) << keptPictures().front();
    EXPECT_TRUE(service->haveCacheForArea(kGrown));
    // The kept picture begins at 5, 54; kRegion begins at 9, 54 and finds no match.
    EXPECT_FALSE(service->haveCacheForArea(kRegion));

    // Ten minutes old, it no longer counts as recent.
    const fs::path kept = vbase::MapService::getCacheDirectory() / keptPictures().front();
    ASSERT_FALSE(pf::FileManager::defaultManager().setModificationDate(kept, pf::Date(kStart - 601)));
    EXPECT_FALSE(service->haveCacheForArea(kGrown));

    // A layer without imagery at the chosen level shows the background only.
    auto deep = std::make_shared<vbase::MapParameterDescriptor>(*radar);
    // The copy's imagery starts at level 5, while this request chooses level 4. Working on a copy
    // leaves radar unchanged.
    deep->setMapArea(layerWithArea(5, 5)->mapArea());
    const auto backgroundOnly = service->imageForParameter(deep, frame, kGrown, kSize, kScale, {});
    ASSERT_TRUE(backgroundOnly);
    EXPECT_TRUE(near(pixelAt(*backgroundOnly, 100, 150), under));

    // A layer not drawn over the map loads no background. At scale 1 the picture's pixels span
    // twice the latitude: level 3, whose one tile 8, 1 covers the region.
    serve(layerPath("rad_t", frame, 3, 8, 1), png({0, 0, 1, 0.5}));
    auto opaque = std::make_shared<vbase::MapParameterDescriptor>(*radar);
    opaque->setTransparent(vbase::MenuNumber::fromValue(pf::Value(std::int64_t{0})));
    // Earlier pictures already asked for this tile, so the count is compared with its value before
    // the call.
    const std::size_t backgroundRequests = requestsTo(backgroundPath(4, 16, 3));
    const auto frameOnly = service->imageForParameter(opaque, frame, kGrown, kSize);
    ASSERT_TRUE(frameOnly);
    EXPECT_EQ(frameOnly->width(), 300);
    // With nothing underneath, the frame's own transparency stays in the picture.
    EXPECT_TRUE(near(pixelAt(*frameOnly, 50, 75), {0, 0, 1, 0.5}, 6)) << describe(pixelAt(*frameOnly, 50, 75));
    EXPECT_EQ(requestsTo(backgroundPath(4, 16, 3)), backgroundRequests);
}

TEST_F(MapSyncPictureComposerTest, ALayerTileIsComposedOverItsBackgroundTileAsJPEG) {
    serve(backgroundPath(5, 33, 6), jpeg(tileColour(33, 6)));
    auto tile = layerTile("rad_t", frame, 5, 33, 6);
    // From here on the local variable jpeg hides the helper function of that name.
    const auto jpeg = service->composeImageForDescriptor(tile, png({0, 0, 1, 0.5}));
    ASSERT_TRUE(jpeg);
    ASSERT_GE(jpeg->size(), 3u);
    EXPECT_EQ((*jpeg)[0], 0xFF);
    EXPECT_EQ((*jpeg)[1], 0xD8);
    ASSERT_TRUE(tile->image());
    EXPECT_EQ(tile->image()->width(), 512);
    const pf::Color under = tileColour(33, 6);
    EXPECT_TRUE(near(pixelAt(*tile->image(), 256, 256), {under.red() / 2, under.green() / 2, (under.blue() + 1) / 2, 1}, 6))
        << describe(pixelAt(*tile->image(), 256, 256));

    // Kept as the layer tile's file.
    auto again = layerTile("rad_t", frame, 5, 33, 6);
    service->loadImageFromDisk(*again, false);
    EXPECT_TRUE(again->image());

    pf::Error error;
    // Three bytes that are no picture cannot be decoded, so the result is empty and the error has
    // the image domain.
    EXPECT_FALSE(service->composeImageForDescriptor(layerTile("rad_t", frame, 5, 33, 7), pf::Data{1, 2, 3}, &error));
    EXPECT_EQ(error.domain(), pf::Image::kErrorDomain);
}

}  // namespace
