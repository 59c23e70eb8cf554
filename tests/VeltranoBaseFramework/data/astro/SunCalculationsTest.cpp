/*
 * Checks the sun calculator's sunrise, sunset, twilight and daylight answers against reference
 * rows, polar days, clock changes and unusable coordinates. A test builds an instant with
 * localTime, passes it with longitude, latitude, event and zone to a SunCalculations object, and
 * reads the outcome as a date, an empty optional or a thrown NullPhenomenon. The variant that
 * takes a location reports a polar day through an error object instead of throwing. Because a
 * calculator keeps events between calls, one test runs a long-lived calculator beside new ones and
 * demands equal answers.
 */
#include "VeltranoBaseFramework/data/astro/SunCalculations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/astro/NullPhenomenon.h"
#include "platform/foundation/Calendar.h"
#include "tests/VeltranoBaseFramework/data/astro/AstroReferenceTable.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestDates.h"

namespace {

using vbase::NullPhenomenon;
using vbase::SunCalculations;

constexpr int kSunrise = SunCalculations::kSunrise;
constexpr int kSunset = SunCalculations::kSunset;

// The lookup result is dereferenced unchecked, so the name must be one that resolves. Tests of
// unknown zone names hand the name to a LocationResult instead.
pf::TimeZone zone(const char* name) { return *pf::TimeZone::named(name); }

// The default of noon keeps the instant well inside the wanted local day and clear of clock
// changes, which in these zones happen at night.
pf::Date localTime(const pf::TimeZone& zone, int year, int month, int day, int hour = 12, int minute = 0) {
    return testsupport::dateIn(zone, year, month, day, hour, minute);
}

// Reads the instant as a wall clock in the given zone, so the same date can give a different day
// or hour for another zone.
pf::Calendar::Components fieldsOf(pf::Date date, const pf::TimeZone& zone) {
    pf::Calendar calendar(zone);
    return calendar.components(date);
}

// The reason of the NullPhenomenon the call throws; "" when it throws none.
template <class Call>
std::string nullPhenomenonReason(Call call) {
    // Only NullPhenomenon is caught here. Another exception type leaves the helper and fails the
    // calling test, so it cannot be mistaken for a polar day.
    try {
        call();
    } catch (const NullPhenomenon& none) {
        // Every caught exception also has its name and its empty user info checked, so each test
        // that uses this helper covers the whole exception and not just the reason.
        EXPECT_EQ(none.name(), "NullPhenomenon");
        EXPECT_TRUE(none.userInfo().empty());
        return none.reason();
    }
    return "";
}

// GoogleTest builds a new fixture for each test, so sun_ starts without events kept from another
// test. env_ is declared first and is therefore set up before the calculator and torn down after
// it.
class SunCalculationsTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment env_;
    SunCalculations sun_;
};

// tests/fixtures/astro/sun_reference.csv was computed once by tools/astro-reference/make_reference.py:
// the apparent sun after Meeus ch. 25 with nutation, aberration and Delta T, and the instants at
// which its centre crosses -0.8333° altitude found by bisection within the local day. Our
// almanac method is far simpler; it must stay within 3 minutes up to ±40° latitude and within 6
// up to ±60°.
TEST_F(SunCalculationsTest, OfficialTimesAgreeWithAnIndependentEphemeris) {
    const auto rows = astrotest::readReferenceTable("sun_reference.csv");
    // A table that cannot be opened comes back with no rows, and the loop below would then pass
    // without checking anything.
    ASSERT_GE(rows.size(), 20u);
    for (const auto& row : rows) {
        const double latitude = astrotest::number(row, "latitude");
        const double longitude = astrotest::number(row, "longitude");
        // The table gives the offset in minutes and the zone wants seconds: 330 becomes 19800. A
        // fixed offset has no clock changes, so the row's local day is exactly the one the
        // reference was searched in.
        const pf::TimeZone clock = pf::TimeZone::forSecondsFromGMT(static_cast<int>(astrotest::number(row, "offset_minutes")) * 60);
        int year = 0, month = 0, day = 0;
        ASSERT_EQ(std::sscanf(row.at("local_date").c_str(), "%d-%d-%d", &year, &month, &day), 3);
        const pf::Date noon = localTime(clock, year, month, day);
        // In seconds. A row at latitude -33.9 gets 180 and one at 52.5 gets 360; fabs makes both
        // hemispheres count alike.
        const double tolerance = std::fabs(latitude) <= 40.0 ? 180.0 : 360.0;

        // Longitude comes before latitude in these calls. Both are doubles, so swapped arguments
        // would compile. value() throws on an empty result and so fails the test.
        const pf::Date sunrise = sun_.sunTimesforDate(noon, longitude, latitude, kSunrise, clock).value();
        const pf::Date sunset = sun_.sunTimesforDate(noon, longitude, latitude, kSunset, clock).value();
        EXPECT_NEAR(sunrise.timeIntervalSince1970(), astrotest::number(row, "sunrise_unix"), tolerance)
            << row.at("place") << " sunrise, reference " << row.at("sunrise_utc");
        EXPECT_NEAR(sunset.timeIntervalSince1970(), astrotest::number(row, "sunset_unix"), tolerance)
            << row.at("place") << " sunset, reference " << row.at("sunset_utc");
    }
}

TEST_F(SunCalculationsTest, PolarDayAndNightRaiseNullPhenomenon) {
    struct Case {
        const char* what;
        double latitude;
        int month;
        const char* reason;
    };
    // The reason "sun" stands for a sun that stays up all day, "nosun" for one that stays down.
    // Latitudes past 90° must answer like the pole they overshoot: 95 in June as the north pole,
    // -95 in December as the south pole.
    const Case cases[] = {
        {"north pole, midsummer", 90.0, 6, "sun"},   {"north pole, midwinter", 90.0, 12, "nosun"},
        {"south pole, June", -90.0, 6, "nosun"},     {"south pole, December", -90.0, 12, "sun"},
        {"beyond the pole", 95.0, 6, "sun"},         {"beyond the south pole", -95.0, 12, "sun"},
        {"Tromsø, midsummer", 69.65, 6, "sun"},      {"Tromsø, midwinter", 69.65, 12, "nosun"},
    };
    const pf::TimeZone utc = pf::TimeZone::utc();
    for (const Case& c : cases) {
        const pf::Date date = localTime(utc, 2024, c.month, 21);
        // A day without a sunrise has no sunset either, so both events must throw, and with the
        // same reason.
        for (int timeType : {kSunrise, kSunset}) {
            EXPECT_EQ(nullPhenomenonReason([&] { sun_.sunTimesforDate(date, 18.96, c.latitude, timeType, utc); }),
                      c.reason)
                << c.what;
        }
    }
}

TEST_F(SunCalculationsTest, TwilightsComeInOrderAroundTheOfficialTimes) {
    const pf::TimeZone berlin = zone("Europe/Berlin");
    const pf::Date date = localTime(berlin, 2024, 3, 20);
    // Dates are compared after unwrapping, because an empty optional sorts before any value and
    // could satisfy a "less than" check by accident.
    auto at = [&](int timeType, int twilight) {
        return sun_.sunTimesforDate(date, 13.40, 52.52, timeType, twilight, berlin).value();
    };
    const pf::Date official = at(kSunrise, SunCalculations::kOfficial);
    // The deeper the sun must stand below the horizon, the earlier the event is in the morning and
    // the later in the evening. Hence the comparisons turn round for sunset.
    EXPECT_LT(at(kSunrise, SunCalculations::kAstronomicalTwilight), at(kSunrise, SunCalculations::kNauticalTwilight));
    EXPECT_LT(at(kSunrise, SunCalculations::kNauticalTwilight), at(kSunrise, SunCalculations::kCivilTwilight));
    EXPECT_LT(at(kSunrise, SunCalculations::kCivilTwilight), official);
    EXPECT_GT(at(kSunset, SunCalculations::kAstronomicalTwilight), at(kSunset, SunCalculations::kNauticalTwilight));
    EXPECT_GT(at(kSunset, SunCalculations::kNauticalTwilight), at(kSunset, SunCalculations::kCivilTwilight));
    EXPECT_GT(at(kSunset, SunCalculations::kCivilTwilight), at(kSunset, SunCalculations::kOfficial));
    // Civil dawn at the equinox in Berlin: about 35 minutes before sunrise.
    EXPECT_NEAR(official.timeIntervalSinceDate(at(kSunrise, SunCalculations::kCivilTwilight)), 35 * 60.0, 5 * 60.0);
    // For each of these numbers the expected answer is the official sunrise, not an empty result
    // or an exception.
    for (int other : {1, 5, 17, -3}) {
        EXPECT_EQ(at(kSunrise, other), official) << "twilight " << other;
    }
}

TEST_F(SunCalculationsTest, BerlinMidsummerNightsNeverGetAstronomicallyDark) {
    const pf::TimeZone berlin = zone("Europe/Berlin");
    const pf::Date date = localTime(berlin, 2024, 6, 21);
    // At the solstice the sun's lowest point in Berlin is about 90 - 52.52 - 23.44 = 14° below the
    // horizon. Astronomical twilight ends at 18°, which is not reached, so the sun counts as
    // staying up and the reason is "sun".
    EXPECT_EQ(nullPhenomenonReason([&] {
                  sun_.sunTimesforDate(date, 13.40, 52.52, kSunset, SunCalculations::kAstronomicalTwilight, berlin);
              }),
              "sun");
    // Civil twilight ends at 6° below the horizon. The sun does sink that far on the same night,
    // so this call must not throw.
    EXPECT_EQ(nullPhenomenonReason([&] {
                  sun_.sunTimesforDate(date, 13.40, 52.52, kSunset, SunCalculations::kCivilTwilight, berlin);
              }),
              "");
}

TEST_F(SunCalculationsTest, DaylightSavingDaysGiveTheSameInstantAtAnyTimeOfTheDay) {
    struct Case {
        const char* what;
        int month, day;
        int earlyHour;
        int offsetAfterChange;
    };
    // Before the change at night the day's clock offset is the old one; the result is moved by the
    // difference and agrees with the clock that holds after the change.
    const Case cases[] = {
        {"clocks go forward", 3, 31, 0, 7200},
        {"clocks go back", 10, 27, 1, 3600},
    };
    const pf::TimeZone berlin = zone("Europe/Berlin");
    for (const Case& c : cases) {
        const pf::TimeZone after = pf::TimeZone::forSecondsFromGMT(c.offsetAfterChange);
        const pf::Date early = localTime(berlin, 2024, c.month, c.day, c.earlyHour, 30);
        const pf::Date noon = localTime(berlin, 2024, c.month, c.day, 12);
        // The two instants must lie on different sides of the change. With equal offsets the
        // comparisons below would show nothing about the correction.
        ASSERT_NE(berlin.secondsFromGMT(early), berlin.secondsFromGMT(noon)) << c.what;
        for (int timeType : {kSunrise, kSunset}) {
            const pf::Date fromEarly = sun_.sunTimesforDate(early, 13.40, 52.52, timeType, berlin).value();
            const pf::Date fromNoon = sun_.sunTimesforDate(noon, 13.40, 52.52, timeType, berlin).value();
            const pf::Date fixedClock = sun_.sunTimesforDate(noon, 13.40, 52.52, timeType, after).value();
            // One minute of play is enough for rounding, while an uncorrected clock change would
            // show up as 3600 seconds.
            EXPECT_NEAR(fromEarly.timeIntervalSince1970(), fromNoon.timeIntervalSince1970(), 60.0) << c.what;
            EXPECT_NEAR(fromNoon.timeIntervalSince1970(), fixedClock.timeIntervalSince1970(), 60.0) << c.what;
        }
    }
    // The wall clock after the spring change: sunrise 06:5x, sunset 19:4x.
    const pf::Date sunrise =
        sun_.sunTimesforDate(localTime(berlin, 2024, 3, 31, 0, 30), 13.40, 52.52, kSunrise, berlin).value();
    // With the offset still in force at 00:30 the event would come out an hour off, and the hour
    // read here would not be 6.
    EXPECT_EQ(fieldsOf(sunrise, berlin).hour, 6);
}

// A calculator keeps the events it reckoned for the rest of their local day; asked again at any
// instant, by another zone object of the same name, or across a clock change, it must answer as a
// calculator that never saw the place before (the same instant, or the same polar reason).
TEST_F(SunCalculationsTest, AKeptCalculatorAnswersEveryInstantAsAFreshOne) {
    struct Case {
        const char* what;
        const char* zone;
        double longitude, latitude;
        int year, month, day;
    };
    const Case cases[] = {
        {"Berlin, clocks go forward", "Europe/Berlin", 13.40, 52.52, 2024, 3, 30},
        {"Berlin, clocks go back", "Europe/Berlin", 13.40, 52.52, 2024, 10, 26},
        {"Apia, the skipped day", "Pacific/Apia", -171.76, -13.83, 2011, 12, 29},
        {"Longyearbyen, polar night", "Arctic/Longyearbyen", 15.63, 78.22, 2024, 12, 20},
        {"Tromsø, the last sunrise", "Europe/Oslo", 18.96, 69.65, 2024, 11, 26},
        {"far from the zone's meridian", "Asia/Urumqi", 87.62, 43.83, 2024, 6, 21},
        {"before the Gregorian calendar", "UTC", 12.48, 41.89, 1500, 3, 1},
    };
    // Turns the three possible outcomes, an instant, an empty result or a polar reason, into text,
    // so that a single comparison also catches one calculator throwing where the other returns a
    // date.
    const auto answer = [](SunCalculations& sun, pf::Date date, const Case& c, int timeType, int twilight,
                           const pf::TimeZone& zone) -> std::string {
        try {
            const auto event = sun.sunTimesforDate(date, c.longitude, c.latitude, timeType, twilight, zone);
            return event ? std::to_string(event->timeIntervalSince1970()) : "none";
        } catch (const NullPhenomenon& none) {
            return none.reason();
        }
    };
    // Declared outside the loop over the cases, so whatever it keeps for one place, zone or day is
    // still there when the next one is asked for.
    SunCalculations kept;
    for (const Case& c : cases) {
        const pf::TimeZone first = zone(c.zone);
        const pf::Date start = localTime(first, c.year, c.month, c.day, 0, 0);
        for (int step = 0; step < 225; ++step) {
            // Every 19.5 minutes from an hour before the first local midnight, three days on.
            const double at = -3600 + step * 1170.0;
            const pf::Date date = start.dateByAddingTimeInterval(at);
            // Every other instant asks with a zone object of its own, as a caller resolving the name again does.
            const pf::TimeZone asked = step % 2 == 0 ? first : zone(c.zone);
            for (int timeType : {kSunrise, kSunset}) {
                for (int twilight : {SunCalculations::kOfficial, SunCalculations::kCivilTwilight}) {
                    // Built anew for every question, so it cannot have kept anything. The kept
                    // calculator meanwhile gets both events and both twilights for the same date
                    // in turn, which would reveal an answer stored under the wrong event or
                    // twilight.
                    SunCalculations fresh;
                    EXPECT_EQ(answer(kept, date, c, timeType, twilight, asked), answer(fresh, date, c, timeType, twilight, asked))
                        << c.what << " at " << at << " s, event " << timeType << ", twilight " << twilight;
                }
            }
        }
    }
}

TEST_F(SunCalculationsTest, DateLineSkipDayOfSamoa) {
    // Samoa moved across the date line: local 2011-12-29 was followed by 2011-12-31.
    const pf::TimeZone apia = zone("Pacific/Apia");
    const pf::Date before = sun_.sunTimesforDate(localTime(apia, 2011, 12, 29), -171.76, -13.83, kSunrise, apia).value();
    const pf::Date after = sun_.sunTimesforDate(localTime(apia, 2011, 12, 31), -171.76, -13.83, kSunrise, apia).value();
    // The calendar dates are two apart, yet only one day of 86400 seconds passes between the
    // sunrises, because the 30th did not exist there. The 120 seconds leave room for rounding and
    // the daily drift of sunrise.
    EXPECT_NEAR(after.timeIntervalSinceDate(before), 86400.0, 120.0);
    EXPECT_EQ(fieldsOf(before, apia).day, 29);
    EXPECT_EQ(fieldsOf(after, apia).day, 31);
    for (pf::Date sunrise : {before, after}) {
        // An hour that is not set becomes -1 and fails the range check below.
        const int hour = fieldsOf(sunrise, apia).hour.value_or(-1);
        EXPECT_TRUE(hour >= 5 && hour <= 7) << hour;
    }
}

TEST_F(SunCalculationsTest, AMinuteThatRoundsToSixtyIsCarriedIntoTheHour) {
    // At this longitude the unrounded sunrise is 05:59:31.5 UTC.
    const pf::TimeZone utc = pf::TimeZone::utc();
    const pf::Date sunrise = sun_.sunTimesforDate(localTime(utc, 2024, 6, 21), -0.33, 0.0, kSunrise, utc).value();
    // 31.5 seconds are 0.525 of a minute, so minute 59.525 rounds to 60. The carry must give
    // exactly 06:00, and the comparison has no tolerance.
    EXPECT_EQ(sunrise, localTime(utc, 2024, 6, 21, 6, 0));
}

TEST_F(SunCalculationsTest, ALongitudeBeyondTheEarthStillGivesAnAnswer) {
    // A corrupt record's longitude must not hang the caller that reduces the angles.
    const pf::TimeZone utc = pf::TimeZone::utc();
    const pf::Date noon = localTime(utc, 2024, 3, 20);
    // Near 1e20 neighbouring doubles are 16384 apart, so subtracting 360 leaves the value
    // unchanged and a loop that reduces the angle step by step would never end. Both signs are
    // tried because reduction can go up or down.
    for (double longitude : {1e20, -1e20}) {
        // Only the existence of an answer is asked for; no particular time is expected for such a
        // longitude.
        EXPECT_TRUE(sun_.sunTimesforDate(noon, longitude, 10.0, kSunset, utc)) << longitude;
        EXPECT_NO_THROW(sun_.isDayLightAtDate(noon, longitude, 10.0, utc)) << longitude;
    }
}

// Not a number or infinity names no place: no sun times and no daylight, as for a place without
// coordinates, where the almanac alone would answer local midnight and "daylight".
TEST_F(SunCalculationsTest, CoordinatesThatAreNoFiniteNumbersHaveNoSun) {
    const pf::TimeZone utc = pf::TimeZone::utc();
    const pf::Date noon = localTime(utc, 2024, 3, 20);
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double longitude, latitude;
    };
    // Each coordinate is bad on its own at least once, so a check of just one of them would not be
    // enough to pass.
    const Case cases[] = {{kNaN, 52.52}, {13.40, kNaN}, {kInfinity, 52.52}, {-kInfinity, 52.52}, {13.40, kInfinity},
                          {13.40, -kInfinity}, {kNaN, kNaN}};
    for (const Case& c : cases) {
        for (int timeType : {kSunrise, kSunset}) {
            EXPECT_FALSE(sun_.sunTimesforDate(noon, c.longitude, c.latitude, timeType, utc))
                << c.longitude << ", " << c.latitude;
            EXPECT_FALSE(sun_.sunTimesforDate(noon, c.longitude, c.latitude, timeType, SunCalculations::kCivilTwilight));
        }
        EXPECT_FALSE(sun_.isDayLightAtDate(noon, c.longitude, c.latitude, utc)) << c.longitude << ", " << c.latitude;

        vbase::LocationResult corrupt;
        corrupt.setLongitude(vbase::Number(c.longitude));
        corrupt.setLatitude(vbase::Number(c.latitude));
        corrupt.setTimezone(std::string("UTC"));
        pf::Error error;
        EXPECT_FALSE(sun_.sunTimesforDate(noon, corrupt, kSunrise, &error));
        // Unusable coordinates give an empty result and leave the error unset, which lets a caller
        // tell them from a polar day, where the error is filled in.
        EXPECT_FALSE(error);
    }
}

TEST_F(SunCalculationsTest, DaylightTest) {
    struct Case {
        const char* what;
        const char* zoneName;
        double longitude, latitude;
        int month, day, hour;
        bool daylight;
    };
    // The hour is local time in the named zone. The two Tromsø days have no sunrise or sunset to
    // compare with, so the answer holds for the whole day: light even at midnight in June, dark
    // even at noon in December.
    const Case cases[] = {
        {"Berlin noon", "Europe/Berlin", 13.40, 52.52, 3, 20, 12, true},
        {"Berlin night", "Europe/Berlin", 13.40, 52.52, 3, 20, 2, false},
        {"Berlin late evening", "Europe/Berlin", 13.40, 52.52, 3, 20, 22, false},
        {"Tromsø midnight sun", "Europe/Oslo", 18.96, 69.65, 6, 21, 0, true},
        {"Tromsø polar night", "Europe/Oslo", 18.96, 69.65, 12, 21, 12, false},
        {"Sydney winter morning", "Australia/Sydney", 151.21, -33.87, 6, 21, 9, true},
    };
    for (const Case& c : cases) {
        const pf::TimeZone place = zone(c.zoneName);
        EXPECT_EQ(sun_.isDayLightAtDate(localTime(place, 2024, c.month, c.day, c.hour), c.longitude, c.latitude, place),
                  c.daylight)
            << c.what;
    }
}

TEST_F(SunCalculationsTest, DaylightWhenTheLocalDayEndsOneDaysLightAndStartsTheNext) {
    // A clock twelve hours ahead of the meridian: the local day sees a sunset at about 06:00 and
    // a sunrise at about 18:00.
    const pf::TimeZone farAhead = pf::TimeZone::forSecondsFromGMT(12 * 3600);
    const pf::Date noon = localTime(farAhead, 2024, 3, 20);
    // Makes sure sunrise really comes after sunset within this local day; otherwise the checks
    // below would only repeat the usual order. Two empty results would fail here too, since
    // neither is greater.
    ASSERT_GT(sun_.sunTimesforDate(noon, 0.0, 0.0, kSunrise, farAhead),
              sun_.sunTimesforDate(noon, 0.0, 0.0, kSunset, farAhead));
    // 03:00 lies before the sunset at about 06:00 and is light, noon lies between sunset and
    // sunrise and is dark, and 21:00 lies after the sunrise at about 18:00 and is light again.
    EXPECT_TRUE(sun_.isDayLightAtDate(localTime(farAhead, 2024, 3, 20, 3), 0.0, 0.0, farAhead));
    EXPECT_FALSE(sun_.isDayLightAtDate(noon, 0.0, 0.0, farAhead));
    EXPECT_TRUE(sun_.isDayLightAtDate(localTime(farAhead, 2024, 3, 20, 21), 0.0, 0.0, farAhead));
}

TEST_F(SunCalculationsTest, VariantsWithoutAZoneUseTheDefaultZone) {
    const pf::TimeZone berlin = zone("Europe/Berlin");
    const pf::Date date = localTime(berlin, 2024, 5, 1);
    // The expected default zone is Berlin, so leaving the zone out must give the same result as
    // naming it.
    EXPECT_EQ(sun_.sunTimesforDate(date, 13.40, 52.52, kSunset), sun_.sunTimesforDate(date, 13.40, 52.52, kSunset, berlin));
    EXPECT_EQ(sun_.sunTimesforDate(date, 13.40, 52.52, kSunrise, SunCalculations::kCivilTwilight),
              sun_.sunTimesforDate(date, 13.40, 52.52, kSunrise, SunCalculations::kCivilTwilight, berlin));
    EXPECT_TRUE(sun_.isDayLightAtDate(date, 13.40, 52.52));
    // The same instant is night for a place on the other side of the earth read in Berlin's day.
    EXPECT_FALSE(sun_.isDayLightAtDate(date, -166.6, -52.52));
}

TEST_F(SunCalculationsTest, LocationVariantReportsPolarDaysAsAnError) {
    vbase::LocationResult tromso;
    tromso.setLongitude(vbase::Number(18.96));
    tromso.setLatitude(vbase::Number(69.65));
    tromso.setTimezone(std::string("Europe/Oslo"));
    const pf::TimeZone oslo = zone("Europe/Oslo");

    const pf::Date spring = localTime(oslo, 2024, 3, 20);
    pf::Error error;
    // On an ordinary day the location variant must agree with the plain one given the same
    // coordinates and zone, and must leave the error unset.
    EXPECT_EQ(sun_.sunTimesforDate(spring, tromso, kSunrise, &error),
              sun_.sunTimesforDate(spring, 18.96, 69.65, kSunrise, oslo));
    EXPECT_FALSE(error);

    const std::optional<pf::Date> midsummer = sun_.sunTimesforDate(localTime(oslo, 2024, 6, 21), tromso, kSunset, &error);
    EXPECT_FALSE(midsummer);
    // The reason that the plain variant throws arrives here as the error's domain, with code 0,
    // and the result is empty.
    EXPECT_EQ(error.domain(), "sun");
    EXPECT_EQ(error.code(), 0);

    // The error object still holds "sun" from the midsummer call, so this also shows that an
    // earlier error is replaced.
    EXPECT_FALSE(sun_.sunTimesforDate(localTime(oslo, 2024, 12, 21), tromso, kSunrise, &error));
    EXPECT_EQ(error.domain(), "nosun");
    // Without an error object the polar day is reported by the empty result alone, and no
    // exception may escape.
    EXPECT_FALSE(sun_.sunTimesforDate(localTime(oslo, 2024, 12, 21), tromso, kSunrise));
}

TEST_F(SunCalculationsTest, LocationVariantWithoutCoordinatesOrKnownZone) {
    vbase::LocationResult nowhere;
    nowhere.setTimezone(std::string("Europe/Berlin"));
    pf::Error error;
    EXPECT_FALSE(sun_.sunTimesforDate(localTime(zone("Europe/Berlin"), 2024, 3, 20), nowhere, kSunrise, &error));
    // A location without coordinates is not an error: the result is empty and the error stays
    // unset.
    EXPECT_FALSE(error);

    vbase::LocationResult berlin;
    berlin.setLongitude(vbase::Number(13.40));
    berlin.setLatitude(vbase::Number(52.52));
    berlin.setTimezone(std::string("Mars/Olympus_Mons"));
    const pf::Date date = localTime(zone("Europe/Berlin"), 2024, 3, 20);
    // An unknown zone name must not cost the answer. The result has to match the variant without a
    // zone, which uses the default one.
    EXPECT_EQ(sun_.sunTimesforDate(date, berlin, kSunrise), sun_.sunTimesforDate(date, 13.40, 52.52, kSunrise));
}

}  // namespace
