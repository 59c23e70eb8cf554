/*
 * Checks that coordinates become a hemisphere letter and an unsigned number with two decimals,
 * singly and as a pair.
 */
#include <gtest/gtest.h>

#include "Veltrano/favourites/GeoFormatter.h"

using app::GeoFormatter;

TEST(GeoFormatterTest, HemisphereLetterAndTwoDecimals) {
    // -0.001 prints as "S 0.00", so the letter follows the sign before rounding.
    struct Case {
        double latitude, longitude;
        const char* text;
    } cases[] = {{52.4311, 13.5403, "N 52.43 / E 13.54"}, {-33.9, 151.2093, "S 33.90 / E 151.21"},
                 {0, 0, "N 0.00 / E 0.00"},            {-0.001, -0.001, "S 0.00 / W 0.00"},
                 {5.5, -122.4194, "N 5.50 / W 122.42"}};
    for (const auto& c : cases) EXPECT_EQ(GeoFormatter::formatWithLatLon(c.latitude, c.longitude), c.text);
    EXPECT_EQ(GeoFormatter::formatWithLat(-90), "S 90.00");
    EXPECT_EQ(GeoFormatter::formatWithLon(180), "E 180.00");
}
