/*
 * Pins down small rules shared by the weather records: switching a symbol code between its day and
 * night form, finding the middle of a time step, building night keys and writing the missing
 * value. These are direct calls with fixed inputs and share no state.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "VeltranoBaseFramework/data/records/Number.h"
#include "VeltranoBaseFramework/data/records/WeatherKeys.h"
#include "VeltranoBaseFramework/data/records/WeatherRules.h"

namespace {

struct SymbolCase {
    std::int64_t symbol;
    bool daylight;
    std::int64_t expected;
};

class SymbolForDaylight : public testing::TestWithParam<SymbolCase> {};

TEST_P(SymbolForDaylight, AgreesWithTheDaylight) {
    const SymbolCase& c = GetParam();
    EXPECT_EQ(vbase::symbolForDaylight(c.symbol, c.daylight), c.expected);
}

// Switching moves a code by one million and keeps the lower six digits: 1,999,999 at night gives
// 2,999,999, and 8,999,999 by day gives 7,999,999. A code that already fits the daylight is
// returned as it is.
INSTANTIATE_TEST_SUITE_P(Codes, SymbolForDaylight,
                         testing::Values(SymbolCase{1'999'999, false, 2'999'999},  // sun at night: moon
                                         SymbolCase{2'000'000, true, 1'000'000},   // moon by day: sun
                                         SymbolCase{1'000'000, true, 1'000'000},
                                         SymbolCase{2'500'000, false, 2'500'000},
                                         SymbolCase{8'999'999, true, 7'999'999},
                                         SymbolCase{0, false, 1'000'000},
                                         SymbolCase{9'000'000, true, 9'000'000},  // no variants
                                         SymbolCase{9'000'000, false, 9'000'000},
                                         SymbolCase{-9999, true, -9999},  // missing
                                         SymbolCase{-9999, false, -9999}));

TEST(StepMiddle, AThreeHourStepEndingAtNoonIsJudgedAtHalfPastTen) {
    const pf::Date noon = pf::Date::fromTimeIntervalSince1970(1'699'963'200);  // 2023-11-14 12:00 UTC
    const pf::Date halfPastTen = pf::Date::fromTimeIntervalSince1970(1'699'957'800);

    // Half of 10800 seconds is 5400, and 1,699,963,200 minus 5400 gives 1,699,957,800. The date
    // passed in is the end of the step, not its start.
    EXPECT_EQ(vbase::stepMiddle(noon, 10800), halfPastTen);
}

TEST(WeatherKeys, NightKeyAddsTheSuffix) {
    EXPECT_EQ(vbase::WeatherKeys::nightKey(vbase::WeatherKeys::ww), vbase::WeatherKeys::ww_n);
    EXPECT_EQ(vbase::WeatherKeys::nightKey(vbase::WeatherKeys::symbol), "symbol_n");
}

TEST(MissingValue, IsWrittenBackAsAnInteger) {
    const pf::Value written = vbase::Number(vbase::kMissingValue).toValue();

    // The type is checked as well as the number, because a floating-point -9999 would be a
    // different kind of value.
    EXPECT_EQ(written.type(), pf::Value::Type::Integer);
    EXPECT_EQ(written.integerValue(), -9999);
}

}  // namespace
