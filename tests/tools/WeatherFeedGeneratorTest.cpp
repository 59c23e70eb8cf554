/*
 * Generates feeds for fixed places and moments and checks them mostly by rules their values must
 * obey together, not against stored text. A test builds a request, lets
 * WeatherFeedGenerator::document turn it into text, parses that with FeedDocument and looks up the
 * elements by name. The expect functions hold the rules shared by observations, days and steps,
 * and kScenarios supplies the places and times over which several tests repeat them. Most tests
 * pass the time explicitly; the one that checks the default time sets the environment's clock
 * first.
 */
#include "tools/feed-server/WeatherFeedGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/TimeZone.h"
#include "tests/support/TestEnvironment.h"
#include "tests/tools/FeedDocument.h"

namespace {

using testsupport::FeedDocument;
using tools::WeatherFeedGenerator;
using Element = FeedDocument::Element;
using Module = WeatherFeedGenerator::Module;

constexpr double kNewYear = 1767225600;                    // 2026-01-01 00:00 UTC
constexpr double kMidsummerMorning = 1782000000 + 37200;   // 2026-06-21 10:20 UTC
constexpr double kBeforeAutumnChange = 1792843620;         // 2026-10-24 12:07 UTC, a day before clocks go back
constexpr const char* kBerlin = WeatherFeedGenerator::kDefaultLocationID;

// Codes that an hour, an interval or a day may carry. An observation may also carry one of the
// recent codes below.
const std::set<int> kForecastCodes = {0,  1,  2,  3,  10, 51, 53, 55, 61, 63, 65, 68, 69, 71,
                                      73, 75, 80, 81, 82, 83, 84, 85, 86, 95, 97};
// All of these lie below 50, so isPrecipitation is false for them even when the past hour brought
// a measurable amount.
const std::set<int> kRecentCodes = {20, 21, 22, 23, 25, 26, 29};

// Coordinates are given together or not at all. Without them the request carries none, and the
// daylight test falls back on the generator's default position.
struct Place {
    std::string lid;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::string zone;  // the zone of the feed's local times; empty for solar time in whole hours
};

// A place without a zone name must have a longitude, and a zone name must be one that TimeZone
// knows, because both are dereferenced unchecked. Fifteen degrees make an hour: 151.21 / 15 is
// 10.08 and rounds to 10 hours, 103.85 / 15 is 6.92 and rounds to 7.
pf::TimeZone zoneOf(const Place& place) {
    if (!place.zone.empty()) return *pf::TimeZone::named(place.zone);
    return pf::TimeZone::forSecondsFromGMT(static_cast<int>(std::lround(*place.longitude / 15)) * 3600);
}

// Sets the identifier alone; module and coordinates keep the defaults of Request.
WeatherFeedGenerator::Request requestForID(std::string lid) {
    WeatherFeedGenerator::Request request;
    request.locationID = std::move(lid);
    return request;
}

const Place kBerlinPlace{kBerlin, std::nullopt, std::nullopt, "Europe/Berlin"};

// Fills Request by position, so the values must stay in the order in which its members are
// declared.
WeatherFeedGenerator::Request requestFor(const Place& place, Module module = Module::Premium) {
    return {place.lid, module, place.latitude, place.longitude};
}

// Local wall time `hour` on the day `day` days after the local day of `now`.
pf::Date localTime(const pf::TimeZone& zone, pf::Date now, int day, int hour) {
    pf::Calendar calendar(zone);
    auto fields = calendar.components(now);
    // The sum may leave the month, and calendar.date has to carry it over: 24 October plus 14 is
    // day 38, which is 7 November, and 1 January minus 1 is day 0, which is 31 December. Working
    // on calendar fields instead of adding 86400 seconds a day keeps the wall-clock hour across a
    // clock change.
    fields.day = *fields.day + day;
    fields.hour = hour;
    fields.minute = 0;
    fields.second = 0;
    return *calendar.date(fields);
}

// The classes overlap: showers and thunder count as precipitation too, while no code is both a
// shower and thunder. Checks for steady precipitation therefore have to exclude the other two.
bool isPrecipitation(int ww) { return ww >= 50; }
bool isThunder(int ww) { return ww >= 91; }
bool isShower(int ww) { return ww >= 80 && ww <= 90; }

struct SymbolDigits {
    int body, cloud, layer, lightning, warning;
};

// Splits the decimal digits of the symbol number. 1500320 gives body 1, cloud 5, layer 32,
// lightning 2 and warning 0. The layer spans the four digits between cloud and warning, so it
// includes the lightning digit. The number must be non-negative and fit in 32 bits.
SymbolDigits digitsOf(double symbol) {
    const auto s = static_cast<std::uint32_t>(symbol);
    return {static_cast<int>(s / 1'000'000), static_cast<int>(s / 100'000 % 10), static_cast<int>(s % 100'000 / 10),
            static_cast<int>(s % 100 / 10), static_cast<int>(s % 10)};
}

// Code, cover, amount and symbol of an observation, hour or interval tell the same story.
void expectWeatherAgrees(const Element& e) {
    const int ww = static_cast<int>(e.number("ww"));
    const int n = static_cast<int>(e.number("n"));
    const double rrr = e.number("rrr");
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 8);
    EXPECT_GE(rrr, 0);
    // Works in one direction only: a code for precipitation needs an amount, but an amount without
    // such a code is allowed, as in an observation after rain that has stopped.
    if (isPrecipitation(ww)) {
        EXPECT_GT(rrr, 0) << "falling without an amount, ww " << ww;
        EXPECT_GE(n, 5) << "precipitation from a clear sky, ww " << ww;
    }
    // Together with the bounds around it this fixes the cover: 8 for steady precipitation, 5 to 7
    // for showers and 5 to 8 for thunder.
    if (isPrecipitation(ww) && !isShower(ww) && !isThunder(ww)) {
        EXPECT_EQ(n, 8) << "steady precipitation, ww " << ww;
    }
    if (isShower(ww)) {
        EXPECT_LE(n, 7) << "showers from an overcast sky";
    }

    const SymbolDigits symbol = digitsOf(e.number("symbol"));
    EXPECT_TRUE(symbol.body == 1 || symbol.body == 2) << e.text("symbol");
    // Under thunder the cloud digit is three less than the cover: 8 shows as 5, and 5 shows as 2.
    // The lower limit of 1 matters only for a cover below 5, which the check above already
    // reports.
    EXPECT_EQ(symbol.cloud, isThunder(ww) ? std::max(1, n - 3) : n) << e.text("symbol");
    EXPECT_EQ(symbol.layer != 0, isPrecipitation(ww)) << e.text("symbol") << " ww " << ww;
    EXPECT_EQ(symbol.lightning == 2, isThunder(ww)) << e.text("symbol");
    EXPECT_EQ(symbol.warning, 0);
}

// The caller says whether the element must carry a gust, since intervals are checked without one.
// Pressure is checked only where the attribute is present. A wind direction of 360 is refused;
// north has to be 0.
void expectWindAndPressure(const Element& e, bool hasGust) {
    const double ff = e.number("ff");
    EXPECT_GE(ff, 0);
    EXPECT_LT(ff, 80) << "knots";
    if (hasGust) {
        EXPECT_GE(e.number("ffg"), ff);
    }
    EXPECT_GE(e.number("dd"), 0);
    EXPECT_LT(e.number("dd"), 360);
    if (e.has("ppp")) {
        EXPECT_GE(e.number("ppp"), 990);
        EXPECT_LE(e.number("ppp"), 1035);
    }
}

// Applies to both kinds of forecast step. Gust and dew point are checked for hours only, so isHour
// has to match the element's name.
void expectStep(const Element& e, bool isHour) {
    SCOPED_TRACE("<" + e.name + " dtg=\"" + e.text("dtg") + "\">");
    expectWeatherAgrees(e);
    expectWindAndPressure(e, isHour);
    EXPECT_TRUE(kForecastCodes.count(static_cast<int>(e.number("ww")))) << e.text("ww");
    if (isHour) {
        EXPECT_LE(e.number("td"), e.number("tt"));
    }
    const double prrr = e.number("prrr");
    EXPECT_GE(prrr, 0);
    EXPECT_LE(prrr, 100);
    // The probability comes in whole tens, so 55 would fail even though it is within range.
    EXPECT_EQ(std::fmod(prrr, 10), 0);
    if (e.number("rrr") > 0) {
        EXPECT_GE(prrr, 50);
    }
    EXPECT_GE(e.number("sun"), 0);
    // The interval is in seconds and the sunshine in minutes: an hour of 3600 allows at most 60, a
    // step of 21600 at most 360.
    EXPECT_LE(e.number("sun"), e.number("interval") / 60);
}

// A day carries two sets of values, one with plain names and one for the night with names ending
// in _n, and the loop holds both to the same rules. Temperatures, sunshine and UV index exist once
// for the whole day.
void expectDay(const Element& e) {
    SCOPED_TRACE("<day dtg=\"" + e.text("dtg") + "\">");
    EXPECT_LE(e.number("tn"), e.number("tx"));
    for (const char* suffix : {"", "_n"}) {
        const std::string s = suffix;
        const int ww = static_cast<int>(e.number("ww" + s));
        const int n = static_cast<int>(e.number("n" + s));
        EXPECT_TRUE(kForecastCodes.count(ww)) << ww;
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 8);
        // Stricter than for a step: code and amount must agree both ways, so an amount above zero
        // under a dry code fails too.
        EXPECT_EQ(isPrecipitation(ww), e.number("rrr" + s) > 0) << "ww" << s << " " << ww;
        EXPECT_GE(e.number("ffg" + s), e.number("ff" + s));
        EXPECT_GE(e.number("prrr" + s), 0);
        EXPECT_LE(e.number("prrr" + s), 100);
        const SymbolDigits symbol = digitsOf(e.number("symbol" + s));
        EXPECT_EQ(symbol.body, s.empty() ? 1 : 2) << "the day's symbol shows the sun, the night's the moon";
        EXPECT_EQ(symbol.cloud, isThunder(ww) ? std::max(1, n - 3) : n);
        EXPECT_EQ(symbol.layer != 0, isPrecipitation(ww));
    }
    EXPECT_GE(e.number("sun"), 0);
    // Sunshine of a day is counted in hours, unlike that of a step, which is in minutes.
    EXPECT_LE(e.number("sun"), 24);
    const double uvi = e.number("uvi");
    EXPECT_GE(uvi, 0);
    EXPECT_LE(uvi, 14);
    EXPECT_EQ(e.number("uvic") >= 1, uvi >= 1);
}

// Records a failure for an unreadable time and returns a default date, so the test goes on and the
// comparisons that follow may fail as well. Look for this message first.
pf::Date dateOf(const Element& e) {
    const auto date = e.date("dtg");
    if (!date) ADD_FAILURE() << "the ISO 8601 reader refuses " << e.text("dtg");
    return date.value_or(pf::Date());
}

class WeatherFeedGeneratorTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment environment;
};

TEST_F(WeatherFeedGeneratorTest, ModulesGiveTheirElementsInTheOrderTheParserNeeds) {
    struct Case {
        Module module;
        std::size_t forecasts, days;
        bool steps;
    };
    // Premium has one forecast with 15 days and both kinds of step; the observation module must
    // have none of these, not even an empty forecast element.
    for (const Case& c : {Case{Module::Premium, 1, 15, true}, Case{Module::Observation, 0, 0, false}}) {
        const FeedDocument feed(WeatherFeedGenerator::document(requestFor(kBerlinPlace, c.module), pf::Date(kNewYear)));
        ASSERT_TRUE(feed.wellFormed()) << feed.error().description();
        EXPECT_EQ(feed.elements().front().name, "weatherfeed");
        EXPECT_EQ(feed.elements().front().text("lid"), kBerlin);
        EXPECT_EQ(feed.count("observation"), 1u);
        EXPECT_EQ(feed.count("obs"), 1u);
        EXPECT_EQ(feed.count("forecast"), c.forecasts);
        EXPECT_EQ(feed.count("day"), c.days);
        EXPECT_EQ(feed.count("hour") > 0, c.steps);
        EXPECT_EQ(feed.count("interval") > 0, c.steps);

        // An expiry applies to the elements after it.
        std::vector<std::string> order;
        // Folds neighbours of the same name into one entry, so 15 days in a row count once. A name
        // that comes back after another one adds a second entry and breaks the comparison, which
        // proves that each kind stands in a single block.
        for (const Element& e : feed.elements())
            if (order.empty() || order.back() != e.name) order.push_back(e.name);
        const std::vector<std::string> premium = {"weatherfeed", "observation", "obs", "forecast", "day", "hour",
                                                  "interval"};
        const std::vector<std::string> observation = {"weatherfeed", "observation", "obs"};
        EXPECT_EQ(order, c.module == Module::Premium ? premium : observation);
    }
}

TEST_F(WeatherFeedGeneratorTest, StepsRunWithoutGapFromTheCurrentHourToTheEndOfTheLastDay) {
    // 20 minutes and 34 seconds past the hour, 01:20:34 in Berlin, so the clock stands inside a
    // step and not on its edge.
    const pf::Date now(kNewYear + 1234);
    const auto zone = *pf::TimeZone::named("Europe/Berlin");
    const FeedDocument feed(WeatherFeedGenerator::document(requestFor(kBerlinPlace), now));

    const auto hours = feed.named("hour");
    ASSERT_FALSE(hours.empty());
    const pf::Date firstEnd = dateOf(hours.front());
    EXPECT_LT(now, firstEnd);
    // A step's time is its end, so its start is that time less its length. The first step must
    // have begun by now and, by the check above, must not be over yet.
    EXPECT_LE(firstEnd.dateByAddingTimeInterval(-hours.front().number("interval")), now);
    // Today is day 0, so midnight at the start of day 15 closes the fifteenth day.
    EXPECT_EQ(dateOf(hours.back()), localTime(zone, now, 15, 0));
    for (std::size_t i = 1; i < hours.size(); ++i) {
        const pf::Date end = dateOf(hours[i]);
        EXPECT_EQ(end.dateByAddingTimeInterval(-hours[i].number("interval")), dateOf(hours[i - 1])) << hours[i].text("dtg");
        // The length depends on where a step ends: one hour up to midnight of day 3, three hours
        // up to midnight of day 7, six hours after that. A step that ends exactly on such a
        // midnight still has the shorter length.
        const double expected = end <= localTime(zone, now, 3, 0) ? 3600 : end <= localTime(zone, now, 7, 0) ? 10800 : 21600;
        EXPECT_EQ(hours[i].number("interval"), expected) << hours[i].text("dtg");
    }

    const auto intervals = feed.named("interval");
    ASSERT_GE(intervals.size(), 3u);
    EXPECT_LT(now, dateOf(intervals.front()));
    EXPECT_EQ(dateOf(intervals.back()), localTime(zone, now, 4, 0));
    int within18Hours = 0;
    for (std::size_t i = 0; i < intervals.size(); ++i) {
        const pf::Date end = dateOf(intervals[i]);
        EXPECT_EQ(intervals[i].number("interval"), 21600);
        if (i > 0) {
            EXPECT_EQ(end.dateByAddingTimeInterval(-21600), dateOf(intervals[i - 1]));
        }
        // Counts the intervals that are over within 18 hours. From 01:20:34 the ends at 06:00,
        // 12:00 and 18:00 count, while midnight is more than 22 hours away.
        if (end.timeIntervalSinceDate(now) <= 18 * 3600) ++within18Hours;
    }
    EXPECT_GE(within18Hours, 3) << "the outlook shows three intervals";
}

TEST_F(WeatherFeedGeneratorTest, DaysAreMidnightsInUTCOfTheLocalDates) {
    // 23:30 UTC is already the next day in Berlin.
    const pf::Date now(kNewYear - 1800);
    const FeedDocument feed(WeatherFeedGenerator::document(requestFor(kBerlinPlace), now));
    const auto days = feed.named("day");
    ASSERT_EQ(days.size(), 15u);
    for (std::size_t i = 0; i < days.size(); ++i) {
        // The first ten characters are the date; the rest must be midnight written with Z, not
        // with Berlin's offset.
        EXPECT_EQ(days[i].text("dtg").substr(10), "T00:00:00Z");
        // The first day is 1 January although the date in UTC is still 31 December. Days in UTC
        // all have 86400 seconds, so plain multiplication is enough here.
        EXPECT_EQ(dateOf(days[i]), pf::Date(kNewYear + 86400.0 * static_cast<double>(i)));
    }
}

TEST_F(WeatherFeedGeneratorTest, ExpiriesLieAheadAndTheObservationIsRecent) {
    // From 10:20 the offsets 599 and 601 land a second before and after 10:30, where times rounded
    // to the half hour would jump. The last two reach 10:49:59 and 11:19:59.
    for (const double offset : {0.0, 599.0, 601.0, 1799.0, 3599.0}) {
        const pf::Date now(kMidsummerMorning + offset);
        SCOPED_TRACE(offset);
        const FeedDocument feed(WeatherFeedGenerator::document(requestFor(kBerlinPlace), now));
        const double observationExpires = feed.named("observation").front().number("expires");
        const double forecastExpires = feed.named("forecast").front().number("expires");
        EXPECT_GT(observationExpires, now.timeIntervalSince1970());
        EXPECT_LE(observationExpires, now.timeIntervalSince1970() + 1800);
        EXPECT_GT(forecastExpires, now.timeIntervalSince1970());
        EXPECT_LE(forecastExpires, now.timeIntervalSince1970() + 3600);
        const pf::Date observed = dateOf(feed.named("obs").front());
        // With the next check this allows an age from 10 minutes up to, but not including, 40.
        // That window is half an hour long and open at one end, so of a series of half-hourly
        // times exactly one fits.
        EXPECT_LE(observed.timeIntervalSinceDate(now), -600);
        EXPECT_GT(observed.timeIntervalSinceDate(now), -2400);
    }
}

// Across seasons, hemispheres, a clock change and the polar night.
const std::vector<std::pair<Place, double>> kScenarios = {
    {kBerlinPlace, kNewYear},
    {kBerlinPlace, kMidsummerMorning},
    {{"99", std::nullopt, std::nullopt, "Europe/Berlin"}, kBeforeAutumnChange},
    {{"4711", -33.87, 151.21, ""}, kNewYear + 13800},
    {{"5005", 78.22, 15.65, ""}, kNewYear + 43200},
    {{"123456", 1.29, 103.85, ""}, kMidsummerMorning},
};

TEST_F(WeatherFeedGeneratorTest, ValuesAreInRangeAndAgreeWithEachOther) {
    // The same rules must hold for every place and moment of the table; the trace names the one
    // that fails.
    for (const auto& [place, seconds] : kScenarios) {
        SCOPED_TRACE(place.lid + " at " + std::to_string(seconds));
        const pf::Date now(seconds);
        const FeedDocument feed(WeatherFeedGenerator::document(requestFor(place), now));
        ASSERT_TRUE(feed.wellFormed());

        const Element obs = feed.named("obs").front();
        const int ww = static_cast<int>(obs.number("ww"));
        EXPECT_TRUE(kForecastCodes.count(ww) || kRecentCodes.count(ww)) << ww;
        expectWeatherAgrees(obs);
        expectWindAndPressure(obs, true);
        EXPECT_LE(obs.number("td"), obs.number("tt"));
        // The amount of an observation covers the past hour.
        EXPECT_EQ(obs.number("rrrh"), 1);
        // Both a recent code and one for precipitation still falling satisfy this; what fails is
        // rain in the gauge under a code that speaks only of the sky.
        if (obs.number("rrr") > 0) {
            EXPECT_GE(ww, 20) << "rain in the past hour shows in the code";
        }

        for (const Element& day : feed.named("day")) expectDay(day);
        for (const Element& hour : feed.named("hour")) expectStep(hour, true);
        for (const Element& interval : feed.named("interval")) expectStep(interval, false);
    }
}

TEST_F(WeatherFeedGeneratorTest, EveryStepOfADayLiesBetweenItsLowAndItsHigh) {
    for (const auto& [place, seconds] : kScenarios) {
        SCOPED_TRACE(place.lid + " at " + std::to_string(seconds));
        const pf::Date now(seconds);
        const auto zone = zoneOf(place);
        const FeedDocument feed(WeatherFeedGenerator::document(requestFor(place), now));
        const auto days = feed.named("day");
        struct Step {
            std::string name, dtg;
            pf::Date start, end;
            double tt;
        };
        // Hours and intervals are gathered once, with start and end worked out, because the loop
        // below goes through them again for each day.
        std::vector<Step> steps;
        for (const Element& e : feed.elements()) {
            if (e.name != "hour" && e.name != "interval") continue;
            const pf::Date end = dateOf(e);
            steps.push_back({e.name, e.text("dtg"), end.dateByAddingTimeInterval(-e.number("interval")), end,
                             e.number("tt")});
        }
        for (int day = 0; day < static_cast<int>(days.size()); ++day) {
            // The day's low belongs to the night before it: the day runs from 18:00 the evening before.
            const pf::Date from = localTime(zone, now, day - 1, 18), to = localTime(zone, now, day, 18);
            const double tn = days[day].number("tn"), tx = days[day].number("tx");
            int covered = 0;
            for (const Step& step : steps) {
                // Only steps wholly inside the window count. A step from 12:00 to 18:00 belongs to
                // today and one from 18:00 to midnight to tomorrow; one that straddles 18:00 is
                // left out on both sides.
                if (step.start < from || step.end > to) continue;
                ++covered;
                EXPECT_GE(step.tt, tn) << step.name << " " << step.dtg;
                EXPECT_LE(step.tt, tx) << step.name << " " << step.dtg;
            }
            // Today's window may already be over when the feed begins, so day 0 may have no steps.
            // On later days at least one step has to count, or the two checks above would pass
            // without having compared anything.
            if (day > 0) {
                EXPECT_GT(covered, 0) << "day " << day;
            }
        }
    }
}

TEST_F(WeatherFeedGeneratorTest, SymbolsShowTheSunByDayAndTheMoonByNight) {
    for (const auto& [place, seconds] : kScenarios) {
        SCOPED_TRACE(place.lid + " at " + std::to_string(seconds));
        // Must be the position the generator itself uses for a request without coordinates, or the
        // sun would be worked out for another place.
        const double latitude = place.latitude.value_or(WeatherFeedGenerator::kDefaultLatitude);
        const double longitude = place.longitude.value_or(WeatherFeedGenerator::kDefaultLongitude);
        const auto zone = zoneOf(place);
        const FeedDocument feed(WeatherFeedGenerator::document(requestFor(place), pf::Date(seconds)));
        vbase::SunCalculations sun;
        int judged = 0;
        for (const Element& e : feed.elements()) {
            if (e.name != "obs" && e.name != "hour" && e.name != "interval") continue;
            // An observation describes a moment and has no length. A step is judged at its middle,
            // half its length before the end that dtg gives.
            const double length = e.name == "obs" ? 0 : e.number("interval");
            const pf::Date middle = dateOf(e).dateByAddingTimeInterval(-length / 2);
            // Near sunrise and sunset two almanacs may differ by a few minutes.
            const bool daylight = sun.isDayLightAtDate(middle, longitude, latitude, zone);
            // Leaves out an element when the sun rises or sets within 15 minutes of its middle,
            // since the expected body could then go either way.
            if (sun.isDayLightAtDate(middle.dateByAddingTimeInterval(-900), longitude, latitude, zone) != daylight ||
                sun.isDayLightAtDate(middle.dateByAddingTimeInterval(900), longitude, latitude, zone) != daylight)
                continue;
            ++judged;
            EXPECT_EQ(digitsOf(e.number("symbol")).body, daylight ? 1 : 2) << e.name << " " << e.text("dtg");
        }
        // Keeps the skipping above from emptying the test: over a hundred elements must really
        // have been compared in each scenario.
        EXPECT_GT(judged, 100);
    }
}

TEST_F(WeatherFeedGeneratorTest, SameLocationAndClockGiveTheSameDocument) {
    // The first two documents take their time from this clock, while the third is given the same
    // moment and must match them to the byte.
    environment.clock().set(pf::Date(kMidsummerMorning));
    const std::string first = WeatherFeedGenerator::document(requestFor(kBerlinPlace));
    EXPECT_EQ(first, WeatherFeedGenerator::document(requestFor(kBerlinPlace)));
    EXPECT_EQ(first, WeatherFeedGenerator::document(requestFor(kBerlinPlace), pf::Date(kMidsummerMorning)))
        << "the environment's clock is the default";
    // Another identifier at the same moment has to change the text, so a generator that ignored
    // its request would fail.
    EXPECT_NE(first, WeatherFeedGenerator::document(requestFor({"18228266", std::nullopt, std::nullopt, ""})));
}

TEST_F(WeatherFeedGeneratorTest, ALaterRequestTellsTheSameWeatherForTheSameHours) {
    const auto hoursAt = [](double seconds) {
        return FeedDocument(WeatherFeedGenerator::document(requestFor(kBerlinPlace), pf::Date(seconds))).named("hour");
    };
    const auto earlier = hoursAt(kMidsummerMorning);
    // Forty minutes on, the clock reaches 11:00 UTC exactly, so the later feed starts with a
    // different step than the earlier one.
    const auto later = hoursAt(kMidsummerMorning + 2400);
    std::size_t compared = 0;
    for (const Element& hour : later) {
        // Steps are matched by the text of their end time and not by position, because the later
        // feed no longer has the earlier one's first step.
        const auto same = std::find_if(earlier.begin(), earlier.end(),
                                       [&](const Element& e) { return e.text("dtg") == hour.text("dtg"); });
        if (same == earlier.end()) continue;
        ++compared;
        EXPECT_EQ(same->attributes, hour.attributes) << hour.text("dtg");
    }
    // Guards against comparing next to nothing. With the step lengths tested above, a feed from
    // 12:20 local time has 60 steps of one hour, 32 of three and 32 of six, 124 in all.
    EXPECT_GT(compared, 100u);
}

TEST_F(WeatherFeedGeneratorTest, CoordinatesOfTheRequestPlaceTheFeed) {
    // Without a known zone the place keeps solar time in whole hours.
    const FeedDocument sydney(WeatherFeedGenerator::document(requestFor(kScenarios[3].first), pf::Date(kNewYear)));
    // Nineteen characters hold date and time without a zone, so the rest is the offset. 151.21
    // degrees give ten hours.
    EXPECT_EQ(sydney.named("obs").front().text("dtg").substr(19), "+10:00");
    const FeedDocument west(WeatherFeedGenerator::document({"77", Module::Premium, 40.7, -74.0}, pf::Date(kNewYear)));
    // -74.0 / 15 is -4.93, which rounds to five hours behind UTC.
    EXPECT_EQ(west.named("hour").front().text("dtg").substr(19), "-05:00");

    // Midsummer noon is warmer in Berlin than at the tip of South America.
    const auto meanHigh = [](const FeedDocument& feed) {
        double sum = 0;
        for (const Element& day : feed.named("day")) sum += day.number("tx");
        // 15 is the number of days in a premium feed, so the sum becomes a mean.
        return sum / 15;
    };
    const FeedDocument north(WeatherFeedGenerator::document(requestFor(kBerlinPlace), pf::Date(kMidsummerMorning)));
    const FeedDocument south(
        WeatherFeedGenerator::document({"18228265", Module::Premium, -53.0, -70.9}, pf::Date(kMidsummerMorning)));
    EXPECT_GT(meanHigh(north), meanHigh(south) + 10);
}

TEST_F(WeatherFeedGeneratorTest, WinterSnowsAndSummerThunders) {
    // Across many places, as weather should: frost and snow in January, thunder and UV in June.
    std::set<int> januaryCodes, juneCodes;
    double januaryHigh = 0, juneHigh = 0, juneUV = 0;
    int wetHours = 0, hours = 0;
    // Twenty identifiers without coordinates, each at both moments. The bounds below apply to all
    // of them together, so a single place may well stay without snow or thunder.
    for (int lid = 1000; lid < 1020; ++lid) {
        for (const double seconds : {kNewYear, kMidsummerMorning}) {
            const FeedDocument feed(WeatherFeedGenerator::document(requestForID(std::to_string(lid)), pf::Date(seconds)));
            // Comparing doubles for equality is exact here, because seconds is a copy of one of
            // the two constants.
            auto& codes = seconds == kNewYear ? januaryCodes : juneCodes;
            for (const Element& hour : feed.named("hour")) {
                codes.insert(static_cast<int>(hour.number("ww")));
                ++hours;
                // The comparison adds 1 for a step with an amount and 0 otherwise, whatever the
                // length of the step.
                wetHours += hour.number("rrr") > 0;
            }
            // 300 is 20 places times 15 days, so adding up these shares gives the mean high of
            // each month. Changing the number of places requires changing the divisor too.
            for (const Element& day : feed.named("day")) {
                (seconds == kNewYear ? januaryHigh : juneHigh) += day.number("tx") / 300;
                if (seconds != kNewYear) juneUV = std::max(juneUV, day.number("uvi"));
            }
        }
    }
    EXPECT_TRUE(januaryCodes.count(71) || januaryCodes.count(73));
    EXPECT_TRUE(juneCodes.count(95));
    EXPECT_FALSE(juneCodes.count(71));
    EXPECT_GT(januaryHigh, -6);
    EXPECT_LT(januaryHigh, 8);
    EXPECT_GT(juneHigh, 16);
    EXPECT_LT(juneHigh, 30);
    EXPECT_GE(juneUV, 6);
    // Both months count together: more than a tenth but less than half of all steps must bring
    // precipitation.
    EXPECT_GT(wetHours, hours / 10);
    EXPECT_LT(wetHours, hours / 2);
}

// Validity check and generator have to agree: what isValidLocationID turns down must also make
// document throw, so that no caller gets a feed for an identifier that is not one.
TEST_F(WeatherFeedGeneratorTest, RefusesWhatIsNoLocationIdentifier) {
    struct Case {
        std::string id;
        bool valid;
    };
    // 4294967295 is the largest unsigned 32-bit number and still valid, while 12345678901 lies
    // beyond it. Zero, a leading zero, a sign, a letter and a trailing space are each refused.
    const std::vector<Case> cases = {{"18228265", true}, {"1", true},    {"4294967295", true}, {"", false},
                                     {"0", false},       {"012", false}, {"12a", false},       {"-5", false},
                                     {"12345678901", false}, {"12 ", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(WeatherFeedGenerator::isValidLocationID(c.id), c.valid) << '"' << c.id << '"';
        if (!c.valid) {
            EXPECT_THROW(WeatherFeedGenerator::document(requestForID(c.id)), std::invalid_argument) << c.id;
        }
    }
    EXPECT_EQ(WeatherFeedGenerator::moduleNamed("premium"), Module::Premium);
    EXPECT_EQ(WeatherFeedGenerator::moduleNamed("observation"), Module::Observation);
    // Module names are case-sensitive, and an unknown one yields an empty optional, not an
    // exception.
    EXPECT_EQ(WeatherFeedGenerator::moduleNamed("Premium"), std::nullopt);
}

}  // namespace
