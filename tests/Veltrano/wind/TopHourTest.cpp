#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Veltrano/forecast/common/StepRules.h"
#include "Veltrano/wind/common/WindThemeHelpers.h"
#include "VeltranoBaseFramework/data/records/WeatherKeys.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "platform/foundation/Format.h"
#include "tests/Veltrano/forecast/ForecastWorld.h"

using forecasttest::ForecastWorld;

namespace {

constexpr double kMarch29 = 1774742400;  // 29 March 2026, 00:00 UTC: the clocks go forward in Berlin

std::string feed(const std::string& steps) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<weatherfeed lid=\"18228265\" mode=\"premium\"><forecast expires=\"\">" +
           steps + "</forecast></weatherfeed>";
}

std::string step(const std::string& end, const std::string& ff, int interval = 3600) {
    return pf::format("<hour dtg=\"%@\" tt=\"5.0\" dd=\"200\" %@ ffg=\"30\" interval=\"%d\" symbol=\"1100000\"/>", end,
                      ff.empty() ? std::string() : "ff=\"" + ff + "\"", interval);
}

std::string endOf(const std::shared_ptr<vbase::WSHour>& hour) {
    return hour && hour->date() ? std::to_string(static_cast<long long>(hour->date()->timeIntervalSince1970())) : "none";
}

}  // namespace

TEST(TopHourTest, StrongestStepOfTheLocalDayTheEarliestOfATie) {
    ForecastWorld world;  // 10 March 2026, 11:30 in Berlin
    auto berlin = ForecastWorld::berlin();
    // The step ending at midnight belongs to the evening before, however strong; a missing speed reads 0.
    ASSERT_TRUE(world.import(feed(step("2026-03-10T00:00:00+01:00", "40") + step("2026-03-10T03:00:00+01:00", "12", 10800) +
                                  step("2026-03-10T06:00:00+01:00", "20", 10800) + step("2026-03-10T09:00:00+01:00", "20", 10800) +
                                  step("2026-03-10T12:00:00+01:00", "", 10800) + step("2026-03-11T03:00:00+01:00", "", 10800)),
                             berlin));
    const auto top = app::WindThemeHelpers::findTopHourForDayIndex(0, berlin);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->date()->timeIntervalSince1970(), 1773118800);  // 06:00 local
    // A day whose only step has no speed still has it as its top hour.
    EXPECT_TRUE(app::WindThemeHelpers::findTopHourForDayIndex(1, berlin));
    EXPECT_FALSE(app::WindThemeHelpers::findTopHourForDayIndex(3, berlin));
    auto nowhere = ForecastWorld::placeAt(0, "Nowhere", 1, 1, "Europe/Berlin");
    EXPECT_FALSE(app::WindThemeHelpers::findTopHourForDayIndex(0, nowhere));
    auto day = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSDay>(vbase::WeatherStoreModel::kDayEntity);
    day->setDate(pf::Date(1773100800));
    EXPECT_FALSE(app::WindThemeHelpers::findTopHour(*day, nowhere));
    EXPECT_EQ(endOf(app::WindThemeHelpers::findTopHour(*day, berlin)), endOf(top));
}

TEST(TopHourTest, BerlinsDownloadedDaysAgreeWithAPlainSearch) {
    ForecastWorld world;
    auto berlin = ForecastWorld::berlin();
    ASSERT_TRUE(world.download(berlin));
    for (const int day : {0, 1, 7, 14, 15}) {
        const auto range = vbase::OVTimeRange::localTimeRangeFromDay(day, day + 1, *berlin);
        const auto steps = app::StepRules::within(vbase::WeatherService::sharedManager().weatherDataHoursForRange(range, berlin), range);
        std::shared_ptr<vbase::WSHour> expected;
        for (const auto& hour : steps) {
            if (!expected || hour->ff().value_or(0).doubleValue() > expected->ff().value_or(0).doubleValue()) expected = hour;
        }
        EXPECT_EQ(endOf(app::WindThemeHelpers::findTopHourForDayIndex(day, berlin)), endOf(expected)) << day;
        if (day <= 1) { EXPECT_TRUE(expected) << day; }
    }
}

TEST(TopHourTest, BothSearchesAgreeOnTheDayTheClocksGoForward) {
    ForecastWorld world(kMarch29 + 8 * 3600);
    auto berlin = ForecastWorld::berlin();
    // The day has 23 hours: it ends at 22:00 UTC. The step after it is the strongest of the feed.
    ASSERT_TRUE(world.import(feed(step("2026-03-29T05:00:00+02:00", "8") + step("2026-03-30T00:00:00+02:00", "18") +
                                  step("2026-03-30T01:00:00+02:00", "35")),
                             berlin));
    auto day = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSDay>(vbase::WeatherStoreModel::kDayEntity);
    day->setDate(pf::Date(kMarch29));
    const auto byIndex = app::WindThemeHelpers::findTopHourForDayIndex(0, berlin);
    const auto byRecord = app::WindThemeHelpers::findTopHour(*day, berlin);
    EXPECT_EQ(endOf(byIndex), std::to_string(static_cast<long long>(kMarch29 + 22 * 3600)));
    EXPECT_EQ(endOf(byRecord), endOf(byIndex));
}

namespace {

// The search as the wind look defines it: the day's hours from the weather service, the step
// that ends as the day begins left out, the first the candidate, a strictly greater "ff"
// (missing or not finite: 0) replacing it.
std::shared_ptr<vbase::WSHour> walkedTopHour(int day, const std::shared_ptr<vbase::LocationResult>& location) {
    const auto uid = location->uid();
    if (!uid || uid->integerValue() == 0) return nullptr;
    const auto range = vbase::OVTimeRange::localTimeRangeFromDay(day, day + 1, *location);
    auto speed = [](const vbase::WSHour& hour) {
        const double ff = hour.ff() ? hour.ff()->doubleValue() : 0;
        return std::isfinite(ff) ? ff : 0;
    };
    std::shared_ptr<vbase::WSHour> top;
    for (const auto& hour : app::StepRules::within(vbase::WeatherService::sharedManager().weatherDataHoursForRange(range, location), range)) {
        if (!top || speed(*hour) > speed(*top)) top = hour;
    }
    return top;
}

struct AgreementCase {
    const char* name;
    std::string steps;
    bool unsavedGust;  // the 09:00 step's "ff" raised to 99 in the screens' context, not saved
    bool identified;
    const char* expected;  // the top hour's end, or "none"
};

}  // namespace

// The store's choice of the top hour and the walk over the day's hours agree, the store's
// unsaved changes included (the choice is then made over the objects).
TEST(TopHourTest, TheStoresChoiceAgreesWithWalkingTheHours) {
    const std::vector<AgreementCase> cases = {
        {"tie", step("2026-03-10T03:00:00+01:00", "20") + step("2026-03-10T06:00:00+01:00", "20"), false, true, "1773108000"},
        {"all missing", step("2026-03-10T03:00:00+01:00", "") + step("2026-03-10T06:00:00+01:00", ""), false, true, "1773108000"},
        {"negative", step("2026-03-10T03:00:00+01:00", "-5") + step("2026-03-10T06:00:00+01:00", "-2") +
                         step("2026-03-10T09:00:00+01:00", "-7"), false, true, "1773118800"},
        {"00:00 step", step("2026-03-10T00:00:00+01:00", "40") + step("2026-03-10T03:00:00+01:00", "10"), false, true, "1773108000"},
        {"no hours", step("2026-03-12T03:00:00+01:00", "10"), false, true, "none"},
        {"uid 0", step("2026-03-10T03:00:00+01:00", "10"), false, false, "none"},
        {"unsaved", step("2026-03-10T03:00:00+01:00", "20") + step("2026-03-10T09:00:00+01:00", "5"), true, true, "1773129600"},
    };
    for (const AgreementCase& c : cases) {
        ForecastWorld world;
        auto berlin = ForecastWorld::berlin();
        ASSERT_TRUE(world.import(feed(c.steps), berlin)) << c.name;
        if (c.unsavedGust) {
            const auto range = vbase::OVTimeRange::localTimeRangeFromDay(0, 1, *berlin);
            for (const auto& hour : vbase::WeatherService::sharedManager().weatherDataHoursForRange(range, berlin)) {
                if (hour->date()->timeIntervalSince1970() == 1773129600) hour->setValue(vbase::WeatherKeys::ff, 99.0);
            }
        }
        auto place = c.identified ? berlin : ForecastWorld::placeAt(0, "Nowhere", 52.5, 13.4, "Europe/Berlin");
        EXPECT_EQ(endOf(app::WindThemeHelpers::findTopHourForDayIndex(0, place)), c.expected) << c.name;
        EXPECT_EQ(endOf(walkedTopHour(0, place)), c.expected) << c.name;
    }
}
