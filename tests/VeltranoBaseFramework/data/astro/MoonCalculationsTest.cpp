#include "VeltranoBaseFramework/data/astro/MoonCalculations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "VeltranoBaseFramework/data/astro/AstroCalculations.h"
#include "tests/VeltranoBaseFramework/data/astro/AstroReferenceTable.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace vbase;

constexpr double kHour = 3600.0;

// Moments of the moon in January 2000 (UTC).
const pf::Date kNewMoon(947182440.0);       // 6th, 18:14
const pf::Date kFirstQuarter(947856840.0);  // 14th, 13:34
const pf::Date kFullMoon(948429840.0);      // 21st, 04:44
const pf::Date kLastQuarter(949046220.0);   // 28th, 07:57

// tests/fixtures/astro/moon_reference.csv was computed once by tools/astro-reference/make_reference.py
// (Meeus ch. 47 main terms, phase angle after ch. 48). The low-precision method must stay within
// 0.02 of its illuminated fraction.
TEST(MoonCalculationsTest, IlluminatedFractionAgreesWithAnIndependentEphemeris) {
    const auto rows = astrotest::readReferenceTable("moon_reference.csv");
    ASSERT_GE(rows.size(), 20u);
    for (const auto& row : rows) {
        const pf::Date date(astrotest::number(row, "unix"));
        const FullCoordinates moon = AstroCalculations::moonPositionWithDate(
            date, {astrotest::number(row, "latitude"), astrotest::number(row, "longitude"), 0.0}).value();
        EXPECT_NEAR(moon.phase, astrotest::number(row, "fraction"), 0.02) << row.at("utc");
        // The signed percentage follows the same elongation.
        const double percent = MoonCalculations::currentMoonForDate(date);
        EXPECT_NEAR((1.0 - std::cos(percent * 1.8 * std::numbers::pi / 180.0)) / 2.0, moon.phase, 1e-4) << row.at("utc");
    }
}

TEST(MoonCalculationsTest, PhasePercentThroughALunation) {
    struct Case {
        const char* what;
        pf::Date date;
        double low, high;
    };
    const Case cases[] = {
        {"half a day before new moon", kNewMoon.dateByAddingTimeInterval(-12 * kHour), -5.0, 0.0},
        {"half a day after new moon", kNewMoon.dateByAddingTimeInterval(12 * kHour), 0.0, 5.0},
        {"first quarter", kFirstQuarter, 47.0, 53.0},
        {"a day before full moon", kFullMoon.dateByAddingTimeInterval(-24 * kHour), 90.0, 99.0},
        {"a day after full moon", kFullMoon.dateByAddingTimeInterval(24 * kHour), -99.0, -90.0},
        {"last quarter", kLastQuarter, -53.0, -47.0},
    };
    for (const Case& c : cases) {
        const double percent = MoonCalculations::currentMoonForDate(c.date);
        EXPECT_GT(percent, c.low) << c.what;
        EXPECT_LT(percent, c.high) << c.what;
    }
    // At the full moon itself the value sits at the turn from 100 to -100.
    EXPECT_GT(std::fabs(MoonCalculations::currentMoonForDate(kFullMoon)), 98.0);
}

TEST(MoonCalculationsTest, MeanPhaseFunctionsAgreeWithTheWorkedExample) {
    // The new moon of 1977 February: k = -283, T = -0.22881.
    const double k = -283.0;
    const double T = -0.22881;
    EXPECT_NEAR(varJDE(k, T), 2443192.94101, 1e-5);
    EXPECT_NEAR(varM(k, T), -8234.2625, 1e-4);
    EXPECT_NEAR(varM1(k, T), -108984.6278, 1e-4);
    EXPECT_NEAR(varF(k, T), -110399.0416, 1e-4);
    EXPECT_NEAR(varO(k, T), 567.3176, 1e-4);
    EXPECT_NEAR(varE(T), 1.0005753, 1e-7);
    const double corrected = correction(varJDE(k, T), T, k);
    EXPECT_NE(corrected, varJDE(k, T));
    EXPECT_LE(std::fabs(corrected - varJDE(k, T)), 0.00134);  // the sum of the fourteen amplitudes
    EXPECT_NEAR(cs(60.0), 0.5, 1e-12);
    EXPECT_NEAR(sn(30.0), 0.5, 1e-12);
}

TEST(MoonCalculationsTest, LunationNumberFindsTheMeanNewMoon) {
    testsupport::TestEnvironment env;
    // The eclipse of 2024 April 8, 18:21 UTC, read in the default zone of Berlin.
    const pf::Date eclipse(1712600460.0);
    const double k = MoonCalculations::var_k(eclipse, 0.0);
    EXPECT_NEAR(k, 300.0, 0.5);
    const double jde = varJDE(std::round(k), std::round(k) / 1236.85);
    EXPECT_NEAR(jde, AstroCalculations::fastJulian(eclipse), 0.75);
    // An offset of 24 hours counts as a day.
    EXPECT_NEAR(MoonCalculations::var_k(eclipse, 24.0) - k, 12.3685 / 365.0, 1e-9);
    EXPECT_EQ(MoonCalculations::gen_julian(eclipse), AstroCalculations::fastJulian(eclipse));
}

}  // namespace
