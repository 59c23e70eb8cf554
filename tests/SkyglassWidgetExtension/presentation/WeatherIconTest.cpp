#include "SkyglassWidgetExtension/presentation/views/WeatherIcon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using widget::Icon;
using widget::WeatherIcon;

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
        EXPECT_EQ(WeatherIcon(c.code, c.night, c.cover, WeatherIcon::defaultSpecialWeatherCodes()).chooseIcon(), c.expected)
            << c.code << " " << c.night << " " << c.cover;
    }
}

TEST(WeatherIconTest, NothingIsChosenBeforeTheShowAction) {
    WeatherIcon icon = WeatherIcon::placeholder();
    EXPECT_FALSE(icon.icon());
    icon.show();
    EXPECT_EQ(icon.icon(), (Icon{"sun-C", "ic_weathercode_8", "empty", {}}));
}

TEST(WeatherIconTest, ACodeWithoutAKeyDrawsThePlaceholder) {
    const auto lowest = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(WeatherIcon(lowest, true, 8, {}).chooseIcon(), WeatherIcon::placeholder().chooseIcon());
    EXPECT_EQ(WeatherIcon(std::numeric_limits<std::int64_t>::max(), false, 3, {}).chooseIcon().condition,
              "ic_weathercode_9223372036854775807");
}

}  // namespace
