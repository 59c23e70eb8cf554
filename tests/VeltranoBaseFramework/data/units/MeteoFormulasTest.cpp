/*
 * Checks weather formulas against worked numbers, from vapour pressure, humidity and felt
 * temperature to pressure reduction, sunshine, distance and interpolation. Tables of cases drive
 * the checks, with the inputs or a label printed on failure. The sunshine tests build on one
 * another: first the bare interval arithmetic with invented sunrise and sunset times, then
 * possible sunshine at real coordinates, then the limit of 24 hours and the share that clouds take
 * away. Googletest constructs the fixture anew for each test, so no test sees another's fixture
 * object.
 */
#include "VeltranoBaseFramework/data/units/MeteoFormulas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "VeltranoBaseFramework/data/records/WeatherRules.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Exception.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestDates.h"

namespace {

using vbase::MeteoFormulas;
using vbase::MeteoMapping;
using vbase::OVTimeRange;

// Means "no value" on both sides: a formula given it, or given an input outside its range, is
// expected to answer with it.
constexpr double kMissing = -9999;
// The sunshine functions answer in seconds; dividing by this keeps the expected values readable as
// hours.
constexpr double kHour = 3600;

using testsupport::utc;

// Sets coordinates and zone and leaves the rest as the default constructor made it. The zone must
// not be null, because a std::string cannot be built from a null pointer.
vbase::LocationResult place(double latitude, double longitude, const char* zone) {
    vbase::LocationResult location;
    location.setLatitude(latitude);
    location.setLongitude(longitude);
    location.setTimezone(std::string(zone));
    return location;
}

class MeteoFormulasTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment env_;
};

TEST_F(MeteoFormulasTest, SaturationVapourPressure) {
    struct Case {
        double temperature;
        bool ice;
        double hPa;
    };
    // The cases sit on both sides of each limit. Over water the range is -45 to 100 °C, over ice
    // -65 to 0.01 °C, and a tenth or a hundredth of a degree beyond gives the missing value. Above
    // 60 °C the exponent of ten is 7.48 · T / (237 + T), which at 100 °C is the 748 / 337 written
    // below.
    const Case cases[] = {
        {0, false, 6.11},
        {20, false, 23.318327380591626},
        {60, false, 199.86745179322594},  // still the exponential form
        {60.5, false, 202.85422960910964},  // the power-of-ten form
        {100, false, 6.11 * std::pow(10.0, 748.0 / 337.0)},
        {-45, false, 0.11167156689644389},
        {-45.1, false, kMissing},
        {100.1, false, kMissing},
        {-10, true, 2.5978876875801733},
        {-65, true, 0.005398309596222102},
        {0.01, true, 6.115035657949388},
        {0.02, true, kMissing},
        {-65.1, true, kMissing},
        {kMissing, false, kMissing},
        {kMissing, true, kMissing},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(MeteoMapping::e_vap(c.temperature, c.ice), c.hPa, 1e-9) << c.temperature << (c.ice ? " ice" : "");
}

TEST_F(MeteoFormulasTest, RelativeHumidity) {
    struct Case {
        double temperature, dewPoint;
        int percent;
    };
    // The result is the vapour pressure at the dew point over that at the air temperature, as a
    // whole percentage capped at 100. A dew point of -50 °C lies below the -45 °C limit over
    // water, so ice is used for both temperatures; the air at 5 °C is then above the ice limit of
    // 0.01 °C, and the answer is missing rather than a mix of the two forms.
    const Case cases[] = {
        {20, 10, 52},   {25, 20, 73},  {10, 10, 100}, {10, 12, 100},  // a dew point above the air: 100
        {-30, -50, 10},                                               // both over ice
        {5, -50, vbase::kMissingValue},  // over ice the air's 5 °C has no pressure
        {kMissing, 10, vbase::kMissingValue}, {20, kMissing, vbase::kMissingValue},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeteoMapping::relHumForTemperature(c.temperature, c.dewPoint), c.percent)
            << c.temperature << "/" << c.dewPoint;
}

TEST_F(MeteoFormulasTest, WindChill) {
    struct Case {
        double temperature, knots;
        double chill;
    };
    // Chill applies up to 10 °C and only above 4 knots; otherwise the air temperature comes back
    // unchanged. Hence 10.5 °C stays 10.5 even at 30 knots, and 5 °C stays 5 at 4 knots but drops
    // to 3.24 at 4.1, a jump and not a smooth start.
    const Case cases[] = {
        {-10, 20, -20.42698267731624}, {10, 10, 7.52234228346996}, {10.5, 30, 10.5}, {5, 4, 5}, {5, 4.1, 3.243218445822055},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(MeteoMapping::windchill(c.temperature, c.knots), c.chill, 1e-9) << c.temperature << " " << c.knots;
}

TEST_F(MeteoFormulasTest, FeltTemperature) {
    struct Case {
        const char* what;
        double temperature, knots, dewPoint;
        double felt;
    };
    // In the calm case the wind chill is 5 and the humidex is 5 + 5/9 · (6.11 - 10) = 2.84, with
    // 6.11 hPa being the vapour pressure at a dew point of 0 °C. The expected 4.64 is five sixths
    // of the first plus one sixth of the second. One missing input of the three is enough to make
    // the result missing.
    const Case cases[] = {
        {"below freezing: the wind chill", -5, 20, -10, MeteoMapping::windchill(-5, 20)},
        {"from 31 °C: the humidex", 31, 5, 20, 38.39907076699535},
        {"between: a blend", 20, 10, 15, 22.596722941512965},
        {"calm at 5 °C: the chill part is the air", 5, 4, 0, 4.639814814814815},
        {"missing wind", 20, kMissing, 15, kMissing},
        {"missing temperature", kMissing, 10, 15, kMissing},
        {"missing dew point", 20, 10, kMissing, kMissing},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(MeteoMapping::comfortTempWithTemperature(c.temperature, c.knots, c.dewPoint), c.felt, 1e-9)
            << c.what;
}

TEST_F(MeteoFormulasTest, PressureReductionAndBack) {
    // The second argument carries the humidity, as a dew point here and as a vapour pressure in
    // hPa in the next call. Drier air is denser and adds more on the way down, so 8.0 hPa gives a
    // slightly higher result than a dew point of 5 °C.
    EXPECT_NEAR(MeteoMapping::qffForElevationTd(500, 5, 10, 950), 1008.8110789256484, 1e-9);
    EXPECT_NEAR(MeteoMapping::qffForElevationVaporPressure(500, 8.0, 10, 950), 1008.8292640932076, 1e-9);
    EXPECT_NEAR(MeteoMapping::qfeForElevationTd(500, 5, 10, 1013.25), 954.1801434468038, 1e-9);
    // At sea level both pressures are one.
    EXPECT_DOUBLE_EQ(MeteoMapping::qffForElevationTd(0, 5, 10, 1000), 1000);
    // Each way undoes the other.
    const double qff = MeteoMapping::qffForElevationVaporPressure(1200, 6.5, -3, 880);
    // The first result is fed back with the same elevation, humidity and temperature, since the
    // two directions cancel only when all three agree.
    EXPECT_NEAR(MeteoMapping::qfeForElevationVaporPressure(1200, 6.5, -3, qff), 880, 1e-9);
}

TEST_F(MeteoFormulasTest, SunshineWithinAnIntervalOfEqualDays) {
    // Every day here: sunrise 06:00, sunset 18:00 UTC.
    const auto day = [](int d) { return MeteoFormulas::SunDay{utc(2026, 3, d, 6), utc(2026, 3, d, 18)}; };
    struct Case {
        const char* what;
        pf::Date start, end;
        double hours;
    };
    // Noon to noon adds 6 hours of the first afternoon to 6 of the next morning. Evening to
    // evening and night to night each hold one full day of sun, once from the end's day and once
    // from the start's. In the whole-day case both ends share a date, and its 12 hours must be
    // counted once, not twice.
    const Case cases[] = {
        {"noon to noon", utc(2026, 3, 10, 12), utc(2026, 3, 11, 12), 12},
        {"evening to evening", utc(2026, 3, 10, 20), utc(2026, 3, 11, 19), 12},
        {"night to night", utc(2026, 3, 10, 3), utc(2026, 3, 11, 2), 12},
        {"one night", utc(2026, 3, 10, 22), utc(2026, 3, 11, 4), 0},
        {"one morning hour", utc(2026, 3, 10, 5), utc(2026, 3, 10, 7), 1},
        {"the afternoon", utc(2026, 3, 10, 12), utc(2026, 3, 10, 20), 6},
        {"before sunrise", utc(2026, 3, 10, 1), utc(2026, 3, 10, 3), 0},
        {"a whole day", utc(2026, 3, 10, 0), utc(2026, 3, 10, 23, 59), 12},
    };
    for (const Case& c : cases) {
        const pf::Calendar::Components fields = pf::Calendar(pf::TimeZone::utc()).components(c.start);
        const pf::Calendar::Components endFields = pf::Calendar(pf::TimeZone::utc()).components(c.end);
        // The function takes the sun times of the start's day and of the end's day. An interval
        // within one date therefore passes the same day twice.
        const double seconds = MeteoFormulas::sunshineWithin(c.start, c.end, day(*fields.day), day(*endFields.day));
        EXPECT_DOUBLE_EQ(seconds / kHour, c.hours) << c.what;
    }
}

TEST_F(MeteoFormulasTest, SunshineOfADayWhoseSunsetComesBeforeItsSunrise) {
    // Far west of its zone's meridian: the day's sunset at 02:00 belongs to the sun of the day before.
    const MeteoFormulas::SunDay day{utc(2026, 3, 10, 14), utc(2026, 3, 10, 2)};
    // From midnight the sun is still up until 02:00 and does not rise again before 14:00, so 2 of
    // the 4 hours count. Taking sunset minus sunrise as the length of the day would give a
    // negative number here.
    EXPECT_DOUBLE_EQ(MeteoFormulas::sunshineWithin(utc(2026, 3, 10, 0), utc(2026, 3, 10, 4), day, day) / kHour, 2);
}

TEST_F(MeteoFormulasTest, PossibleSunshineAtAPlace) {
    // Longitude 0 with UTC keeps clock time close to solar time, so sunrise and sunset fall on the
    // same UTC date in the usual order.
    const vbase::LocationResult quito = place(0, 0, "UTC");
    // At the equator near the equinox about half of a day is sunny.
    const double day = MeteoMapping::astronomicSuntimeForRange(
        OVTimeRange(utc(2026, 3, 20, 12), utc(2026, 3, 21, 12)), quito);
    EXPECT_NEAR(day / kHour, 12.1, 0.2);
    // Worked from the place's sunrise and sunset.
    vbase::SunCalculations sun;
    // value() throws when there is no sunrise to give, which ends the test at this point instead
    // of comparing against an empty time.
    const pf::Date sunrise = sun.sunTimesforDate(utc(2026, 3, 20), 0, 0, 0, pf::TimeZone::utc()).value();
    const double morning = MeteoMapping::astronomicSuntimeForRange(OVTimeRange(utc(2026, 3, 20), utc(2026, 3, 20, 9)), quito);
    // Sunrise lies inside the range and sunset after it, so what counts is the time from sunrise
    // to 09:00. The exact comparison holds only if both sides come from the same sunrise.
    EXPECT_DOUBLE_EQ(morning, utc(2026, 3, 20, 9).timeIntervalSinceDate(sunrise));

    struct Polar {
        const char* what;
        pf::Date start;
        double hours;
    };
    const vbase::LocationResult svalbard = place(78.2, 15.6, "Arctic/Longyearbyen");
    // Without a sunrise or sunset on these dates, the answer must still tell a sun that stays up
    // from one that stays down: 6 hours against 0 for ranges of the same length.
    const Polar polar[] = {{"polar day: all of it", utc(2026, 6, 21, 6), 6},
                           {"polar night: none", utc(2026, 12, 21, 6), 0}};
    for (const Polar& p : polar) {
        const OVTimeRange range(p.start, p.start.dateByAddingTimeInterval(6 * kHour));
        EXPECT_DOUBLE_EQ(MeteoMapping::astronomicSuntimeForRange(range, svalbard) / kHour, p.hours) << p.what;
    }
}

TEST_F(MeteoFormulasTest, APlaceWithoutFiniteCoordinatesHasNoSunshineAndNoDaylight) {
    const vbase::LocationResult corrupt = place(std::nan(""), 13.405, "Europe/Berlin");
    const pf::Date noon = utc(2026, 3, 20, 12);
    EXPECT_EQ(MeteoMapping::astronomicSuntimeForRange(OVTimeRange(utc(2026, 3, 20, 6), utc(2026, 3, 20, 18)), corrupt),
              0.0);
    EXPECT_FALSE(MeteoFormulas::isDaylight(noon, corrupt));
    // The same instant at valid coordinates is daylight, so the false above comes from the NaN
    // latitude and not from the hour.
    EXPECT_TRUE(MeteoFormulas::isDaylight(noon, place(52.52, 13.405, "Europe/Berlin")));
}

TEST_F(MeteoFormulasTest, AnIntervalBeyondOneDayIsRefused) {
    const vbase::LocationResult berlin = place(52.52, 13.405, "Europe/Berlin");
    // The limit is inclusive: exactly 24 hours pass, and one second more is refused.
    const OVTimeRange exactlyOneDay(utc(2026, 3, 10), utc(2026, 3, 11));
    EXPECT_NO_THROW(MeteoMapping::astronomicSuntimeForRange(exactlyOneDay, berlin));

    const OVTimeRange tooLong(utc(2026, 3, 10), utc(2026, 3, 11, 0, 0, 1));
    // Caught by hand because the name, the reason and the user info are all checked. FAIL returns
    // from the test, so a call that does not throw cannot pass unnoticed.
    try {
        MeteoMapping::sunTimeForRange(tooLong, 4, berlin);
        FAIL() << "no exception";
    } catch (const pf::Exception& e) {
        EXPECT_EQ(e.name(), "IntervalTooLongException");
        EXPECT_EQ(e.reason(), "intervals may only cover up to 24h");
        // ASSERT stops the test here if the key is absent, before at() looks it up.
        ASSERT_TRUE(e.userInfo().contains("range"));
        EXPECT_EQ(e.userInfo().at("range"), pf::Value(tooLong.asDict()));
    }
}

TEST_F(MeteoFormulasTest, CloudsTakeTheirShareOfTheSunshine) {
    const vbase::LocationResult svalbard = place(78.2, 15.6, "Arctic/Longyearbyen");
    // Under the midnight sun all six hours are possible sunshine, so the results show the effect
    // of the clouds alone.
    const OVTimeRange sixHours(utc(2026, 6, 21, 6), utc(2026, 6, 21, 12));
    struct Case {
        double octas;
        double hours;
    };
    // From 2 to 6 octas the clear share is (8 - octas) / 8, so 2 octas leave 6 · 6/8 = 4.5 hours.
    // One octa still counts as a clear sky and seven already as an overcast one.
    const Case cases[] = {{0, 6}, {1, 6}, {2, 4.5}, {4, 3}, {6, 1.5}, {7, 0}, {8, 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(MeteoMapping::sunTimeForRange(sixHours, c.octas, svalbard) / kHour, c.hours) << c.octas;
}

TEST_F(MeteoFormulasTest, Distance) {
    struct Case {
        vbase::LocationCoordinate2D from, to;
        double km;
    };
    // A quarter of the equator is 6371 km · π / 2 = 10007.543 km, which fixes the earth's radius.
    // A cosine above 1 has no arc cosine, and the resulting NaN would fail the comparison, so the
    // last case needs the cosine limited to 1.
    const Case cases[] = {
        {{52.52, 13.405}, {48.137, 11.575}, 504.33789943823325},  // Berlin to Munich
        {{0, 0}, {0, 90}, 10007.543398010286},                    // a quarter of the equator
        // The law of cosines is coarse over no distance: within a metre, and never NaN.
        {{52.52, 13.405}, {52.52, 13.405}, 0},
        {{0.08, 10}, {0.08, 10}, 0},  // here the cosine comes out just above 1
    };
    for (const Case& c : cases) {
        // The tolerance is in kilometres, so 1e-3 is one metre. Both directions are checked
        // because the distance must not depend on the order of the points.
        EXPECT_NEAR(MeteoMapping::distanceFromPoint(c.from, c.to), c.km, 1e-3);
        EXPECT_NEAR(MeteoMapping::distanceFromPoint(c.to, c.from), c.km, 1e-3);
    }
    // Anything that answers a coordinate will do.
    const vbase::LocationResult berlin = place(52.52, 13.405, "Europe/Berlin");
    const vbase::LocationResult munich = place(48.137, 11.575, "Europe/Berlin");
    EXPECT_NEAR(MeteoMapping::distanceFromPoint(berlin, munich), 504.33789943823325, 1e-6);
}

TEST_F(MeteoFormulasTest, LinearInterpolation) {
    const std::array<pf::Date, 2> times = {utc(2026, 3, 10, 12), utc(2026, 3, 10, 15)};
    const std::array<vbase::Number, 2> values = {vbase::Number(10), vbase::Number(16.0)};
    struct Case {
        pf::Date at;
        double value;
    };
    // The value climbs by 6 in 3 hours, 2 an hour, so 13:00 gives 12. At 18:00, three hours after
    // the second point, the line is carried on to 22 and not held at 16.
    const Case cases[] = {
        {utc(2026, 3, 10, 12), 10}, {utc(2026, 3, 10, 13), 12}, {utc(2026, 3, 10, 15), 16}, {utc(2026, 3, 10, 18), 22}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(MeteoMapping::linearInterpolationForDate(c.at, values, times), c.value);
}

}  // namespace
