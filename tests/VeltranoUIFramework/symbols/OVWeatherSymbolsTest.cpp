/*
 * Checks how a symbol name becomes a picture and how drawn pictures are cached in memory and on
 * disk. The lookup and the cache are static and shared by the whole process, so each test first
 * builds a SymbolSandbox, then picks a set through the "symbolSet" default or writeSolidSet.
 * Pictures are compared with the files they should come from. The cache tests empty memory or
 * alter files between calls, which leaves just one source able to answer.
 */
#include "VeltranoUIFramework/symbols/OVWeatherSymbols.h"

#include <gtest/gtest.h>

#include <fstream>

#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/Bundle.h"
#include "tests/VeltranoUIFramework/symbols/SymbolTestSupport.h"

namespace {

using pf::Image;
using testsupport::kBluePixel;
using testsupport::kRedPixel;
using testsupport::pixelNear;
using vui::OVWeatherSymbols;

class OVWeatherSymbolsTest : public ::testing::Test {
protected:
    // Both sides are brought to RGBA8 first, so an RGB8 picture and its RGBA8 copy compare equal
    // byte for byte. Scale is not part of the comparison.
    static pf::Data pixels(const Image& image) { return image.converted(Image::PixelLayout::RGBA8).bytes(); }
};

TEST_F(OVWeatherSymbolsTest, ASetWithoutItsBundleReadsTheApplicationsPictures) {
    symboltest::SymbolSandbox sandbox;
    sandbox.linkBuiltResources();
    // The linked resources hold no bundle for set 3, so the lookup has to go to the application's
    // symbols_0 folder.
    pf::UserDefaults::standardUserDefaults().setInteger(3, "symbolSet");
    EXPECT_EQ(OVWeatherSymbols::symbolBundle(), nullptr);
    const std::optional<Image> sun = OVWeatherSymbols::imageForSymbolName("sun");
    ASSERT_TRUE(sun);
    const std::optional<Image> asset = Image::readFile(sandbox.root() / "Veltrano" / "symbols_0" / "sun.png");
    ASSERT_TRUE(asset);
    EXPECT_EQ(pixels(*sun), pixels(*asset));
    EXPECT_FALSE(OVWeatherSymbols::imageForSymbolName("cloud9"));
}

// A failed search must not be remembered: set 7 gives null, yet set 1 is found on the next call. A
// successful one is, so going back to set 0 still returns the same pointer.
TEST_F(OVWeatherSymbolsTest, TheSetBundleIsLookedForUntilFoundThenKept) {
    symboltest::SymbolSandbox sandbox;
    sandbox.linkBuiltResources();
    pf::UserDefaults::standardUserDefaults().setInteger(7, "symbolSet");
    EXPECT_EQ(OVWeatherSymbols::symbolBundle(), nullptr);
    pf::UserDefaults::standardUserDefaults().setInteger(1, "symbolSet");
    const pf::Bundle* found = OVWeatherSymbols::symbolBundle();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->resourcePath().filename(), "symbols_1.bundle");
    pf::UserDefaults::standardUserDefaults().setInteger(0, "symbolSet");
    EXPECT_EQ(OVWeatherSymbols::symbolBundle(), found);
    // Layers come from the bundle's files; a name it lacks falls back to the application's picture.
    const std::optional<Image> plain = OVWeatherSymbols::imageForSymbolName("cloud3");
    const std::optional<Image> file = Image::readFile(found->resourcePath() / "cloud3.png");
    ASSERT_TRUE(plain && file);
    EXPECT_EQ(pixels(*plain), pixels(*file));
}

TEST_F(OVWeatherSymbolsTest, AMissingBundleFileFallsBackToTheApplicationsPicture) {
    symboltest::SymbolSandbox sandbox;
    sandbox.writeSolidSet(4, {{"sun", kRedPixel}});
    // writeSolidSet makes only the framework's folder, so the application's needs creating before
    // a picture can be written there.
    std::filesystem::create_directories(sandbox.root() / "Veltrano");
    // Eight RGB8 pixels take 24 bytes a row. The width of 8 tells this picture from the 192 px
    // layers of the bundle.
    Image::fromPixels(8, 8, Image::PixelLayout::RGB8, 24, pf::Data(8 * 24, 200))->writePNG(sandbox.root() / "Veltrano" / "moon3.png");
    const std::optional<Image> sun = OVWeatherSymbols::imageForSymbolName("sun");
    const std::optional<Image> moon = OVWeatherSymbols::imageForSymbolName("moon3");
    ASSERT_TRUE(sun && moon);
    EXPECT_TRUE(pixelNear(*sun, 0, 0, kRedPixel, 0));
    EXPECT_EQ(moon->width(), 8);
    EXPECT_FALSE(OVWeatherSymbols::imageForSymbolName("moon4"));
}

TEST_F(OVWeatherSymbolsTest, ADiskEntryIsReadOnceThenServedFromMemory) {
    symboltest::SymbolSandbox sandbox;
    const Image image = *Image::fromPixels(2, 2, Image::PixelLayout::RGBA8, 8, pf::Data(16, 128));
    OVWeatherSymbols::addObjectToCache(image, "probe.png");
    const std::filesystem::path file = OVWeatherSymbols::documentsDir() / "probe.png";
    EXPECT_EQ(file, sandbox.sandbox() / "Documents" / "symbolCache" / "probe.png");
    ASSERT_TRUE(std::filesystem::exists(file));
    // Emptying memory alone leaves the file, so the next read has to come from disk and put the
    // picture back in memory.
    OVWeatherSymbols::symbolCache().removeAllObjects();
    ASSERT_TRUE(OVWeatherSymbols::imageFromCacheForKey("probe.png"));
    // With the file gone, only the memory copy made by the previous read can answer.
    std::filesystem::remove(file);
    const std::optional<Image> fromMemory = OVWeatherSymbols::imageFromCacheForKey("probe.png");
    ASSERT_TRUE(fromMemory);
    EXPECT_EQ(pixels(*fromMemory), pixels(image));
    // The cost is the size of the pixels: 2 × 2 × 4 bytes = 16, counted once although the picture
    // was stored, dropped and read again.
    EXPECT_EQ(OVWeatherSymbols::symbolCache().totalCost(), 16u);
    EXPECT_FALSE(OVWeatherSymbols::imageFromCacheForKey(""));
    EXPECT_FALSE(OVWeatherSymbols::imageFromCacheForKey("absent.png"));
}

TEST_F(OVWeatherSymbolsTest, ClearingRemovesTheFolderAndTheNextWriteMakesItAgain) {
    symboltest::SymbolSandbox sandbox;
    const Image image = *Image::fromPixels(1, 1, Image::PixelLayout::RGB8, 3, pf::Data{1, 2, 3});
    OVWeatherSymbols::addObjectToCache(image, "a.png");
    const std::filesystem::path folder = sandbox.sandbox() / "Documents" / "symbolCache";
    ASSERT_TRUE(std::filesystem::exists(folder / "a.png"));
    OVWeatherSymbols::clearCache();
    EXPECT_FALSE(std::filesystem::exists(folder));
    // Clearing must empty memory as well, or the picture would still be found without its folder.
    EXPECT_FALSE(OVWeatherSymbols::imageFromCacheForKey("a.png"));
    OVWeatherSymbols::addObjectToCache(image, "b.png");
    EXPECT_TRUE(std::filesystem::exists(folder / "b.png"));
}

TEST_F(OVWeatherSymbolsTest, ATruncatedCacheFileIsRemovedAndTheSymbolRedrawn) {
    symboltest::SymbolSandbox sandbox(2);
    sandbox.writeSolidSet(5, {{"sun", kRedPixel}});
    vui::OVCompoundSymbol symbol;
    symbol.setUseCache(true);
    // The key is also the file name. Its scale of 2 must match the sandbox's screen, or the file
    // looked at would not be the one symbolForCode writes.
    const std::string key = symbol.cacheKeyForCode(1000000, std::nullopt, {16, 16}, 2);
    const std::filesystem::path file = OVWeatherSymbols::documentsDir() / key;
    ASSERT_TRUE(symbol.symbolForCode(1000000, {16, 16}));
    const auto whole = std::filesystem::file_size(file);
    std::filesystem::resize_file(file, whole / 2);
    // The intact picture is still in memory after the drawing, and would hide the damaged file.
    OVWeatherSymbols::symbolCache().removeAllObjects();
    EXPECT_FALSE(OVWeatherSymbols::imageFromCacheForKey(key));
    EXPECT_FALSE(std::filesystem::exists(file));
    const std::optional<Image> redrawn = symbol.symbolForCode(1000000, {16, 16});
    ASSERT_TRUE(redrawn);
    // 16 points at scale 2 make 32 pixels, so (16, 16) lies in the middle of the redrawn symbol.
    EXPECT_TRUE(pixelNear(*redrawn, 16, 16, kRedPixel, 0));
    EXPECT_TRUE(Image::readFile(file));
}

TEST_F(OVWeatherSymbolsTest, KeysThatAreNoFileNameStayInMemory) {
    symboltest::SymbolSandbox sandbox;
    const Image image = *Image::fromPixels(1, 1, Image::PixelLayout::RGB8, 3, pf::Data{1, 2, 3});
    // Joined to the cache folder, this key would lead one level up to Documents/escape.png. It is
    // therefore kept in memory only, where it can still be found.
    OVWeatherSymbols::addObjectToCache(image, "../escape.png");
    EXPECT_FALSE(std::filesystem::exists(sandbox.sandbox() / "Documents" / "escape.png"));
    EXPECT_TRUE(OVWeatherSymbols::imageFromCacheForKey("../escape.png"));
}

TEST_F(OVWeatherSymbolsTest, SizedSymbolsAreComposedOnceAtTheScreensScale) {
    symboltest::SymbolSandbox sandbox(2);
    sandbox.writeSolidSet(5, {{"sun", kRedPixel}, {"cloud1", kBluePixel}});
    // A name made of digits is taken as a symbol code and composed from layers; 30 points at scale
    // 2 give 60 pixels.
    const std::optional<Image> composed = OVWeatherSymbols::imageForSymbolName("1100000", {30, 30});
    ASSERT_TRUE(composed);
    EXPECT_EQ(composed->width(), 60);
    EXPECT_EQ(composed->scale(), 2);
    // The file name joins code, width, height and scale, the last three with two decimals, so each
    // size and scale has its own entry.
    EXPECT_TRUE(std::filesystem::exists(OVWeatherSymbols::documentsDir() / "1100000+30.00+30.00+2.00.png"));
    const std::optional<Image> fresh = vui::OVCompoundSymbol().symbolForCode(1100000, {30, 30});
    EXPECT_EQ(pixels(*composed), pixels(*fresh));
    // A layer name: the 192 px layer fitted into 30 × 20 points.
    const std::optional<Image> layer = OVWeatherSymbols::imageForSymbolName("sun", {30, 20});
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->width(), 40);
    EXPECT_EQ(layer->height(), 40);
    EXPECT_EQ(layer->scale(), 2);
    EXPECT_FALSE(OVWeatherSymbols::imageForSymbolName("nothing", {30, 30}));
}

}  // namespace
