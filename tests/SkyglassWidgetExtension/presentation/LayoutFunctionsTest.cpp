/*
 * Checks the widget's colour, temperature, hour and day helpers against fixed expected values. The
 * colour tests run without any environment. The tests for rounded text and labels share a fixture
 * that pins the zone and the clock, and one of them moves the clock again halfway through.
 */
#include "SkyglassWidgetExtension/presentation/views/LayoutFunctions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SkyglassWidgetExtension/data/dates/DateHelpers.h"
#include "platform/foundation/Environment.h"
#include "tests/support/TestEnvironment.h"

namespace {

using widget::DateHelpers;
using widget::LayoutFunctions;

pf::Measurement<pf::UnitTemperature> celsius(double v) { return {v, pf::UnitTemperature::celsius()}; }

TEST(LayoutFunctionsTest, HexColoursReadTheirBitLayouts) {
    // The top byte 0xAA is dropped and alpha is 1; in the RGBA form the lowest byte is alpha, so
    // 0x80 gives about 0.5.
    EXPECT_EQ(LayoutFunctions::withHexRGB(0xAA336699), pf::Color(0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 1));
    EXPECT_EQ(LayoutFunctions::withHexRGBA(0x33669980), pf::Color(0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 0x80 / 255.0));
}

TEST(LayoutFunctionsTest, TemperatureScaleBoundsBelongToTheirRows) {
    struct Case {
        double t;
        std::uint32_t rgb;
    };
    // Each lower bound belongs to the warmer row: -5.01 is still white, while -5 already takes the
    // next colour. NaN compares false with everything and must end in the last row, like 200.
    const Case cases[] = {{-5.01, 0xFFFFFF}, {-5, 0xEEF6F9}, {-0.01, 0xEEF6F9}, {0, 0xD0ECF4}, {9.99, 0xD0F0D6},
                          {10, 0xE2F8A9},    {15, 0xFFEC89}, {20, 0xFFCB51},    {25, 0xFFAD42}, {30, 0xFF8845},
                          {35, 0xFE6539},    {40, 0xF03B43}, {45, 0xB547A6},    {200, 0xB547A6}, {std::nan(""), 0xB547A6}};
    for (const Case& c : cases) {
        EXPECT_EQ(LayoutFunctions::temperatureColor(celsius(c.t)), LayoutFunctions::withHexRGB(c.rgb)) << c.t;
    }
    // Converted to Celsius first: 23 °F is -5 °C.
    EXPECT_EQ(LayoutFunctions::temperatureColor({23, pf::UnitTemperature::fahrenheit()}),
              LayoutFunctions::withHexRGB(0xEEF6F9));
}

class LayoutFunctionsClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before any date is built, so that dates and the labels read from them use one zone.
        pf::Environment::current().setDefaultTimeZoneName("Europe/Berlin");
        environment.clock().set(*DateHelpers::make(2026, 3, 14, 23, 30));
    }
    testsupport::TestEnvironment environment;
};

TEST_F(LayoutFunctionsClockTest, TemperaturesRoundHalvesToEven) {
    // Rounding halves upwards would give 21 here; 21.5 alone could not tell the two rules apart.
    EXPECT_EQ(LayoutFunctions::temperatureText(celsius(20.5)), "20°");
    EXPECT_EQ(LayoutFunctions::temperatureText(celsius(21.5)), "22°");
    EXPECT_EQ(LayoutFunctions::temperatureNumber(celsius(-3.2)), "-3");
    // Bare value in its own unit, no conversion.
    EXPECT_EQ(LayoutFunctions::temperatureNumber({70, pf::UnitTemperature::fahrenheit()}), "70");
}

TEST_F(LayoutFunctionsClockTest, HourLabelsInTheDeviceZone) {
    const std::pair<int, const char*> cases[] = {{0, "12am"}, {9, "9am"}, {12, "12pm"}, {13, "1pm"}, {23, "11pm"}};
    for (const auto& [hour, label] : cases) EXPECT_EQ(LayoutFunctions::hourLabel(*DateHelpers::make(2026, 3, 15, hour)), label);
}

TEST_F(LayoutFunctionsClockTest, DayLabelsSayTodayOrTheWeekday) {
    EXPECT_EQ(LayoutFunctions::dayLabel(*DateHelpers::make(2026, 3, 14, 0)), "Today");
    // 23:30 UTC on the 14th is already the 15th in Berlin.
    EXPECT_EQ(LayoutFunctions::dayLabel(pf::Date(*DateHelpers::make(2026, 3, 14, 23, 0))), "Today");
    EXPECT_EQ(LayoutFunctions::dayLabel(*DateHelpers::make(2026, 3, 15, 12)), "Sun");
    // A clock with a part below the second still finds today's midnight on today.
    environment.clock().set(DateHelpers::make(2026, 3, 14, 9, 15)->dateByAddingTimeInterval(0.25));
    // The clock reads 09:15:00.25. A day start that kept the fraction would be 00:00:00.25, later
    // than the midnight tested here.
    EXPECT_TRUE(LayoutFunctions::isCurrentDay(*DateHelpers::make(2026, 3, 14)));
    EXPECT_FALSE(LayoutFunctions::isCurrentDay(*DateHelpers::make(2026, 3, 13, 23, 59)));
}

}  // namespace
