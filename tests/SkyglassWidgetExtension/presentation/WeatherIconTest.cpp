/*
 * Checks which picture layers are chosen from a weather code, a night flag and a cloud cover, and
 * that the built asset catalogue has a picture for them. A table of cases pins the choice,
 * including covers that are out of range or not finite. The catalogue test then runs the same
 * choice over a grid of inputs and looks up each resulting name.
 */
#include "SkyglassWidgetExtension/presentation/views/WeatherIcon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "SkyglassWidgetExtension/presentation/resources/WidgetResources.h"
#include "tests/support/TestEnvironment.h"

namespace {

using widget::Icon;
using widget::WeatherIcon;

// The key in the row notes is the code less 8, so code 4 gives -4 and code 0 gives -8. The cover
// is rounded with halves going away from zero: 6.5 counts as 7, and -0.5 becomes -1, which falls
// outside 0 to 8. Such covers, like NaN and infinity, get the sun-C or moon_6_c background.
TEST(WeatherIconTest, LayersFollowTheTables) {
    struct Case {
        std::int64_t code;
        bool night;
        double cover;
        Icon expected;
    };
    const auto inf = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases = {
        {8, false, 0.2, {"sun-C", "ic_weathercode_8", "empty", {}}},
        {8, false, 3, {"sun-B", "ic_weathercode_8", "cloud_1_b", {}}},
        {53, false, 5.2, {"sun-A", "ic_weathercode_53", "empty", {}}},
        {30, false, 6.5, {"empty", "ic_weathercode_30", "cloud_3_a", {}}},
        {30, true, 6.5, {"empty", "ic_weathercode_30", "cloud_3_a", {}}},
        {30, true, 8, {"empty", "ic_weathercode_30", "cloud_4_a", {}}},
        {8, true, 1.4, {"moon_6_c", "ic_weathercode_8", "empty", {}}},
        {30, true, 1.4, {"moon_6_c", "ic_weathercode_30", "empty", {}}},
        {4, false, 5, {"sun-A", "ic_weathercode_4", "empty", {}}},         // key -4: never a cloud
        {0, false, 4, {"sun-B", "ic_weathercode_0", "cloud_1_b", {}}},     // key -8: "b" variants
        {2, true, 2.5, {"moon_6_b", "ic_weathercode_2", "cloud_1_b", {}}}, // key -6, 2.5 rounds to 3
        {30, true, 4, {"moon_6_a", "ic_weathercode_30", "cloud_1_a", {}}},
        {30, false, -0.5, {"sun-C", "ic_weathercode_30", "cloud_1_a", {}}},  // -1: any other value
        {30, false, 9.6, {"sun-C", "ic_weathercode_30", "cloud_1_a", {}}},
        {-3, false, 6, {"sun-A", "ic_weathercode_-3", "cloud_2_a", {}}},
        {30, false, std::nan(""), {"sun-C", "ic_weathercode_30", "cloud_1_a", {}}},
        {30, true, inf, {"moon_6_c", "ic_weathercode_30", "cloud_1_a", {}}},
        {30, false, 1e300, {"sun-C", "ic_weathercode_30", "cloud_1_a", {}}},
    };
    for (const Case& c : cases) {
        // EXPECT lets the remaining rows run after a mismatch, and the printed code, night flag
        // and cover identify the row.
        EXPECT_EQ(WeatherIcon(c.code, c.night, c.cover, WeatherIcon::defaultSpecialWeatherCodes()).chooseIcon(), c.expected)
            << c.code << " " << c.night << " " << c.cover;
    }
}

// Construction alone leaves the icon empty; show() stores the choice that a view can then draw.
TEST(WeatherIconTest, NothingIsChosenBeforeTheShowAction) {
    WeatherIcon icon = WeatherIcon::placeholder();
    EXPECT_FALSE(icon.icon());
    icon.show();
    EXPECT_EQ(icon.icon(), (Icon{"sun-C", "ic_weathercode_8", "empty", {}}));
}

TEST(WeatherIconTest, ACodeWithoutAKeyDrawsThePlaceholder) {
    // Taking 8 from the lowest 64-bit value would overflow, so this code has no key. The highest
    // value has one, and its name carries the full number.
    const auto lowest = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(WeatherIcon(lowest, true, 8, {}).chooseIcon(), WeatherIcon::placeholder().chooseIcon());
    EXPECT_EQ(WeatherIcon(std::numeric_limits<std::int64_t>::max(), false, 3, {}).chooseIcon().condition,
              "ic_weathercode_9223372036854775807");
}

// The build draws the asset catalogue: every layer a forecast can choose has its picture, at the
// size the layouts expect, and "empty" draws nothing.
TEST(WeatherIconTest, TheCatalogueHoldsEveryLayerAForecastChooses) {
    testsupport::TestEnvironment environment;
    const pf::AssetCatalog& assets = widget::WidgetResources::assets();
    std::set<std::string> names;
    // Forecast codes -8 to 49 become 0 to 57 after the shift by 8. The covers round to each level
    // from 0 to 8, and the set keeps each layer name once.
    for (std::int64_t forecastCode = -8; forecastCode <= 49; ++forecastCode) {
        for (const double cover : {0.2, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0}) {
            for (const bool night : {false, true}) {
                const Icon icon =
                    WeatherIcon(forecastCode + 8, night, cover, WeatherIcon::defaultSpecialWeatherCodes()).chooseIcon();
                names.insert({icon.background, icon.condition, icon.cloud});
            }
        }
    }
    for (const std::string& name : names) {
        const auto picture = assets.image(name);
        ASSERT_TRUE(picture) << name;
        // Pixels divided by scale give layout points, so a picture at scale 2 must be 120 pixels
        // wide to measure 60.
        EXPECT_DOUBLE_EQ(picture->width() / picture->scale(), 60) << name;
    }
    const auto empty = assets.image("empty");
    ASSERT_TRUE(empty);
    bool blank = true;
    for (int y = 0; y < empty->height(); ++y) {
        // Reads the fourth byte of each pixel, its alpha; one non-zero value leaves blank false
        // for good.
        for (int x = 0; x < empty->width(); ++x) blank = blank && empty->row(y)[x * empty->bytesPerPixel() + 3] == 0;
    }
    EXPECT_TRUE(blank);
    // Names are catalogue entries, not paths, so one that climbs out of the directory finds
    // nothing.
    EXPECT_FALSE(assets.image("../Localizable"));
    EXPECT_TRUE(assets.color("Blue3") && assets.color("Blue4"));
}

}  // namespace
