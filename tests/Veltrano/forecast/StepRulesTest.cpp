/*
 * Pins down how a forecast step is matched with warnings and judged as day or night, and how
 * warnings are grouped by type. Each test hands made-up steps and warnings, with times in epoch
 * seconds, to static StepRules functions. ForecastWorld::step takes the time at which a step ends,
 * so its hour lies before the value given.
 */
#include <gtest/gtest.h>

#include "ForecastWorld.h"
#include "Veltrano/forecast/common/StepRules.h"

using app::StepRules;
using forecasttest::ForecastWorld;

namespace {

constexpr double k13 = 1773147600;  // 10 March 2026, 13:00 UTC
constexpr double kHour = 3600;

class StepRulesTest : public ::testing::Test {
protected:
    ForecastWorld world_;
};

}  // namespace

TEST_F(StepRulesTest, AWarningMustReachIntoTheStep) {
    const auto step = ForecastWorld::step(k13 + kHour);  // 13:00 to 14:00
    EXPECT_EQ(StepRules::warningsFor(*step, {ForecastWorld::warning(k13 + 1800, k13 + 5 * kHour, 2)}).size(), 1u);
    // Touching is not overlapping: a warning that ends at 13:00, just as the step starts, is
    // dropped, and so is one that starts at 14:00.
    EXPECT_TRUE(StepRules::warningsFor(*step, {ForecastWorld::warning(k13 - 2 * kHour, k13, 2)}).empty());
    EXPECT_TRUE(StepRules::warningsFor(*step, {ForecastWorld::warning(k13 + kHour, k13 + 2 * kHour, 2)}).empty());
    const pf::Array both{ForecastWorld::warning(k13, k13 + kHour, 2), ForecastWorld::warning(k13 - kHour, k13 + 2 * kHour, 3)};
    EXPECT_EQ(StepRules::highestSeverity(StepRules::warningsFor(*step, both)), 3);
}

TEST_F(StepRulesTest, DaylightByTheStepsMiddle) {
    const pf::Date sunrise(k13 - 7 * kHour), sunset(k13 + 7 * kHour);  // 06:00 and 20:00
    // The step ending at sunrise (middle 05:30) is night, the next (06:30) day.
    EXPECT_FALSE(StepRules::isDaylight(*ForecastWorld::step(sunrise.timeIntervalSince1970()), sunrise, sunset, std::nullopt));
    EXPECT_TRUE(StepRules::isDaylight(*ForecastWorld::step(sunrise.timeIntervalSince1970() + kHour), sunrise, sunset, std::nullopt));
    // Exactly at sunset is no longer day.
    EXPECT_FALSE(StepRules::isDaylight(*ForecastWorld::step(sunset.timeIntervalSince1970() + 1800), sunrise, sunset, std::nullopt));
    // With no sun times the symbol decides, and with neither the answer is day.
    const auto noon = ForecastWorld::step(k13);
    EXPECT_TRUE(StepRules::isDaylight(*noon, std::nullopt, std::nullopt, std::string("sun")));
    EXPECT_FALSE(StepRules::isDaylight(*noon, std::nullopt, std::nullopt, std::string("nosun")));
    EXPECT_TRUE(StepRules::isDaylight(*noon, std::nullopt, std::nullopt, std::nullopt));
}

TEST_F(StepRulesTest, GroupsByTypeInListOrderWithTheTextSource) {
    // The arguments are start, end, severity and type, so types 5, 7, 5 make two groups, and group
    // 5 keeps severities 1 and 3 in that order.
    const pf::Array alerts{ForecastWorld::warning(0, 1, 1, 5), ForecastWorld::warning(1, 2, 2, 7), ForecastWorld::warning(2, 3, 3, 5)};
    const auto groups = StepRules::groupedByType(alerts);
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups.at(5).size(), 2u);
    EXPECT_EQ(groups.at(5)[1]->severity()->integerValue(), 3);
    EXPECT_TRUE(groups.at(7)[0]->delegate());
}
