#include "VeltranoBaseFramework/data/astro/AstroCalculations.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/foundation/Calendar.h"
#include "tests/VeltranoBaseFramework/data/astro/AstroReferenceTable.h"
#include "tests/support/TestDates.h"

namespace {

using namespace vbase;

constexpr double kPi = std::numbers::pi;
constexpr double kRad = kPi / 180.0;

using testsupport::utc;

// Angle between two directions on the sky, degrees.
double separation(double alt1, double az1, double alt2, double az2) {
    const double c = std::sin(alt1 * kRad) * std::sin(alt2 * kRad) +
                     std::cos(alt1 * kRad) * std::cos(alt2 * kRad) * std::cos((az1 - az2) * kRad);
    return std::acos(std::fmin(1.0, c)) / kRad;
}

TEST(AstroPlainFunctionsTest, TruncationFractionAndModulo) {
    EXPECT_EQ(Int(-2.5), -2.0);
    EXPECT_EQ(Int(2.9), 2.0);
    EXPECT_EQ(Frac(-2.25), 0.75);
    EXPECT_EQ(Frac(3.5), 0.5);
    EXPECT_EQ(Mod(-1.0, 24.0), 23.0);
    EXPECT_EQ(Mod(25.0, 24.0), 1.0);
    EXPECT_DOUBLE_EQ(Mod2Pi(-kPi / 2), 3 * kPi / 2);
    EXPECT_DOUBLE_EQ(Mod2Pi(5 * kPi), kPi);
    EXPECT_EQ(sqr(-3.0), 9.0);
}

TEST(AstroPlainFunctionsTest, RoundingTakesHalvesAwayFromZero) {
    EXPECT_DOUBLE_EQ(round10(-0.25), -0.3);
    EXPECT_DOUBLE_EQ(round10(0.25), 0.3);
    EXPECT_DOUBLE_EQ(round100(0.125), 0.13);
    EXPECT_DOUBLE_EQ(round1000(-0.0625), -0.063);
    EXPECT_DOUBLE_EQ(round10000(1.23456789), 1.2346);
    EXPECT_DOUBLE_EQ(round100000(1.23456789), 1.23457);
}

TEST(AstroJulianDayTest, FromSecondsAndFromCalendarFieldsAgree) {
    EXPECT_DOUBLE_EQ(AstroCalculations::fastJulian(utc(2000, 1, 1, 12)), 2451545.0);
    const pf::Date dates[] = {
        utc(1950, 1, 1),           utc(1970, 1, 1),          utc(1999, 12, 31, 23, 59, 59), utc(2000, 1, 1, 12),
        utc(2000, 2, 29, 6, 30, 15), utc(2024, 7, 15, 18),    utc(2037, 3, 1, 11, 59, 59),   utc(2050, 12, 31, 12),
    };
    const AstroCalculations astro;
    for (pf::Date date : dates) {
        EXPECT_NEAR(AstroCalculations::julianTimeWithDate(date), AstroCalculations::fastJulian(date), 1e-8)
            << date.timeIntervalSince1970();
        EXPECT_EQ(astro.julianDayWithDate(date), AstroCalculations::julianTimeWithDate(date));
    }
}

TEST(AstroSiderealTimeTest, AgreesWithWorkedExamples) {
    // 1987 April 10 at 0h and 19:21 UT: 13h10m46.3668s and 8h34m57.0896s.
    EXPECT_NEAR(GMST(2446895.5), 13.0 + 10.0 / 60 + 46.3668 / 3600, 1e-5);
    EXPECT_NEAR(GMST(2446896.30625), 8.0 + 34.0 / 60 + 57.0896 / 3600, 1e-5);
    EXPECT_DOUBLE_EQ(GMST2LMST(23.0, 30.0 * kRad), 1.0);
    EXPECT_DOUBLE_EQ(GMST2LMST(1.0, -30.0 * kRad), 23.0);
}

TEST(AstroCoordinatesTest, EclipticToEquatorial) {
    // Pollux at the obliquity of J2000.
    FullCoordinates star;
    star.lon = 113.215630 * kRad;
    star.lat = 6.684170 * kRad;
    ecl2Equ(star, 2451545.0);
    EXPECT_NEAR(star.ra / kRad, 116.328942, 1e-4);
    EXPECT_NEAR(star.dec / kRad, 28.026183, 1e-4);
}

TEST(AstroCoordinatesTest, EquatorialToHorizontal) {
    struct Case {
        const char* what;
        double dec, hourAngle, lat;
        double alt, az;
    };
    const Case cases[] = {
        {"celestial pole", 90.0, 37.0, 52.0, 52.0, 0.0},
        {"on the meridian, south", 0.0, 0.0, 52.0, 38.0, 180.0},
        {"rising in the east", 0.0, -90.0, 52.0, 0.0, 90.0},
        {"setting in the west", 0.0, 90.0, -33.0, 0.0, 270.0},
        {"overhead", -33.0, 0.0, -33.0, 90.0, -1.0},
    };
    for (const Case& c : cases) {
        FullCoordinates body;
        body.dec = c.dec * kRad;
        body.ra = 1.0;
        equ2Altaz(body, c.lat * kRad, 1.0 + c.hourAngle * kRad);
        EXPECT_NEAR(body.alt / kRad, c.alt, 1e-9) << c.what;
        if (c.az >= 0.0) {
            EXPECT_NEAR(std::remainder(body.az / kRad - c.az, 360.0), 0.0, 1e-9) << c.what;
        }
    }
}

TEST(AstroCoordinatesTest, ObserverOnTheEllipsoid) {
    const FullCoordinates equator = observer2EquCart(0.0, 0.0, 0.0, 0.0);
    EXPECT_NEAR(equator.radius, 6378.137, 1e-6);
    EXPECT_NEAR(equator.x, 6378.137, 1e-6);
    const FullCoordinates pole = observer2EquCart(0.0, 90.0 * kRad, 0.0, 0.0);
    EXPECT_NEAR(pole.radius, 6356.752, 1e-3);
    EXPECT_NEAR(pole.z, 6356.752, 1e-3);
    // Six hours of sidereal time turn the observer a quarter round; the record keeps the
    // geodetic latitude while the position follows the geocentric one (44.81° at 45°).
    const FullCoordinates mid = observer2EquCart(0.0, 45.0 * kRad, 0.0, 6.0);
    EXPECT_NEAR(mid.x, 0.0, 1e-6);
    EXPECT_DOUBLE_EQ(mid.lat, 45.0 * kRad);
    EXPECT_NEAR(std::atan2(mid.z, mid.y) / kRad, 44.8076, 1e-3);
    const FullCoordinates raised = observer2EquCart(0.0, 0.0, 2.0, 0.0);
    EXPECT_NEAR(raised.radius, 6380.137, 1e-6);
}

TEST(AstroCoordinatesTest, TopocentricCorrection) {
    FullCoordinates moon;
    moon.distance = 384400.0;
    moon.dec = 20.0 * kRad;
    moon.ra = 2.0;
    // An observer at the earth's centre sees the geocentric values.
    FullCoordinates centre;
    geoEqu2TopoEqu(moon, centre, 1.0);
    EXPECT_NEAR(moon.distanceTopocentric, 384400.0, 1e-6);
    EXPECT_NEAR(moon.decTopocentric, moon.dec, 1e-12);
    EXPECT_NEAR(moon.raTopocentric, moon.ra, 1e-12);
    // With the moon overhead it is nearer by the observer's radius and keeps its direction.
    FullCoordinates observer;
    observer.radius = 6378.0;
    observer.lat = 20.0 * kRad;
    geoEqu2TopoEqu(moon, observer, 2.0);
    EXPECT_NEAR(moon.distanceTopocentric, 384400.0 - 6378.0, 1e-6);
    EXPECT_NEAR(moon.decTopocentric, 20.0 * kRad, 1e-12);
}

TEST(AstroRefractionTest, ClosedFormAboveFifteenDegreesIterationBelow) {
    EXPECT_EQ(refraction(90.0 * kRad), 0.0);
    EXPECT_EQ(refraction(-2.5 * kRad), 0.0);
    EXPECT_DOUBLE_EQ(refraction(30.0 * kRad), 4.5878 / (283.0 * std::tan(30.0 * kRad)));
    // At exactly 15° the iteration settles on h = 15.06068° with Bennett's R(h) = 0.06068°; the
    // closed form would give 0.06050°.
    EXPECT_NEAR(refraction(15.0 * kRad), 0.06068, 1e-5);
    EXPECT_GT(std::fabs(refraction(15.0 * kRad) - 4.5878 / (283.0 * std::tan(15.0 * kRad))), 1e-4);
    // A body whose true centre is on the horizon shows about 29′ above it.
    EXPECT_NEAR(refraction(0.0), 0.48, 0.02);
    EXPECT_GT(refraction(-1.0 * kRad), refraction(0.0));
}

TEST(AstroSunTest, SunPositionAtEquinoxSolsticeAndAphelion) {
    const FullCoordinates equinox = sunPosition(AstroCalculations::fastJulian(utc(2000, 3, 20, 7, 35)), 0.0, 0.0);
    EXPECT_NEAR(std::remainder(equinox.lon, 2 * kPi) / kRad, 0.0, 0.02);
    EXPECT_NEAR(equinox.dec / kRad, 0.0, 0.02);
    EXPECT_EQ(equinox.alt, 0.0);  // no place given

    const FullCoordinates solstice = sunPosition(AstroCalculations::fastJulian(utc(2000, 6, 21, 1, 48)), 0.0, 0.0);
    EXPECT_NEAR(solstice.lon / kRad, 90.0, 0.02);
    EXPECT_NEAR(solstice.dec / kRad, 23.44, 0.02);

    const FullCoordinates aphelion = sunPosition(AstroCalculations::fastJulian(utc(2000, 7, 4)), 0.0, 0.0);
    EXPECT_NEAR(aphelion.distance, 152.1e6, 0.05e6);
    EXPECT_NEAR(aphelion.diameter / kRad * 60.0, 31.46, 0.05);
}

TEST(AstroSunTest, HorizontalCoordinatesOnlyForAPlace) {
    // Local noon at Greenwich near the June solstice: due south, 90 − 51.48 + 23.44 high.
    const double jd = AstroCalculations::fastJulian(utc(2000, 6, 21, 12, 2));
    const double lmst = GMST2LMST(GMST(jd), 0.0) * 15.0 * kRad;
    const FullCoordinates sun = sunPosition(jd, 51.48 * kRad, lmst);
    EXPECT_NEAR(sun.alt / kRad, 61.96, 0.1);
    EXPECT_NEAR(sun.az / kRad, 180.0, 1.0);
}

TEST(AstroMoonTest, LowPrecisionMoonNearAWorkedExample) {
    // 1992 April 12, 0h: longitude 133.167°, latitude −3.229°, 368 410 km (ch. 47's full series).
    // The method's distance is the bare ellipse, without evection and variation, so thousands
    // of km off at times.
    const double jd = 2448724.5;
    const FullCoordinates sun = sunPosition(jd, 0.0, 0.0);
    const FullCoordinates moon = moonPosition(sun, FullCoordinates{}, jd, 0.0);
    EXPECT_NEAR(moon.lon / kRad, 133.167, 0.3);
    EXPECT_NEAR(moon.lat / kRad, -3.229, 0.1);
    EXPECT_NEAR(moon.distance, 368410.0, 0.02 * 368410.0);
    EXPECT_NEAR(moon.phase, 0.6786, 0.01);
    EXPECT_EQ(moon.raGeocentric, 0.0);  // no topocentric step without sidereal time
}

// tests/fixtures/astro/moon_reference.csv was computed once by tools/astro-reference/make_reference.py
// from the main terms of Meeus ch. 47, the parallax of ch. 40 and Saemundsson's refraction; the
// rows of eclipses put the moon where the sun is.
TEST(AstroMoonTest, ApparentPlaceAgreesWithAnIndependentEphemeris) {
    const auto rows = astrotest::readReferenceTable("moon_reference.csv");
    ASSERT_GE(rows.size(), 20u);
    for (const auto& row : rows) {
        const pf::Date date(astrotest::number(row, "unix"));
        const FullCoordinates moon = AstroCalculations::moonPositionWithDate(
            date, {astrotest::number(row, "latitude"), astrotest::number(row, "longitude"), 0.0}).value();
        EXPECT_LT(separation(moon.alt, moon.az, astrotest::number(row, "altitude"), astrotest::number(row, "azimuth")), 0.5)
            << row.at("utc") << " alt " << moon.alt << " az " << moon.az;
        EXPECT_DOUBLE_EQ(moon.alt, round10(moon.alt));
        EXPECT_DOUBLE_EQ(moon.az, round100(moon.az));
        EXPECT_DOUBLE_EQ(moon.moonAge, round1000(moon.moonAge));
        EXPECT_NEAR(moon.raGeocentric, moon.raTopocentric, 0.03) << "parallax stays below a degree";
        EXPECT_EQ(moon.ra, moon.raTopocentric);
    }
}

TEST(AstroMoonTest, NoMoonPositionForCoordinatesThatAreNoFiniteNumbers) {
    const pf::Date date(948429840.0);
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const std::array<double, 3> place : {std::array<double, 3>{nan, 13.4, 0.0}, {52.5, nan, 0.0},
                                              {kInfinity, 13.4, 0.0}, {52.5, -kInfinity, 0.0}}) {
        EXPECT_FALSE(AstroCalculations::moonPositionWithDate(date, place)) << place[0] << ", " << place[1];
    }
    // The third value is not used, so it may be anything.
    EXPECT_TRUE(AstroCalculations::moonPositionWithDate(date, {52.5, 13.4, nan}));
}

}  // namespace
