/*
 * Checks how a weather symbol is put together from a numeric code. Read as seven digits, the code
 * names a celestial body, a cloud, four digits of precipitation and a warning; these select layer
 * images, which are placed by a layout table and drawn over each other. An instance keeps
 * lightning, moon phase and layer rectangles from its last call, so tests read them after
 * preparing, keying or drawing a code, and check that nothing leaks into the next symbol. The
 * drawing tests replace the layers with solid colours in a sandbox, so one pixel tells which layer
 * is on top.
 */
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "VeltranoUIFramework/symbols/OVWeatherSymbols.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/ISO8601DateFormatter.h"
#include "tests/VeltranoUIFramework/symbols/SymbolTestSupport.h"

namespace {

using pf::Image;
using testsupport::kBluePixel;
using testsupport::kClearPixel;
using testsupport::kRedPixel;
using testsupport::pixelNear;
using vui::OVCompoundSymbol;

constexpr testsupport::Pixel kGreenPixel{0, 255, 0, 255};
constexpr testsupport::Pixel kYellowPixel{255, 255, 0, 255};

TEST(OVCompoundSymbolPhaseTest, MoonAgesMapToPhasesWithTheirOpenAndClosedBounds) {
    struct Case {
        double age;
        int phase;
    };
    // The bounds mirror each other around 0: 3 belongs to phase 2 and -3 to 8, 46 to 3 and -46 to
    // 7, 54 to 4 and -54 to 6. NaN fails each comparison and so ends in phase 8.
    for (const Case c : {Case{0, 1}, Case{2.99, 1}, Case{-2.99, 1}, Case{3, 2}, Case{45.9, 2}, Case{46, 3}, Case{53.9, 3},
                         Case{54, 4}, Case{96.09, 4}, Case{96.1, 5}, Case{100, 5}, Case{-96.1, 5}, Case{-96, 6},
                         Case{-54, 6}, Case{-53.9, 7}, Case{-50, 7}, Case{-46, 7}, Case{-45.9, 8}, Case{-3, 8},
                         Case{NAN, 8}}) {
        EXPECT_EQ(OVCompoundSymbol::moonphaseForAge(c.age), c.phase) << c.age;
    }
}

TEST(OVCompoundSymbolNamesTest, CodesGiveTheirLayerNamesAndLightning) {
    struct Case {
        std::int64_t code;
        const char* celestial;
        const char* cloud;
        const char* prec;
        const char* warning;
        bool lightning;
    };
    // 1263320 reads as 1 for the sun, 2 for the cloud, 6332 for precipitation and 0 for no
    // warning. Its lightning darkens the cloud by three, 2 + 3 = 5. In 1912000 cloud digit 9 means
    // no cloud layer, and the precipitation name gets the noshadow_ prefix.
    const Case cases[] = {
        {1100000, "sun", "cloud1", "", "", false},
        {2000000, "moon8", "", "", "", false},               // no date: phase 8
        {3500000, "", "cloud5", "", "", false},              // laid out as a moon, no image
        {1800030, "sun", "", "", "", true},                  // 8 + 3 passes 8: no cloud
        {1563320, "sun", "cloud8", "prec6332", "", true},  // 5 + 3
        {1263320, "sun", "cloud5", "prec6332", "", true},    // thunder cloud three steps darker
        {1221210, "sun", "cloud2", "prec2121", "", false},   // 10–19 without 9991: no lightning
        {1299910, "sun", "cloud5", "prec9991", "", true},    // lightning code 9991
        {1200090, "sun", "cloud2", "", "", false},           // 90: no lightning
        {1912000, "sun", "", "noshadow_prec1200", "", false},
        {1999999, "sun", "", "prec9999", "warn9", false},
        {1900000, "sun", "", "", "", false},                 // cloud digit 9: no cloud layer
        {9999992, "", "", "prec9999", "storm", false},
        {9999991, "", "", "prec9999", "warn1", false},
        {9999982, "", "", "prec9998", "warn2", false},
        {10000000, "", "", "", "", false},                   // past the celestial range
        {-9999, "", "", "", "", false},
    };
    for (const Case& c : cases) {
        // A new instance for each code, so that lightning from one case cannot reach the next.
        OVCompoundSymbol symbol;
        symbol.prepareInstanceForSymbolCode(c.code);
        EXPECT_EQ(symbol.celestialNameForSymbol(c.code), c.celestial) << c.code;
        EXPECT_EQ(symbol.cloudNameForSymbol(c.code), c.cloud) << c.code;
        EXPECT_EQ(symbol.precNameForSymbol(c.code), c.prec) << c.code;
        EXPECT_EQ(symbol.warningNameForSymbol(c.code), c.warning) << c.code;
        EXPECT_EQ(symbol.lightning(), c.lightning) << c.code;
    }
}

TEST(OVCompoundSymbolNamesTest, MoonPhaseFollowsTheDate) {
    OVCompoundSymbol symbol;
    // 2024-01-11 was a new moon, 2024-01-25 a full one.
    for (const auto& [iso, phase] : {std::pair{"2024-01-11T12:00:00Z", 1}, std::pair{"2024-01-25T18:00:00Z", 5},
                                     std::pair{"2024-02-02T12:00:00Z", 7}}) {
        const std::optional<pf::Date> date = pf::ISO8601DateFormatter().dateFromString(iso);
        ASSERT_TRUE(date);
        // Called for its side effect: making the key works out the moon phase from the date and
        // stores it. The same instance goes through all dates, so the phase has to be worked out
        // afresh each time.
        symbol.cacheKeyForCode(2000000, date, {64, 64}, 2);
        EXPECT_EQ(symbol.moonphase(), phase) << iso;
        EXPECT_EQ(symbol.celestialNameForSymbol(2000000), "moon" + std::to_string(phase));
    }
}

TEST(OVCompoundSymbolLayoutTest, RectanglesFollowTheLayoutTable) {
    struct Case {
        std::int64_t code;
        pf::Rect celestial, cloud, prec;
    };
    const pf::Rect full{0, 0, 100, 100};
    // Place(s, x, y) on a 100 × 100 canvas: size s·100, centre at x·100 from the left and y·100
    // from the top, in the bitmap's upward y axis.
    const auto place = [](double s, double x, double y) {
        // The result's origin is the lower left corner. place(0.8, 0.4, 0.375) is 80 wide with its
        // centre 40 from the left and 62.5 from the bottom, so it starts at (0, 22.5).
        return pf::Rect{x * 100 - s * 50, (100 - y * 100) - s * 50, s * 100, s * 100};
    };
    // Codes with fewer than seven digits have leading zeros: 621100 is 0621100, with no celestial
    // body, cloud 6 and precipitation 2110, and 21100 has no cloud either. Precipitation and the
    // choice of sun or moon change the placement too, so the table pairs wet with dry and sun with
    // moon.
    const Case cases[] = {
        {1999999, full, full, full},
        {1121100, place(0.8, 0.4, 0.375), place(0.95, 0.615, 0.416), place(1.0, 0.5391, 0.5)},
        {2421100, place(0.75, 0.3975, 0.375), place(0.95, 0.615, 0.416), place(1.0, 0.5391, 0.5)},
        {1400000, place(0.9, 0.4, 0.475), place(1.0, 0.6397, 0.5303), full},
        {2100000, place(0.84, 0.4063, 0.475), place(1.0, 0.6397, 0.5303), full},
        {1621100, place(0.8, 0.435, 0.3516), place(0.925, 0.5127, 0.422), full},
        {2021100, place(0.75, 0.5, 0.5), place(0.925, 0.5127, 0.422), full},
        {1600000, place(0.8, 0.435, 0.4492), place(0.925, 0.5127, 0.5193), full},
        {621100, full, place(0.9, 0.52, 0.375), place(1.0, 0.5, 0.4512)},
        {21100, full, place(0.9, 0.52, 0.375), place(1.0, 0.5, 0.2)},
        {600000, full, full, full},
    };
    for (const Case& c : cases) {
        OVCompoundSymbol symbol;
        // The rectangles are in pixels; at scale 1 the 100-point canvas is 100 pixels wide and
        // matches place().
        symbol.setWinscale(1);
        // The picture is ignored here; the call is made for the rectangles it leaves behind.
        symbol.symbolForCode(c.code, {100, 100});
        for (const auto& [actual, expected] : {std::pair{symbol.celestrialRect(), c.celestial},
                                               std::pair{symbol.cloudRect(), c.cloud}, std::pair{symbol.precRect(), c.prec}}) {
            EXPECT_NEAR(actual.x, expected.x, 1e-9) << c.code;
            EXPECT_NEAR(actual.y, expected.y, 1e-9) << c.code;
            EXPECT_NEAR(actual.width, expected.width, 1e-9) << c.code;
        }
    }
}

TEST(OVCompoundSymbolTest, SunAndCloudSitWhereTheLayoutPutsThem) {
    symboltest::SymbolSandbox sandbox(2);
    sandbox.writeSolidSet(5, {{"sun", kRedPixel}, {"cloud1", kBluePixel}});
    OVCompoundSymbol symbol;
    const std::optional<Image> image = symbol.symbolForCode(1100000, {40, 40});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 80);
    EXPECT_EQ(image->scale(), 2);
    // The sun: 72 × 72 pixels centred at (32, 38) from the top left, so rows 2 to 73.
    EXPECT_NEAR(symbol.celestrialRect().width, 72, 1e-9);
    EXPECT_NEAR(symbol.celestrialRect().midX(), 32, 1e-9);
    EXPECT_NEAR(80 - symbol.celestrialRect().midY(), 38, 1e-9);
    // Column 5 is left of the cloud, so it shows the sun alone and gives its top and bottom rows.
    EXPECT_TRUE(pixelNear(*image, 5, 1, kClearPixel, 0));
    EXPECT_TRUE(pixelNear(*image, 5, 2, kRedPixel, 0));
    EXPECT_TRUE(pixelNear(*image, 5, 73, kRedPixel, 0));
    EXPECT_TRUE(pixelNear(*image, 5, 74, kClearPixel, 0));
    // The cloud keeps the canvas size, centred at (51.176, 42.424): from x 11.176 and y 2.424.
    EXPECT_NEAR(symbol.cloudRect().midX(), 51.176, 1e-3);
    EXPECT_NEAR(80 - symbol.cloudRect().midY(), 42.424, 1e-3);
    EXPECT_TRUE(pixelNear(*image, 10, 40, kRedPixel, 0));
    // The sun reaches from x -4 to 68 and lies under this pixel too; blue shows that the cloud is
    // drawn after it.
    EXPECT_TRUE(pixelNear(*image, 12, 40, kBluePixel, 0));
    const testsupport::Pixel edge = testsupport::pixelAt(*image, 11, 40);
    EXPECT_NEAR(edge[2], 0.824 * 255, 8);  // column 11 is covered from 11.176 on
    EXPECT_TRUE(pixelNear(*image, 60, 1, kClearPixel, 0));
    EXPECT_TRUE(pixelNear(*image, 60, 3, kBluePixel, 0));
}

TEST(OVCompoundSymbolTest, IgnoringTheCelestialLayerChangesKeyAndPixels) {
    symboltest::SymbolSandbox sandbox(1);
    sandbox.writeSolidSet(5, {{"sun", kRedPixel}, {"cloud1", kBluePixel}});
    OVCompoundSymbol symbol;
    // The first field of the key is the ignore flag. Without it a cached symbol with the sun could
    // be returned for one that should leave it out.
    const std::string shown = symbol.cacheKeyForCode(1100000, std::nullopt, {40, 40}, 2);
    const std::optional<Image> withSun = symbol.symbolForCode(1100000, {40, 40});
    symbol.setIgnoreCelestrial(true);
    EXPECT_EQ(symbol.cacheKeyForCode(1100000, std::nullopt, {40, 40}, 2), "1+1100000+40.00+40.00+2.00.png");
    EXPECT_EQ(shown, "0+1100000+40.00+40.00+2.00.png");
    const std::optional<Image> without = symbol.symbolForCode(1100000, {40, 40});
    ASSERT_TRUE(withSun && without);
    // On this 40-pixel canvas the cloud starts at about x 5.6, so column 2 can only be coloured by
    // the sun.
    EXPECT_TRUE(pixelNear(*withSun, 2, 20, kRedPixel, 0));
    EXPECT_TRUE(pixelNear(*without, 2, 20, kClearPixel, 0));
}

TEST(OVCompoundSymbolTest, KeysCarryPhaseSizeAndScale) {
    OVCompoundSymbol symbol;
    const std::optional<pf::Date> full = pf::ISO8601DateFormatter().dateFromString("2024-01-25T18:00:00Z");
    // A moon code puts its phase in front of the key, since the same code looks different from
    // night to night; the sun code in the test above has no such field.
    EXPECT_EQ(symbol.cacheKeyForCode(2000000, full, {64, 64}, 2), "5+0+2000000+64.00+64.00+2.00.png");
    EXPECT_NE(symbol.cacheKeyForCode(1100000, std::nullopt, {64, 64}, 2),
              symbol.cacheKeyForCode(1100000, std::nullopt, {32, 32}, 2));
}

TEST(OVCompoundSymbolTest, SizesAndTheSpecialThousand) {
    symboltest::SymbolSandbox sandbox(2);
    sandbox.writeSolidSet(5, {{"sun", kRedPixel}});
    OVCompoundSymbol symbol;
    // A size of 1000 × 1000 is not taken literally but drawn as 64 points, which at scale 2 is 128
    // pixels.
    const std::optional<Image> thousand = symbol.symbolForCode(1000000, {1000, 1000});
    ASSERT_TRUE(thousand);
    EXPECT_EQ(thousand->size().width, 64);
    EXPECT_EQ(thousand->width(), 128);
    for (const pf::Size size : {pf::Size{0, 0}, pf::Size{0, 10}, pf::Size{-5, 10}, pf::Size{NAN, 10}, pf::Size{10, NAN}}) {
        EXPECT_FALSE(symbol.symbolForCode(1000000, size)) << size.width << " x " << size.height;
    }
    pf::CrashReporter::shared().clear();
    // The width is at the maximum in points, and scale 2 doubles it in pixels, which is what
    // passes the cap.
    EXPECT_FALSE(symbol.symbolForCode(1000000, {Image::kMaximumDimension, 10}));
    const auto lines = pf::CrashReporter::shared().lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("passes the cap"), std::string::npos);
}

TEST(OVCompoundSymbolTest, MissingCodeGivesATransparentImage) {
    symboltest::SymbolSandbox sandbox(1);
    // These layers are the ones a wrong conversion would pick: -9999 as an unsigned 64-bit number
    // is 18446744073709541617, and its last seven digits, 9541617, read as cloud 5, precipitation
    // 4161 and warning 7. Had they no images, the picture would be empty either way and the test
    // would prove nothing.
    sandbox.writeSolidSet(5, {{"sun", kRedPixel}, {"cloud5", kBluePixel}, {"prec4161", kGreenPixel}, {"warn7", kYellowPixel}});
    OVCompoundSymbol symbol;
    const std::optional<Image> image = symbol.symbolForCode(-9999, {20, 20});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 20);
    // Starts at 3 and steps by 4 to look at the alpha bytes alone.
    for (std::size_t i = 3; i < image->bytes().size(); i += 4) ASSERT_EQ(image->bytes()[i], 0);
}

TEST(OVCompoundSymbolTest, ASymbolAfterALightningCodeMatchesAFreshInstance) {
    symboltest::SymbolSandbox sandbox(1);
    sandbox.writeSolidSet(5, {{"sun", kRedPixel}, {"cloud2", kBluePixel}, {"cloud5", kGreenPixel},
                              {"prec2121", kYellowPixel}, {"prec2122", kYellowPixel}});
    // Both codes have cloud digit 2 and no lightning. If the flag stayed set from the code before,
    // they would be drawn with cloud5, green instead of blue.
    for (const std::int64_t next : {1221210, 1200090}) {
        OVCompoundSymbol reused;
        ASSERT_TRUE(reused.symbolForCode(1221220, {30, 30}));  // thunder: cloud5 for digit 2
        EXPECT_TRUE(reused.lightning());
        const std::optional<Image> after = reused.symbolForCode(next, {30, 30});
        const std::optional<Image> fresh = OVCompoundSymbol().symbolForCode(next, {30, 30});
        ASSERT_TRUE(after && fresh);
        EXPECT_FALSE(reused.lightning());
        EXPECT_EQ(after->bytes(), fresh->bytes()) << next;
    }
}

TEST(OVCompoundSymbolTest, TheWarningBadgeCoversTheWholeCanvas) {
    symboltest::SymbolSandbox sandbox(2);
    sandbox.writeSolidSet(5, {{"warn3", kRedPixel}});
    // Code 3 stands for 0000003: no layer but the warning. Both samples are two pixels or less
    // from opposite corners of the 40-pixel canvas, so a smaller or shifted badge would miss one
    // of them.
    const std::optional<Image> image = OVCompoundSymbol().symbolForCode(3, {20, 20});
    ASSERT_TRUE(image);
    EXPECT_TRUE(pixelNear(*image, 2, 2, kRedPixel, 0));
    EXPECT_TRUE(pixelNear(*image, 38, 38, kRedPixel, 0));
}

TEST(OVCompoundSymbolTest, CachedSymbolsComeBackFromMemoryAndDisk) {
    symboltest::SymbolSandbox sandbox(2);
    sandbox.writeSolidSet(5, {{"sun", kRedPixel}});
    OVCompoundSymbol symbol;
    symbol.setUseCache(true);
    const std::optional<Image> drawn = symbol.symbolForCode(1000000, {10, 10});
    ASSERT_TRUE(drawn);
    // The key doubles as the file name in the documents folder, so it has to be built from the
    // same code, size and scale as the drawing.
    const std::string key = symbol.cacheKeyForCode(1000000, std::nullopt, {10, 10}, 2);
    EXPECT_TRUE(std::filesystem::exists(vui::OVWeatherSymbols::documentsDir() / key));
    // With the memory cache emptied, the next call cannot be answered from there.
    vui::OVWeatherSymbols::symbolCache().removeAllObjects();
    const std::optional<Image> again = symbol.symbolForCode(1000000, {10, 10});
    ASSERT_TRUE(again);
    // A picture read back from a file may have another pixel layout than the drawn one, so both
    // are converted before their bytes are compared.
    EXPECT_EQ(again->converted(Image::PixelLayout::RGBA8).bytes(), drawn->converted(Image::PixelLayout::RGBA8).bytes());
}

}  // namespace
