/*
 * Tests how day and hour records become the numbered value series that the charts draw. Amounts
 * and sunshine of a longer period are split into single hours, while temperature, wind and
 * pressure keep one value per record. The helpers read a series back as plain numbers or dates in
 * stored order, so the tests can compare whole lists. The remaining cases cover missing and
 * extreme input, unit conversion, local times of day values, and the column count and bar width
 * derived from the dates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Veltrano/wind/graph/HorizontalGraphData.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "tests/Veltrano/forecast/ForecastWorld.h"

using app::HorizontalGraphData;
using forecasttest::ForecastWorld;

namespace {

constexpr double kHour = 3600;
constexpr double kMarch10 = 1773100800;  // 10 March 2026, 00:00 UTC

std::shared_ptr<vbase::WSDay> day(double date, double tx = 10, double tn = 2) {
    auto record = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSDay>(vbase::WeatherStoreModel::kDayEntity);
    record->setDate(pf::Date(date));
    record->setTx(tx), record->setTn(tn);
    return record;
}

// A step covers the interval seconds before end. Only amount and sunshine are parameters, because
// these two depend on the length of the period; sunshine is in minutes.
std::shared_ptr<vbase::WSHour> hour(double end, double interval, double rrr = 0, double sun = 0) {
    auto step = ForecastWorld::step(end, interval);
    step->setTt(8.0), step->setTd(3.0), step->setFf(10.0), step->setFfg(20.0), step->setPpp(1010.0), step->setPrrr(40);
    step->setRrr(rrr), step->setSun(sun);
    return step;
}

// Meant for ids that exist: getGraph returns null for others, and the result is dereferenced here.
std::vector<double> valuesOf(const HorizontalGraphData& data, long long id) {
    std::vector<double> values;
    for (const auto& value : data.getGraph(id)->values()) values.push_back(value.value());
    return values;
}

std::vector<double> datesOf(const HorizontalGraphData& data, long long id) {
    std::vector<double> dates;
    for (const auto& value : data.getGraph(id)->values()) dates.push_back(value.valueDate().timeIntervalSince1970());
    return dates;
}

HorizontalGraphData series(const std::vector<std::shared_ptr<vbase::WSHour>>& hours,
                           const std::shared_ptr<vbase::LocationResult>& place, int pressureUnit = 0) {
    return HorizontalGraphData({day(kMarch10)}, hours, 0, 1, pressureUnit, 0, place);
}

class ChartSeriesTest : public ::testing::Test {
protected:
    ForecastWorld world_;
    std::shared_ptr<vbase::LocationResult> berlin_ = ForecastWorld::berlin();
};

}  // namespace

TEST_F(ChartSeriesTest, ThreeHourAmountsAreSharedNewestFirstAndMissingOnesAddNothing) {
    const double end = kMarch10 + 14 * kHour;  // 15:00 in Berlin
    const auto data = series({hour(end, 3 * kHour, 3.0)}, berlin_);
    EXPECT_EQ(valuesOf(data, HorizontalGraphData::kPrecipitation), (std::vector<double>{1, 1, 1}));
    // Inside a record the dates run backwards from its end, so the first share belongs to the
    // latest hour.
    EXPECT_EQ(datesOf(data, HorizontalGraphData::kPrecipitation), (std::vector<double>{end, end - kHour, end - 2 * kHour}));
    // A feed's absurd amount and sunshine (kept in single precision) are shared out like any
    // other, never read as integers.
    const auto huge = series({hour(end, 3 * kHour, 3e38, 1e38)}, berlin_);
    const auto amounts = valuesOf(huge, HorizontalGraphData::kPrecipitation);
    ASSERT_EQ(amounts.size(), 3u);
    // 3e38 over three hours is 1e38 each, compared as float because the records keep no more
    // precision than that.
    for (const double amount : amounts) EXPECT_FLOAT_EQ(static_cast<float>(amount), 1e38f);
    for (const double minutes : valuesOf(huge, HorizontalGraphData::kSunshine)) EXPECT_LE(minutes, 59);
    const auto missing = series({hour(end, 3 * kHour, -9999)}, berlin_);
    EXPECT_TRUE(missing.getGraph(HorizontalGraphData::kPrecipitation)->values().empty());
    // Only the amount is missing, so the same record still contributes its temperature and wind,
    // one value each and not one per hour.
    EXPECT_EQ(missing.getGraph(HorizontalGraphData::kHourlyTemperature)->values().size(), 1u);
    EXPECT_EQ(missing.getGraph(HorizontalGraphData::kWind)->values().size(), 1u);
}

TEST_F(ChartSeriesTest, PeriodsOutsideWholeHoursOfADayAddNeitherAmountNorSunshine) {
    // 0 s, half an hour, a missing or absurd length, past a day, or no number at all.
    for (const double interval : {0.0, 1800.0, -9999.0, -7200.0, 25 * kHour, 1e9, double(INFINITY), double(NAN)}) {
        const auto data = series({hour(kMarch10 + 12 * kHour, interval, 2.0, 30)}, berlin_);
        EXPECT_TRUE(data.getGraph(HorizontalGraphData::kPrecipitation)->values().empty()) << interval;
        EXPECT_TRUE(data.getGraph(HorizontalGraphData::kSunshine)->values().empty()) << interval;
        // An unusable period does not discard the record: the temperature holds for its end time
        // and needs no length.
        EXPECT_EQ(data.getGraph(HorizontalGraphData::kHourlyTemperature)->values().size(), 1u) << interval;
    }
    // One hour keeps its sunshine whole: the cap of 59 is for shared-out minutes only.
    const auto hourly = series({hour(kMarch10 + 12 * kHour, kHour, 0.2, 60)}, berlin_);
    EXPECT_EQ(valuesOf(hourly, HorizontalGraphData::kSunshine), (std::vector<double>{60}));
}

TEST_F(ChartSeriesTest, SunshineIsSharedWithinWhatTheSunAllowsEachHour) {
    // Six hours ending 10:00 in Berlin; the sun rises at about 06:40, so the two earliest get none.
    const double end = kMarch10 + 9 * kHour;
    const auto data = series({hour(end, 6 * kHour, 0, 240)}, berlin_);
    const auto shares = valuesOf(data, HorizontalGraphData::kSunshine);
    ASSERT_EQ(shares.size(), 6u);
    double total = 0;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        const double slotEnd = end - static_cast<double>(i) * kHour;
        // The sun time comes in seconds, so dividing by 60 makes it comparable with the shares in
        // minutes. Slot i is the hour that ends i hours before the record's end.
        const double possible =
            vbase::MeteoMapping::astronomicSuntimeForRange(vbase::OVTimeRange(pf::Date(slotEnd - kHour), pf::Date(slotEnd)), *berlin_) / 60;
        EXPECT_LE(shares[i], std::min(possible, 59.0) + 1e-9) << i;
        total += shares[i];
    }
    // Slots 4 and 5 are 05:00 to 06:00 and 04:00 to 05:00 in Berlin, both before sunrise.
    EXPECT_EQ(shares[4], 0);
    EXPECT_EQ(shares[5], 0);
    // An even split would give 240 / 6 = 40 minutes; the dark hours take none, so the later ones
    // have to take more.
    EXPECT_GT(shares[0], 40);
    // An upper limit and not an equality, because the caps can leave minutes over: three full
    // hours of 59 and about 20 minutes after sunrise hold roughly 197 of the 240.
    EXPECT_LE(total, 240);
}

TEST_F(ChartSeriesTest, MissingValuesAreCarriedButStayOutOfTheExtremes) {
    auto gap = hour(kMarch10 + 13 * kHour, kHour);
    gap->setTt(-9999), gap->setPpp(-9999);
    auto huge = hour(kMarch10 + 14 * kHour, kHour);
    huge->setTt(1e39), huge->setFf(INFINITY);  // beyond single precision: read as infinity
    const auto data = series({hour(kMarch10 + 12 * kHour, kHour), gap, huge}, berlin_, 1);
    const auto* temperatures = data.getGraph(HorizontalGraphData::kHourlyTemperature);
    // Infinity is turned into the missing mark as well. Both entries keep their place in the list,
    // so indices still match the records.
    EXPECT_EQ(valuesOf(data, HorizontalGraphData::kHourlyTemperature), (std::vector<double>{8, -9999, -9999}));
    EXPECT_EQ(temperatures->min(), 8);
    EXPECT_EQ(temperatures->max(), 8);
    // A missing pressure stays missing in inches of mercury, where −9999 would convert to −295.
    EXPECT_EQ(valuesOf(data, HorizontalGraphData::kPressure)[1], -9999);
    // 1010 hPa is about 29.83 inches of mercury; a converted missing mark would have pulled this
    // minimum far below zero.
    EXPECT_NEAR(data.getGraph(HorizontalGraphData::kPressure)->min(), 1010 / 33.86389, 1e-9);
    EXPECT_EQ(valuesOf(data, HorizontalGraphData::kWind)[2], -9999);
    // A series without a valid value keeps its starting extremes.
    const auto empty = series({}, berlin_);
    EXPECT_FALSE(empty.getGraph(HorizontalGraphData::kWind)->hasValidValue());
    // The minimum starts at the largest float, so that the first valid value replaces it. Check
    // hasValidValue before using the extremes.
    EXPECT_EQ(empty.getGraph(HorizontalGraphData::kWind)->min(), app::Graph::kFloatMax);
    EXPECT_EQ(empty.getGraph(-1), nullptr);
    EXPECT_EQ(empty.getGraph(11), nullptr);
}

// A day's date is midnight UTC, and its values are placed by the local clock of the place. The
// column count follows from the span between first and last day, is at least 7, and treats the
// span as no longer than 1e12 seconds, which gives 11574074 + 1 columns for the absurd date.
TEST_F(ChartSeriesTest, DayValuesStandAtLocalEveningAndMorningAndDaysCountColumns) {
    auto tokyo = ForecastWorld::placeAt(1850147, "Tokyo", 35.69, 139.69, "Asia/Tokyo");
    std::vector<std::shared_ptr<vbase::WSDay>> days;
    for (int i = 0; i <= 15; ++i) days.push_back(day(kMarch10 + i * 86400.0, 10 + i, 2));
    const HorizontalGraphData data(days, {}, 1, 1, 0, 0, tokyo);
    // Midnight in Tokyo is nine hours before midnight UTC; 64800 s later it is 18:00 there, and
    // 21600 s later 06:00.
    EXPECT_EQ(datesOf(data, HorizontalGraphData::kMaxTemperature)[0], kMarch10 - 9 * kHour + 64800);
    EXPECT_EQ(datesOf(data, HorizontalGraphData::kMinTemperature)[0], kMarch10 - 9 * kHour + 21600);
    // The first high is 10 degrees Celsius and temperature unit 1 converts it: 10 * 1.8 + 32 = 50.
    EXPECT_EQ(valuesOf(data, HorizontalGraphData::kMaxTemperature)[0], 50);  // °F
    EXPECT_EQ(data.dayCount(), 16);
    EXPECT_EQ(data.getGraph(HorizontalGraphData::kMaxTemperature)->hourstep(), 24);
    EXPECT_EQ(HorizontalGraphData(std::vector(days.begin(), days.begin() + 5), {}, 0, 1, 0, 0, tokyo).dayCount(), 7);
    // Days a broken feed dated ages apart still give a whole number of columns.
    EXPECT_EQ(HorizontalGraphData({day(kMarch10), day(kMarch10 + 1e300)}, {}, 0, 1, 0, 0, tokyo).dayCount(),
              1'000'000'000'000 / 86400 + 1);
    const HorizontalGraphData none({}, {}, 0, 1, 0, 0, tokyo);
    EXPECT_EQ(none.dayCount(), 7);
    // Without days there is no first date, although the column count still has a value; test
    // mindate before using it.
    EXPECT_FALSE(none.mindate());
    // No zone: no offset.
    auto nowhere = ForecastWorld::placeAt(1, "Nowhere", 0, 0, "Not/AZone");
    // The high stands at 18:00 counted from midnight UTC, since an unknown zone shifts nothing.
    EXPECT_EQ(datesOf(HorizontalGraphData({days[0]}, {}, 0, 1, 0, 0, nowhere), 0)[0], kMarch10 + 64800);
}

TEST_F(ChartSeriesTest, BarWidthsAreTheSmallestWholeHourGap) {
    std::vector<std::shared_ptr<vbase::WSHour>> hours;
    // Mixes hourly records ending at 1, 2 and 3 with three-hourly ones ending at 6, 9 and 12, so
    // the gaps are 1 and 3 and the smaller one must win.
    for (int i = 1; i <= 3; ++i) hours.push_back(hour(kMarch10 + i * kHour, kHour, 0.1, 10));
    for (int i = 2; i <= 4; ++i) hours.push_back(hour(kMarch10 + i * 3 * kHour, 3 * kHour, 0.3, 30));
    const auto data = series(hours, berlin_);
    EXPECT_EQ(data.getGraph(HorizontalGraphData::kWind)->hourstep(), 1);
    EXPECT_EQ(data.getGraph(HorizontalGraphData::kGusts)->hourstep(), 1);
    EXPECT_EQ(data.getGraph(HorizontalGraphData::kPrecipitation)->hourstep(), 1);
    const auto threeHourly = series({hour(kMarch10 + 3 * kHour, 3 * kHour), hour(kMarch10 + 6 * kHour, 3 * kHour)}, berlin_);
    // With ends at 3 and 6 the only gap is three hours, so the wind bars become three hours wide.
    EXPECT_EQ(threeHourly.getGraph(HorizontalGraphData::kWind)->hourstep(), 3);
    // Shared-out amounts go back in time inside a record: those gaps never count, the next record's does.
    EXPECT_EQ(threeHourly.getGraph(HorizontalGraphData::kPrecipitation)->hourstep(), 1);
    // A single value has no gap to measure, so the step stays at its large starting number.
    EXPECT_EQ(series({hour(kMarch10 + kHour, kHour)}, berlin_).getGraph(HorizontalGraphData::kWind)->hourstep(), 8928);
}
