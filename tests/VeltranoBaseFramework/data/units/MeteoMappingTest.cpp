/*
 * Checks unit conversions, unit names and the display texts built from them. Units are small
 * integer codes, and the tables include unknown codes to pin down the fallback. The value -9999
 * stands for "missing": some functions pass it on or show "-", others treat it as a plain number,
 * and the cases record which. The formatting functions share formatters that keep the locale of
 * their first use, so the fixture drops them around each test. Later tests rely on that to check a
 * change of locale and calls from several threads.
 */
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Environment.h"
#include "tests/support/TestEnvironment.h"

namespace {

using vbase::MeteoMapping;
using vbase::Number;

// Compared exactly in places, so a conversion that should pass it on must return it untouched.
constexpr double kMissing = -9999;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The environment member is constructed before SetUp and destroyed after TearDown, so the
// formatters are dropped while it still exists.
class MeteoMappingTest : public ::testing::Test {
protected:
    // The shared formatters take the locale of their first use: make that this test's.
    void SetUp() override { MeteoMapping::finalizeStatements(); }
    // Dropped again here so that a locale set by one test does not live on in the formatters used
    // after it.
    void TearDown() override { MeteoMapping::finalizeStatements(); }

    testsupport::TestEnvironment env_;
};

TEST_F(MeteoMappingTest, TemperatureConversions) {
    struct Case {
        double value;
        int in, out;
        double expected;
    };
    // Code 0 is Celsius, 1 Fahrenheit and 2 Kelvin; any other code, as input or output, is taken
    // as Celsius. So 20 from unit -1 to unit 1 gives 68. The missing value stays as it is
    // whichever units are named.
    const Case cases[] = {
        {20, 0, 0, 20},     {20, 0, 1, 68},         {20, 0, 2, 293.15}, {68, 1, 0, 20},
        {293.15, 2, 0, 20}, {32, 1, 2, 273.15},     {273.15, 2, 1, 32}, {-40, 0, 1, -40},
        {20, 5, 0, 20},     {20, 0, 5, 20},         {20, -1, 1, 68},    {kMissing, 0, 1, kMissing},
        {kMissing, 1, 0, kMissing}, {kMissing, 2, 2, kMissing},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(MeteoMapping::mapTemperature(c.value, c.in, c.out), c.expected, 1e-9)
            << c.value << " from " << c.in << " to " << c.out;
}

TEST_F(MeteoMappingTest, SingleTemperatureConversionsPassTheMissingValue) {
    // The list compiles because the four functions have the same signature.
    for (auto convert : {MeteoMapping::celsiusToFahrenheit, MeteoMapping::fahrenheitToCelsius,
                         MeteoMapping::celsiusToKelvin, MeteoMapping::kelvinToCelsius})
        EXPECT_EQ(convert(kMissing), kMissing);
    EXPECT_DOUBLE_EQ(MeteoMapping::celsiusToFahrenheit(100), 212);
    EXPECT_DOUBLE_EQ(MeteoMapping::fahrenheitToCelsius(212), 100);
    EXPECT_DOUBLE_EQ(MeteoMapping::celsiusToKelvin(-273.15), 0);
    EXPECT_DOUBLE_EQ(MeteoMapping::kelvinToCelsius(0), -273.15);
}

TEST_F(MeteoMappingTest, KnotsToBeaufortAtTheClassLimits) {
    struct Case {
        double knots;
        double force;
    };
    // A class includes its upper limit: 3 knots are still force 1, and 3.01 are force 2. Anything
    // below 1 knot is force 0 and anything above 63 is force 12. Negative speeds and NaN belong to
    // no class and give the missing value.
    const Case cases[] = {
        {kMissing, kMissing}, {-0.5, kMissing}, {kNaN, kMissing}, {0, 0},  {0.99, 0}, {1, 1},   {3, 1},
        {3.01, 2},            {6, 2},           {6.5, 3},         {10, 3}, {15, 4},   {15.5, 5}, {21, 5},
        {27, 6},              {33, 7},          {40, 8},          {47, 9}, {55, 10},  {63, 11}, {63.5, 12},
        {200, 12},
    };
    for (const Case& c : cases) EXPECT_EQ(MeteoMapping::mapKnotsToUnit(0, c.knots), c.force) << c.knots;
}

TEST_F(MeteoMappingTest, BeaufortToTheUpperKnotsOfItsClass) {
    struct Case {
        double force;
        double knots;
    };
    // A force between two classes takes the upper one, so 1.5 gives the 6 knots of force 2. Force
    // 12 has no upper limit and is given as 64, the first whole knot above force 11; higher forces
    // stay there.
    const Case cases[] = {
        {kMissing, kMissing}, {-1, kMissing}, {kNaN, kMissing}, {0, 3},   {1, 3},   {1.5, 6}, {2, 6},
        {3, 10},              {4, 15},        {5, 21},          {6, 27},  {7, 33},  {8, 40},  {9, 47},
        {10, 55},             {11, 63},       {12, 64},         {13, 64},
    };
    for (const Case& c : cases) EXPECT_EQ(MeteoMapping::mapUnitToKnots(0, c.force), c.knots) << c.force;
    // Every force's knots fall back into that force.
    for (int force = 1; force <= 12; ++force)
        EXPECT_EQ(MeteoMapping::mapKnotsToUnit(0, MeteoMapping::mapUnitToKnots(0, force)), force);
}

TEST_F(MeteoMappingTest, SpeedUnits) {
    struct Case {
        int unit;
        double knots;
        double speed;
    };
    // Code 1 is knots, and unknown codes behave like it. The factors are 1.852 for km/h, 0.52 for
    // m/s and 1.15077945 for mph, so 20 knots give 37.04, 10.4 and 23.015589.
    const Case cases[] = {
        {1, 20, 20}, {2, 20, 37.04}, {3, 20, 10.4}, {4, 20, 23.015589}, {5, 20, 20}, {7, 20, 20}, {-1, 20, 20},
        {2, kMissing, kMissing}, {3, kMissing, kMissing},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(MeteoMapping::mapKnotsToUnit(c.unit, c.knots), c.speed, 1e-9) << c.unit;
        // Goes back from the expected speed, so both directions must use the same factor and both
        // must pass the missing value.
        EXPECT_NEAR(MeteoMapping::mapUnitToKnots(c.unit, c.speed), c.knots, 1e-9) << c.unit;
    }
}

TEST_F(MeteoMappingTest, PressurePrecipitationAndLengthConversions) {
    // Code 1 is inches of mercury and code 2 Torr; other codes return the hPa unchanged.
    EXPECT_NEAR(MeteoMapping::mapHpaToUnit(1, 1013.25), 29.92125, 1e-5);
    EXPECT_NEAR(MeteoMapping::mapHpaToUnit(2, 1013.25), 760.0, 1e-3);
    EXPECT_EQ(MeteoMapping::mapHpaToUnit(0, 1013.25), 1013.25);
    EXPECT_EQ(MeteoMapping::mapHpaToUnit(3, 1013.25), 1013.25);
    // Unlike temperatures and wind, pressures are converted without a missing test.
    EXPECT_NE(MeteoMapping::mapHpaToUnit(1, kMissing), kMissing);

    // For precipitation and for lengths only code 1 converts, to inches and to feet. Other codes
    // return the metric value as it came.
    EXPECT_NEAR(MeteoMapping::mapMMToUnit(1, 25.4), 1.0, 1e-9);
    EXPECT_EQ(MeteoMapping::mapMMToUnit(2, 25.4), 25.4);
    EXPECT_NEAR(MeteoMapping::mapMetersToUnit(1, 0.3048), 1.0, 1e-9);
    EXPECT_EQ(MeteoMapping::mapMetersToUnit(0, 100), 100);
    EXPECT_DOUBLE_EQ(MeteoMapping::kmToMiles(1.609344), 1.0);
}

TEST_F(MeteoMappingTest, RadiansBringLargeAnglesDownByWholeTurns) {
    struct Case {
        double degrees;
        double radians;
    };
    // Only angles above 360 are brought down, and 360 itself stays, so 720 ends at 2π and not at
    // 0. Negative angles are not touched: -450 remains -2.5π.
    const Case cases[] = {
        {0, 0},
        {180, std::numbers::pi},
        {360, 2 * std::numbers::pi},
        {540, std::numbers::pi},
        {720, 2 * std::numbers::pi},
        {-90, -std::numbers::pi / 2},
        {-450, -2.5 * std::numbers::pi},
    };
    for (const Case& c : cases) EXPECT_NEAR(MeteoMapping::radians(c.degrees), c.radians, 1e-12) << c.degrees;
    // No number of whole turns brings infinity down, so the function has to return it instead of
    // trying to reduce it.
    EXPECT_TRUE(std::isinf(MeteoMapping::radians(std::numeric_limits<double>::infinity())));
    EXPECT_DOUBLE_EQ(vbase::deg2rad(90), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(vbase::rad2deg(std::numbers::pi), 180);
}

TEST_F(MeteoMappingTest, UnitTextsByCode) {
    struct Case {
        std::function<std::string(int)> text;
        const char* name;
        std::vector<const char*> byCode;  // codes 0 to 4, then 7 and -1
    };
    // Each list must hold seven texts in the order of the codes array below, because both are read
    // with the same index and no bounds check. An unknown wind code falls back to knots, which is
    // code 1; the other units fall back to code 0.
    const Case cases[] = {
        {MeteoMapping::tempUnitForUnit, "temp", {"°C", "°F", "K", "°C", "°C", "°C", "°C"}},
        {MeteoMapping::accessibleTempUnitForUnit,
         "spoken temp",
         {"degrees Celsius", "degrees Fahrenheit", "Kelvin", "degrees Celsius", "degrees Celsius", "degrees Celsius",
          "degrees Celsius"}},
        {MeteoMapping::windUnitForUnit, "wind", {"Bft", "kn", "km/h", "m/s", "mph", "kn", "kn"}},
        {MeteoMapping::pressureUnitForUnit, "pressure", {"hPa", "inHg", "Torr", "hPa", "hPa", "hPa", "hPa"}},
        {MeteoMapping::precipitationUnitForUnit, "precipitation", {"mm", "in", "mm", "mm", "mm", "mm", "mm"}},
        {MeteoMapping::altitudeUnitForUnit, "altitude", {"m", "ft", "m", "m", "m", "m", "m"}},
    };
    const int codes[] = {0, 1, 2, 3, 4, 7, -1};
    for (const Case& c : cases)
        for (std::size_t i = 0; i < std::size(codes); ++i) EXPECT_EQ(c.text(codes[i]), c.byCode[i]) << c.name << " " << codes[i];
}

TEST_F(MeteoMappingTest, UnitTextsFollowTheLanguage) {
    // The language is set before the first text is asked for, so each expectation below is for
    // German.
    pf::Environment::current().setPreferredLocalization("de");
    EXPECT_EQ(MeteoMapping::accessibleTempUnitForUnit(1), "Grad Fahrenheit");
    EXPECT_EQ(MeteoMapping::stringForUVIndex(9), "Sehr hoch");
    // A text without a German entry shows as itself.
    EXPECT_EQ(MeteoMapping::windUnitForUnit(2), "km/h");
}

TEST_F(MeteoMappingTest, TheUnitTableHoldsWindThenPressure) {
    // One array holds both sets: indices 0 to 4 are the wind units and 5 to 7 the pressure units,
    // so inHg, pressure code 1, is at index 6. Inserting a wind unit would shift the pressure
    // texts.
    for (int code = 0; code < 5; ++code) EXPECT_EQ(MeteoMapping::windUnitForUnit(code), vbase::kUnitTexts[code]);
    for (int code = 0; code < 3; ++code)
        EXPECT_EQ(MeteoMapping::pressureUnitForUnit(code), vbase::kUnitTexts[5 + code]);
}

TEST_F(MeteoMappingTest, SettingsKeys) {
    // STREQ compares the characters; a plain comparison of C strings would compare their
    // addresses.
    EXPECT_STREQ(vbase::kKeyTemperature, "temperature");
    EXPECT_STREQ(vbase::kKeyWind, "wind");
    EXPECT_STREQ(vbase::kKeyPressure, "pressure");
    EXPECT_STREQ(vbase::kKeyPrecipiration, "precipitation");
    EXPECT_STREQ(vbase::kKeyAltitude, "altitude");
    EXPECT_STREQ(vbase::kKeyDistance, "distance");
}

TEST_F(MeteoMappingTest, WindSectorsAroundTheCompass) {
    struct Case {
        int direction, speed;
        int sector;
    };
    // Sixteen sectors of 22.5° are centred on their directions, so north reaches 11.25° to either
    // side. Thus 11 is sector 0 and 12 is sector 1, while 348 is still 15 and 349 is back at 0.
    // Directions past 360 wrap, so 372 counts as 12. Direction 990 gives -2 even at speed 0, which
    // shows it is tested before the calm case, -1.
    const Case cases[] = {
        {990, 10, -2}, {990, 0, -2}, {123, 0, -1}, {0, 5, 0},    {11, 5, 0},  {12, 5, 1},  {33, 5, 1},
        {34, 5, 2},    {90, 5, 4},   {180, 5, 8},  {270, 5, 12}, {337, 5, 15}, {348, 5, 15}, {349, 5, 0},
        {359, 5, 0},   {360, 5, 0},  {371, 5, 0},  {372, 5, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MeteoMapping::mapWindToSectorWithDir(c.direction, c.speed), c.sector) << c.direction;
        EXPECT_EQ(MeteoMapping::mapWindToSector(c.direction, c.speed), c.sector) << c.direction;
    }
}

TEST_F(MeteoMappingTest, SectorNames) {
    struct Case {
        int sector;
        const char* name;
    };
    // Sector 16 is accepted as north again, one full turn on. Of the negative numbers only -2, the
    // result for direction 990, has a text of its own; calm, -1, shows as "-" like any number out
    // of range.
    const Case cases[] = {{0, "N"},  {1, "NNE"}, {4, "E"},    {8, "S"},  {12, "W"}, {15, "NNW"},
                          {16, "N"}, {17, "-"},  {-1, "-"},   {-2, "Rot."}, {-3, "-"}, {99, "-"}};
    for (const Case& c : cases) EXPECT_EQ(MeteoMapping::windStringForSector(c.sector), c.name) << c.sector;
}

TEST_F(MeteoMappingTest, FormattedTemperatures) {
    struct Case {
        Number celsius;
        int unit;
        bool hide;
        const char* text;
    };
    // Halves are rounded away from zero here, so -0.5 shows as -1. Hiding the unit drops the
    // letter after the degree sign, but Kelvin has no degree sign and keeps its K. A value of
    // -9999.4 counts as missing, while -9998.6 does not and is shown rounded, as -9999°C.
    const Case cases[] = {
        {21.5, 0, false, "22°C"},     {-0.5, 0, false, "-1°C"},   {21.4, 0, false, "21°C"},
        {21, 1, false, "70°F"},       {21, 1, true, "70°"},       {20, 2, false, "293K"},
        {20, 2, true, "293K"},        {21, 0, true, "21°"},       {21, 7, false, "21°C"},
        {-9999, 0, false, "-"},       {-9999, 2, true, "-"},      {-9999.4, 1, false, "-"},
        {-9998.6, 0, false, "-9999°C"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MeteoMapping::formattedTempString(c.celsius, c.unit, c.hide), c.text) << c.celsius.doubleValue();
        // The shorter call must give the same text as hiding nothing, which pins the default of
        // the last argument.
        if (!c.hide) {
            EXPECT_EQ(MeteoMapping::formattedTempString(c.celsius, c.unit), c.text);
        }
    }
}

TEST_F(MeteoMappingTest, FormattedWind) {
    struct Case {
        Number knots;
        int unit;
        const char* text;
    };
    // Negative speeds show as "-", not just the missing value. The speed is converted before
    // rounding: 20 knots are 10.4 m/s and show as 10.
    const Case cases[] = {
        {-9999, 2, "-"},   {-1, 1, "-"},        {0, 0, "0 Bft"},    {1, 0, "1 Bft"},    {63.5, 0, "12 Bft"},
        {20, 2, "37 km/h"}, {20, 3, "10 m/s"}, {20, 4, "23 mph"},   {10, 7, "10 kn"},
        // printf rounds an exact half to even.
        {2.5, 1, "2 kn"},   {3.5, 1, "4 kn"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeteoMapping::formattedWindString(c.knots, c.unit), c.text) << c.knots.doubleValue();
}

TEST_F(MeteoMappingTest, FormattedPressure) {
    struct Case {
        std::optional<Number> hPa;
        int unit;
        bool hide;
        const char* text;
    };
    // The number of decimals depends on the unit: at most one for hPa, two for inHg and none for
    // Torr. Unneeded zeros are dropped, so 1013 shows without a decimal. An absent value and a
    // negative one both show as "-".
    const Case cases[] = {
        // Decimal halves go to even.
        {1013.25, 0, false, "1013.2hPa"}, {1013.35, 0, false, "1013.4hPa"}, {1013.45, 0, false, "1013.4hPa"}, {1013.25, 1, false, "29.92inHg"}, {1013.25, 2, false, "760Torr"},
        {1013.25, 0, true, "1013.2"},     {1013.25, 1, true, "29.92"},      {1013, 0, false, "1013hPa"},
        {1013.25, 9, false, "1013.2hPa"}, {std::nullopt, 0, false, "-"},    {-1, 0, false, "-"},
        {-9999, 1, false, "-"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MeteoMapping::formattedPressureString(c.hPa, c.unit, c.hide), c.text) << c.text;
        if (!c.hide) {
            EXPECT_EQ(MeteoMapping::formattedPressureString(c.hPa, c.unit), c.text);
        }
    }
}

TEST_F(MeteoMappingTest, FormattedPrecipitation) {
    // In this order: a call after the "<" rule or a hidden unit shows none of it.
    struct Case {
        Number mm;
        int unit;
        bool hide;
        const char* text;
    };
    // In millimetres, amounts up to about 0.001 count as dry and show 0.0, and those from there up
    // to 0.1 show as "<0.1". As a double, 0.001f is slightly larger than 0.001, so the dry limit
    // needs some tolerance. Inches have no "<" rule: 0.05 mm is 0.002 in and shows 0.0, while 2 mm
    // is 0.079 in and shows 0.08.
    const Case cases[] = {
        {0, 0, false, "0.0mm"},     {0.0005, 0, false, "0.0mm"},
        {static_cast<double>(0.001f), 0, false, "0.0mm"},  // 0.001 as the store gives it back
        {0.05, 0, false, "<0.1mm"},
        {0.05, 0, true, "<0.1"},    {0.1, 0, false, "0.1mm"},    {2, 0, false, "2.0mm"},
        {0.25, 0, true, "0.2"},     {12.46, 0, false, "12.5mm"}, {2, 1, false, "0.08in"},
        {0.05, 1, false, "0.0in"},  {25.4, 1, true, "1.0"},      {0.05, 2, false, "<0.1mm"},
        {-9999, 0, false, "-"},     {-1, 1, false, "-"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MeteoMapping::formattedPrecipitationString(c.mm, c.unit, c.hide), c.text) << c.mm.doubleValue();
        if (!c.hide) {
            EXPECT_EQ(MeteoMapping::formattedPrecipitationString(c.mm, c.unit), c.text);
        }
    }
}

TEST_F(MeteoMappingTest, FormattedAltitudeHoursAndMinutes) {
    // The space belongs to the unit, so hiding the unit removes it as well. In feet, 100 m is
    // 328.08 and shows without decimals.
    EXPECT_EQ(MeteoMapping::formattedAltitudeString(100, 0, false), "100 m");
    EXPECT_EQ(MeteoMapping::formattedAltitudeString(100, 1, false), "328 ft");
    EXPECT_EQ(MeteoMapping::formattedAltitudeString(100, 1, true), "328");
    // Altitudes are shown without a missing test.
    EXPECT_EQ(MeteoMapping::formattedAltitudeString(-9999, 0, false), "-9999 m");

    struct Hours {
        Number hours;
        const char* unit;
        const char* text;
    };
    // The unit text is appended as given, so a caller who wants a space puts it into the text, as
    // " Std." does. Negative hours show as "-", and whole hours show no decimal.
    const Hours hours[] = {{-9999, "h", "-"},  {-1, "h", "-"},   {0, "h", "0h"},
                           {7.5, "h", "7.5h"}, {7.25, "h", "7.2h"}, {12, " Std.", "12 Std."}};
    for (const Hours& c : hours) EXPECT_EQ(MeteoMapping::formattedHoursString(c.hours, c.unit), c.text) << c.text;

    EXPECT_EQ(MeteoMapping::formattedMinString(30, "min"), "30min");
    // Minutes are shown without decimals, and the half goes to the even 12.
    EXPECT_EQ(MeteoMapping::formattedMinString(12.5, "'"), "12'");
    // Minutes have no missing test, so a caller must sort out the missing value before asking for
    // a text.
    EXPECT_EQ(MeteoMapping::formattedMinString(-9999, "min"), "-9999min");
}

TEST_F(MeteoMappingTest, FormattersAreRebuiltInTheNewLocaleAfterFinalizing) {
    // This call must come before the change of locale, so that the formatter exists with the old
    // one.
    EXPECT_EQ(MeteoMapping::formattedPressureString(1013.25, 0), "1013.2hPa");
    pf::Environment::current().setLocaleIdentifier("de_DE");
    // Setting the locale alone changes nothing, because the existing formatter is reused.
    EXPECT_EQ(MeteoMapping::formattedPressureString(1013.25, 0), "1013.2hPa");
    MeteoMapping::finalizeStatements();
    // The first call after finalizing builds the formatters again, now with the decimal comma.
    EXPECT_EQ(MeteoMapping::formattedPressureString(1013.25, 0), "1013,2hPa");
    EXPECT_EQ(MeteoMapping::formattedPrecipitationString(0.05, 0), "<0,1mm");
    EXPECT_EQ(MeteoMapping::formattedHoursString(7.5, "h"), "7,5h");
}

TEST_F(MeteoMappingTest, ThreadsFormatAtTheSameTimeWithTheSameResults) {
    // Each call sets different digits, prefixes and suffixes on the shared formatters.
    const std::vector<std::function<std::string()>> calls = {
        [] { return MeteoMapping::formattedPressureString(1013.25, 0); },
        [] { return MeteoMapping::formattedPressureString(1013.25, 1); },
        [] { return MeteoMapping::formattedPressureString(998.04, 2, true); },
        [] { return MeteoMapping::formattedPrecipitationString(0.05, 0); },
        [] { return MeteoMapping::formattedPrecipitationString(2, 1); },
        [] { return MeteoMapping::formattedPrecipitationString(3.14, 0, true); },
        [] { return MeteoMapping::formattedHoursString(7.5, "h"); },
        [] { return MeteoMapping::formattedHoursString(12, " hours"); },
    };
    std::vector<std::string> expected;
    // The expected texts are made on one thread before the others start, so a later difference can
    // only come from calls running at the same time.
    for (const auto& call : calls) expected.push_back(call());

    constexpr int kThreads = 8;
    constexpr int kRounds = 400;
    // One counter for each thread, so the threads write to separate elements and need no lock.
    std::vector<int> mismatches(kThreads, 0);
    {
        // The jthreads join when this vector goes out of scope, so the enclosing block has to end
        // before the counters are read.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                // In any given round the eight threads stand at eight different calls, and over
                // 400 rounds each thread makes every call 50 times.
                for (int round = 0; round < kRounds; ++round) {
                    // Each thread walks the calls from another start, so different settings meet.
                    std::size_t i = static_cast<std::size_t>(t + round) % calls.size();
                    // Threads only count differences here; the expectations run on the main thread
                    // after the join, with one message for each thread instead of one for each
                    // failed call.
                    if (calls[i]() != expected[i]) ++mismatches[static_cast<std::size_t>(t)];
                }
            });
    }
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

TEST_F(MeteoMappingTest, UVIndexTexts) {
    struct Case {
        Number index;
        const char* text;
    };
    // The classes start at 0, 3, 6, 8 and 10, and 7.9 is still "High" because it is not rounded up
    // to 8. Above the "Extreme" class, 16 gets "-", as negative values do.
    const Case cases[] = {{0, "Low"},        {2, "Low"},        {3, "Medium"},  {5, "Medium"}, {6, "High"},
                          {7, "High"},       {8, "Very high"},  {9, "Very high"}, {10, "Extreme"},
                          {15, "Extreme"},   {16, "-"},         {-1, "-"},     {7.9, "High"}, {-9999, "-"}};
    for (const Case& c : cases) EXPECT_EQ(MeteoMapping::stringForUVIndex(c.index), c.text) << c.index.doubleValue();
}

TEST_F(MeteoMappingTest, CapitalizeFirst) {
    struct Case {
        std::optional<std::string> text;
        std::optional<std::string> capitalized;
    };
    // The first character can take several bytes, as é does, and its capital can be longer than
    // itself, as with ß, so changing one byte in place would not do. An empty text gives no value
    // at all, just like an absent one.
    const Case cases[] = {
        {"sunny", "Sunny"},      {"Sunny", "Sunny"},   {"s", "S"},           {"élan vital", "Élan vital"},
        {"ßig", "SSig"},         {"1 cloud", "1 cloud"}, {"яsно", "Яsно"},    {"", std::nullopt},
        {std::nullopt, std::nullopt},
        // A character beyond one UTF-16 unit is left as it is, whole.
        {"\xF0\x9F\x8C\xA7 rain", "\xF0\x9F\x8C\xA7 rain"},
    };
    for (const Case& c : cases) EXPECT_EQ(MeteoMapping::capitalizeFirst(c.text), c.capitalized) << c.text.value_or("none");
}

}  // namespace
