/*
 * Checks how a map region becomes one picture made of tiles: first the layout that picks tiles,
 * squares and file names, then the service calls that answer through a block. The test server
 * hands out a differently coloured background tile for each column and row, so sampled pixels tell
 * which tile was drawn where. A request is met from the composed file if there is one, then from
 * stored tiles, then from the server; the tests delete or spoil files and count requests to tell
 * these apart. Dots for places are drawn last and are not part of the stored file.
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

// West 9°, north 54°, 8° by 8°, 300 × 150 points at scale 2: grown to 5° W … 21° E, tiles of
// level 5, columns 32 to 35 and rows 6 to 7, each drawn 211 pixels wide.
const vbase::MapRect kRegion{{9.0, 54.0}, 8.0, 8.0};
const vbase::MapSize kSize{300, 150};
constexpr double kScale = 2;
// Level 5 from column 32, row 6, the corner 187.5 and 84.375 pixels into that tile, scale 0.4119873.
constexpr const char* kWideName = "bg_{50}{540}{600300}{2}{5}{32}{6}{187.5}{84.375}{0.411987305}.png";

// Red tells columns 32 to 35 apart as 0.2 to 0.8, and green tells rows 6 and 7 apart as 0.3 and
// 0.6, so one pixel is enough to identify its tile.
pf::Color tileColour(std::int64_t col, std::int64_t row) {
    return {0.2 * static_cast<double>(col - 31), 0.3 * static_cast<double>(row - 5), 0.5, 1};
}

class MapPictureComposerTest : public MapTileFixture {
protected:
    MapPictureComposerTest() {
        // Loading the menu makes server requests of its own, so tests compare request counts and
        // do not expect zero.
        loadMenu();
        radar = layer("rad_t");
    }

    void serveTiles(bool overlay, std::optional<std::pair<std::int64_t, std::int64_t>> failing = std::nullopt) {
        for (std::int64_t col = 32; col <= 35; ++col) {
            for (std::int64_t row = 6; row <= 7; ++row) {
                // An empty optional never equals a pair, so without a failing tile all eight are
                // served.
                const bool fails = failing == std::pair(col, row);
                const std::string path = overlay ? layerPath("rad_t", frame, 5, col, row) : backgroundPath(5, col, row);
                if (fails) {
                    server.answer(path, testsupport::FixtureServer::Answer{.status = 500});
                } else if (overlay) {
                    serve(path, png(pf::Color(0, 0, 0, 0)));
                } else {
                    serve(path, jpeg(tileColour(col, row)));
                }
            }
        }
    }

    // Makes the asynchronous request look like a call that returns. A failed wait is recorded but
    // does not stop the test, since ASSERT cannot be used in a function with a return value.
    std::shared_ptr<Answers> background() {
        auto answers = std::make_shared<Answers>();
        service->backgroundImageForParameter(radar, kRegion, kSize, kScale, answers->imageBlock());
        EXPECT_TRUE(waitFor(*answers));
        return answers;
    }

    std::shared_ptr<Answers> overlay(const std::shared_ptr<vbase::MapParameterDescriptor>& layer,
                                     const std::vector<vbase::MapPoint>& places) {
        auto answers = std::make_shared<Answers>();
        service->overlayImageForParameter(layer, frame, kRegion, kSize, kScale, places, answers->imageBlock());
        EXPECT_TRUE(waitFor(*answers));
        return answers;
    }

    std::shared_ptr<vbase::MapParameterDescriptor> radar;
    const pf::Date frame{kStart};
};

TEST(MapPictureLayoutTest, RegionsGrowToThePicturesProportions) {
    const auto level5 = layerWithArea(5);
    const vbase::MapParameterDescriptor& layer = *level5;

    // The picture is twice as wide as high, so the region keeps its 8 degrees of height and widens
    // to 16 around its middle longitude 13, from 5 to 21.
    const auto wide = vbase::MapPictureLayout::make(layer, kRegion, kSize, kScale);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->region(), (vbase::MapRect{{5.0, 54.0}, 16.0, 8.0}));
    EXPECT_EQ(wide->backgroundName(), kWideName);
    // A level 5 tile spans 180 / 32 = 5.625 degrees, counted from 180 west and 90 north. (5 + 180)
    // / 5.625 = 32.89 gives column 32, and (90 - 54) / 5.625 = 6.4 gives row 6.
    EXPECT_EQ(wide->firstColumn(), 32);
    EXPECT_EQ(wide->lastColumn(), 35);
    EXPECT_EQ(wide->firstRow(), 6);
    EXPECT_EQ(wide->lastRow(), 7);
    // 600 pixels over 16 degrees make 37.5 a degree, so a tile is 5.625 × 37.5 = 210.9375 pixels
    // wide, which is 0.4119873 of its 512. The offsets are the fractions left over from column and
    // row: 0.4 × 210.9375 = 84.375.
    EXPECT_FLOAT_EQ(wide->tileScale(), 0.4119873f);
    EXPECT_FLOAT_EQ(wide->tileSide(), 210.9375f);
    EXPECT_NEAR(wide->offsetX(), 187.5, 1e-3);
    EXPECT_NEAR(wide->offsetY(), 84.375, 1e-3);
    // Squares are measured from the picture's lower edge and rounded down to whole pixels, the
    // side up: -187.5 becomes -188, and 300 - 126.5625 = 173.4375 becomes 173.
    EXPECT_EQ(wide->tileSquare(0), (pf::Rect{-188, 173, 211, 211}));
    EXPECT_EQ(wide->tileSquare(7), (pf::Rect{445, -38, 211, 211}));
    const vbase::MapPoint centre = wide->placePosition({13.0, 50.0});
    EXPECT_NEAR(centre.x, 300, 1e-3);
    EXPECT_NEAR(centre.y, 150, 1e-3);

    // A tall picture grows the other way: 16 degrees of height around latitude 50, with the
    // longitudes as given.
    const auto tall = vbase::MapPictureLayout::make(layer, kRegion, {150, 300}, kScale);
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->region(), (vbase::MapRect{{9.0, 58.0}, 8.0, 16.0}));
    EXPECT_TRUE(tall->backgroundName().starts_with("bg_{90}{580}{300600}{2}{5}{33}{5}{")) << tall->backgroundName();
    EXPECT_EQ(tall->firstColumn(), 33);
    EXPECT_EQ(tall->lastColumn(), 35);
    EXPECT_EQ(tall->firstRow(), 5);
    EXPECT_EQ(tall->lastRow(), 8);

    // None of these gets a layout: a negative width, no height, a longitude out of all range, and
    // the whole world, which would take 64 by 32 tiles at level 5.
    for (const vbase::MapRect& empty : {vbase::MapRect{{9, 54}, -8, 8}, vbase::MapRect{{9, 54}, 8, 0},
                                        vbase::MapRect{{1e300, 54}, 8, 8}, vbase::MapRect{{-180, 90}, 360, 180}}) {
        EXPECT_FALSE(vbase::MapPictureLayout::make(layer, empty, kSize, kScale)) << empty.width;
    }
}

// Regions that agree in west × 10 and north × 10 but whose pixels differ never share a picture.
TEST(MapPictureLayoutTest, NamesDifferWhenThePixelsDo) {
    const auto layer = layerWithArea(5);
    struct Case {
        const char* what;
        vbase::MapRect other;
    };
    // The wide example grows to {{5, 54}, 16, 8}; each case shares its leading numbers.
    const Case cases[] = {
        {"same corner, larger span", {{10.0, 54.0}, 10.0, 10.0}},  // grows to {{5, 54}, 20, 10}
        {"nearby place, same tenth of a degree", {{9.05, 54.05}, 8.0, 8.0}},
        {"nearby place, west only", {{9.02, 54.0}, 8.0, 8.0}},
    };
    const auto wide = vbase::MapPictureLayout::make(*layer, kRegion, kSize, kScale);
    ASSERT_TRUE(wide);
    ASSERT_EQ(wide->backgroundName(), kWideName);
    // The leading numbers are cut to tenths, so 5.05 and 5 both write 50. The offset tells them
    // apart: 0.05 degrees move it by 0.05 × 37.5 = 1.875 pixels.
    for (const Case& c : cases) {
        const auto other = vbase::MapPictureLayout::make(*layer, c.other, kSize, kScale);
        ASSERT_TRUE(other) << c.what;
        EXPECT_TRUE(other->backgroundName().starts_with("bg_{50}{540}{600300}{2}{5}{")) << c.what;
        EXPECT_NE(other->backgroundName(), wide->backgroundName()) << c.what;
        EXPECT_NE(other->overlayName(7, pf::Date(0), "rad_t"), wide->overlayName(7, pf::Date(0), "rad_t")) << c.what;
    }
    // The same request names the same picture; the frame and the layer token are in the overlay name.
    EXPECT_EQ(vbase::MapPictureLayout::make(*layer, kRegion, kSize, kScale)->backgroundName(), kWideName);
    EXPECT_NE(wide->overlayName(7, pf::Date(0), "rad_t"), wide->overlayName(8, pf::Date(0), "rad_t"));
    EXPECT_NE(wide->overlayName(7, pf::Date(0), "rad_t"), wide->overlayName(7, pf::Date(60), "rad_t"));
    // Another layer under the same token, as a later run may give it, never meets this one's picture.
    EXPECT_NE(wide->overlayName(7, pf::Date(0), "rad_t"), wide->overlayName(7, pf::Date(0), "tempprog"));
    EXPECT_NE(wide->backgroundName(), vbase::MapPictureLayout::make(*layerWithArea(4), kRegion, kSize, kScale)->backgroundName());
    // A frame time beyond any calendar still gives a name.
    EXPECT_TRUE(wide->overlayName(7, pf::Date(1e300), "rad_t").starts_with("ovr_{50}{540}{7}{"));
    EXPECT_TRUE(wide->overlayName(7, pf::Date(std::nan("")), "rad_t").starts_with("ovr_{50}{540}{7}{0}"));
}

TEST_F(MapPictureComposerTest, TheBackgroundIsComposedSeamlesslyAndKept) {
    serveTiles(false);
    const auto first = background();
    ASSERT_TRUE(first->picture);
    EXPECT_FALSE(first->error);
    // The tiles have to be fetched, so the answer comes on another thread.
    EXPECT_NE(first->thread, std::this_thread::get_id());
    EXPECT_EQ(first->picture->width(), 600);
    EXPECT_EQ(first->picture->height(), 300);
    struct Sample {
        int x, y;
        std::int64_t col, row;
    };
    // Either side of each seam, and the far corners.
    const Sample samples[] = {{0, 0, 32, 6},     {22, 126, 32, 6},  {23, 126, 33, 6},  {22, 127, 32, 7},
                              {233, 127, 33, 7}, {234, 127, 34, 7}, {444, 200, 34, 7}, {445, 200, 35, 7},
                              {599, 0, 35, 6},   {599, 299, 35, 7}};
    // Column 32's square starts at -188 and is 211 wide, so pixel 22 is its last and 23 belongs to
    // column 33. Samples count from the top: row 6 ends 173 above the lower edge, which is 300 -
    // 173 = 127.
    for (const auto& s : samples) {
        const Pixel p = pixelAt(*first->picture, s.x, s.y);
        EXPECT_TRUE(near(p, tileColour(s.col, s.row))) << s.x << "," << s.y << ": " << describe(p);
    }
    const fs::path file = vbase::MapService::getCacheDirectory() / kWideName;
    EXPECT_TRUE(fs::exists(file));

    const std::size_t requests = server.requests().size();
    // The kept picture is delivered before the call returns, on the calling thread, so the answers
    // can live on the stack and no wait is needed.
    Answers again;
    service->backgroundImageForParameter(radar, kRegion, kSize, kScale, again.imageBlock());
    EXPECT_EQ(again.count(), 1);
    EXPECT_EQ(again.thread, std::this_thread::get_id());
    ASSERT_TRUE(again.picture);
    EXPECT_TRUE(near(pixelAt(*again.picture, 23, 126), tileColour(33, 6)));
    EXPECT_EQ(server.requests().size(), requests);
}

// The tiles of the first column come last (downloaded while the others answer from the disk at
// once): the others wait for them, and the picture is drawn in the list's order all the same,
// where neighbouring squares overlap by a pixel.
TEST_F(MapPictureComposerTest, TilesThatComeBeforeTheOnesAheadOfThemWaitForThem) {
    serveTiles(false);
    const auto first = background();
    ASSERT_TRUE(first->picture);
    // With the composed file left in place, the second request would be answered from it and no
    // tile would be touched.
    ASSERT_TRUE(fs::remove(vbase::MapService::getCacheDirectory() / kWideName));
    for (std::int64_t row = 6; row <= 7; ++row) {
        ASSERT_TRUE(fs::remove(*service->tileCache().tileFile(*backgroundTile(5, 32, row))));
    }

    const auto again = background();
    ASSERT_TRUE(again->picture);
    EXPECT_FALSE(again->error);
    // Two requests are one for each composition; the tiles of column 33 stayed on disk and were
    // asked for once.
    EXPECT_EQ(requestsTo(backgroundPath(5, 32, 6)), 2u);
    EXPECT_EQ(requestsTo(backgroundPath(5, 33, 6)), 1u);
    EXPECT_TRUE(again->picture->bytes() == first->picture->bytes());
}

TEST_F(MapPictureComposerTest, AKeptPictureThatDoesNotDecodeIsComposedAgainAndReplaced) {
    serveTiles(false);
    const fs::path file = vbase::MapService::getCacheDirectory() / kWideName;
    // The directory is created before the file is written into it. Both calls return an error,
    // which is false on success.
    ASSERT_FALSE(pf::FileManager::defaultManager().createDirectory(file.parent_path(), true));
    ASSERT_FALSE(pf::FileManager::defaultManager().writeAtomically(file, pf::Data{'n', 'o', 'p', 'e'}));
    const auto answers = background();
    ASSERT_TRUE(answers->picture);
    EXPECT_FALSE(answers->error);
    EXPECT_EQ(requestsTo(backgroundPath(5, 32, 6)), 1u);
    EXPECT_TRUE(pf::Image::readFile(file));
}

TEST_F(MapPictureComposerTest, APictureWithFailedTilesComesWithAnErrorAndIsNotKept) {
    serveTiles(false, std::pair(33, 6));
    const auto answers = background();
    // One failed tile still gives a single answer, which carries both the picture and the error.
    EXPECT_EQ(answers->calls, 1);
    ASSERT_TRUE(answers->picture);
    EXPECT_EQ(answers->error.domain(), vbase::MapTileLoader::kErrorDomain);
    EXPECT_EQ(answers->error.code(), vbase::MapTileLoader::kMissingTiles);
    // Column 33, row 6 covers pixels 23 to 233 across and 0 to 126 down, so this point lies in the
    // failed tile, filled with half transparent red.
    EXPECT_TRUE(near(pixelAt(*answers->picture, 100, 50), pf::Color(1, 0, 0, 0.5)))
        << describe(pixelAt(*answers->picture, 100, 50));
    EXPECT_TRUE(near(pixelAt(*answers->picture, 300, 200), tileColour(34, 7)));
    const auto stored = pf::FileManager::defaultManager().contentsOfDirectory(vbase::MapService::getCacheDirectory());
    EXPECT_TRUE(!stored || stored->empty());
}

TEST_F(MapPictureComposerTest, PlaceDotsAreDrawnOnEachRequestOverTheKeptOverlay) {
    serveTiles(true);
    auto first = overlay(radar, {{13.0, 50.0}});
    ASSERT_TRUE(first->picture);
    EXPECT_FALSE(first->error);
    struct Sample {
        int x, y;
        pf::Color colour;
    };
    // A red dot of radius 8 around (300, 150), outlined in white two pixels wide.
    const Sample dot[] = {{300, 150, {1, 0, 0, 1}}, {304, 150, {1, 0, 0, 1}}, {300, 145, {1, 0, 0, 1}},
                          {308, 150, {1, 1, 1, 1}}, {300, 141, {1, 1, 1, 1}}, {312, 150, {0, 0, 0, 0}},
                          {300, 138, {0, 0, 0, 0}}, {10, 10, {0, 0, 0, 0}}};
    // Pixel 308 has its centre 8.5 from the dot's, inside the outline, while 312 is outside it.
    // The tolerance of 40 allows for smoothed edges.
    for (const auto& s : dot) {
        const Pixel p = pixelAt(*first->picture, s.x, s.y);
        EXPECT_TRUE(near(p, s.colour, 40)) << s.x << "," << s.y << ": " << describe(p);
    }

    // The kept overlay has no dot; another request draws its own places over it without a tile request.
    const auto kept = pf::FileManager::defaultManager().contentsOfDirectory(vbase::MapService::getCacheDirectory());
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), 1u);
    EXPECT_TRUE(kept->front().starts_with("ovr_{50}{540}{"));
    const auto stored = pf::Image::readFile(vbase::MapService::getCacheDirectory() / kept->front());
    ASSERT_TRUE(stored);
    EXPECT_EQ(pixelAt(*stored, 300, 150).alpha, 0);

    const std::size_t requests = server.requests().size();
    // Longitude 9 lies (9 - 5) × 37.5 = 150 pixels from the left, so the dot moves away from 300.
    // The kept overlay is used, hence the answer on the calling thread.
    auto moved = overlay(radar, {{9.0, 50.0}});
    ASSERT_TRUE(moved->picture);
    EXPECT_EQ(moved->thread, std::this_thread::get_id());
    EXPECT_EQ(pixelAt(*moved->picture, 300, 150).alpha, 0);
    const vbase::MapPoint at = vbase::MapPictureLayout::make(*radar, kRegion, kSize, kScale)->placePosition({9.0, 50.0});
    EXPECT_TRUE(near(pixelAt(*moved->picture, static_cast<int>(at.x), static_cast<int>(at.y)), {1, 0, 0, 1}, 40));
    auto bare = overlay(radar, {});
    EXPECT_EQ(pixelAt(*bare->picture, 300, 150).alpha, 0);
    EXPECT_EQ(server.requests().size(), requests);

    // A new layer object, as after the menu was read again, composes a picture of its own (from the stored tiles).
    overlay(std::make_shared<vbase::MapParameterDescriptor>(*radar), {});
    EXPECT_EQ(pf::FileManager::defaultManager().contentsOfDirectory(vbase::MapService::getCacheDirectory())->size(), 2u);
}

TEST_F(MapPictureComposerTest, ColumnsWestOfTheDateLineComeFromTheEastEnd) {
    // At 25 pixels a degree the date line falls on x = 50. West of it the column would be -1,
    // which wraps to 63, the last of level 5's 64. (90 - 10) / 5.625 = 14.2 gives row 14 for both.
    serve(backgroundPath(5, 63, 14), jpeg(tileColour(32, 6)));
    serve(backgroundPath(5, 0, 14), jpeg(tileColour(33, 7)));
    Answers answers;
    service->backgroundImageForParameter(radar, {{-182.0, 10.0}, 4.0, 4.0}, {100, 100}, 1, answers.imageBlock());
    ASSERT_TRUE(waitFor(answers));
    EXPECT_FALSE(answers.error);
    EXPECT_EQ(requestsTo(backgroundPath(5, 63, 14)), 1u);
    EXPECT_EQ(requestsTo(backgroundPath(5, 0, 14)), 1u);
    ASSERT_TRUE(answers.picture);
    EXPECT_TRUE(near(pixelAt(*answers.picture, 10, 50), tileColour(32, 6)));
    EXPECT_TRUE(near(pixelAt(*answers.picture, 90, 50), tileColour(33, 7)));
}

TEST_F(MapPictureComposerTest, ARegionWithoutAreaIsAnsweredAtOnceWithAnError) {
    Answers answers;
    // The negative width is refused inside the call, before any tile is asked for: the only
    // requests are those that loaded the menu.
    service->overlayImageForParameter(radar, frame, {{9, 54}, -8, 8}, kSize, kScale, answers.imageBlock());
    EXPECT_EQ(answers.count(), 1);
    EXPECT_FALSE(answers.picture);
    EXPECT_EQ(answers.error.code(), vbase::MapTileLoader::kInvalidRegion);
    EXPECT_TRUE(server.requests().size() == requestsFor("getParameters").size());
}

}  // namespace
