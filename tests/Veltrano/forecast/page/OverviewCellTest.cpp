/*
 * Checks how the overview cell turns a list of forecast intervals into time labels, columns, a
 * sunlight band and a spoken value. The fixture inserts interval records into the shared weather
 * service's context and hands them to a laid-out cell through setData; the tests then read back
 * what the cell shows. The static helpers for height, local hour and part of the day are checked
 * on their own. The tests that expect a spoken value turn on the device's screen reader flag
 * before calling setData.
 */
#include <gtest/gtest.h>

#include "PageWorld.h"
#include "Veltrano/forecast/page/WeatherOverviewCellView.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "VeltranoBaseFramework/data/records/WSRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/GradientLayer.h"
#include "platform/ui/view/Device.h"

using app::WeatherOverviewCellView;
using pagetest::kHour;
using pagetest::PageWorld;

namespace {

class OverviewCellTest : public ::testing::Test {
protected:
    // The device is shared by the whole process, so a flag left on would reach later tests, among
    // them the one that expects an empty value without the screen reader.
    void TearDown() override { pf::ui::Device::currentDevice().setVoiceOverRunning(false); }
    // Three-hour intervals ending `first`, `first` + 3 h, …
    static std::vector<std::shared_ptr<vbase::WSRange>> intervals(double first, int count) {
        std::vector<std::shared_ptr<vbase::WSRange>> list;
        for (int i = 0; i < count; ++i) {
            auto range = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSRange>(vbase::WeatherStoreModel::kRangeEntity);
            range->setDate(pf::Date(first + 3 * kHour * i));
            range->setInterval(3 * kHour);
            range->setTt(4 + i), range->setRrr(0.4 * i), range->setSymbol(1), range->setN(3), range->setWw(0);
            list.push_back(range);
        }
        return list;
    }
    std::shared_ptr<WeatherOverviewCellView> cell() {
        auto made = std::make_shared<WeatherOverviewCellView>();
        made->setFrame({0, 0, 375, 125});
        made->layoutIfNeeded();
        return made;
    }

    PageWorld world_;
    std::shared_ptr<vbase::LocationResult> berlin_ = PageWorld::berlin();
};

TEST_F(OverviewCellTest, HeightIsAThirdOfTheWidthRounded) {
    EXPECT_EQ(WeatherOverviewCellView::cellHeightForWidth(375), 125);
    // 320 / 3 is 106.67, so this width tells rounding from truncation, which would give 106.
    EXPECT_EQ(WeatherOverviewCellView::cellHeightForWidth(320), 107);
}

TEST_F(OverviewCellTest, PartsOfTheDayAtEachBoundaryHour) {
    // Each part is probed at its first and last hour. Night runs from 22 through 5 across
    // midnight, so it takes four entries: 0 and 5 for the early stretch, 22 and 23 for the late
    // one.
    const std::pair<int, const char*> cases[] = {{0, "At Night"},       {5, "At Night"},       {6, "In the morning"},
                                                 {9, "In the morning"}, {10, "Prenoon"},       {11, "Prenoon"},
                                                 {12, "Midday"},        {13, "Midday"},        {14, "Afternoon"},
                                                 {17, "Afternoon"},     {18, "In the evening"}, {21, "In the evening"},
                                                 {22, "At Night"},      {23, "At Night"}};
    for (const auto& [hour, name] : cases) EXPECT_EQ(WeatherOverviewCellView::descriptionForEndTime(hour), name) << hour;
}

TEST_F(OverviewCellTest, TimesAndPartsOfTheDayFollowTheLocationsClock) {
    auto tokyo = PageWorld::placeAt(1850147, "Tokyo", 35.68, 139.69, "Asia/Tokyo");
    // 10:30 UTC is 19:30 in Tokyo and 11:30 on the device's clock (Berlin).
    EXPECT_EQ(WeatherOverviewCellView::localTimeIntervalEndHour(pf::Date(pagetest::kMarch10), *tokyo), 19);
    EXPECT_EQ(WeatherOverviewCellView::localTimeIntervalEndHour(pf::Date(pagetest::kMarch10), *berlin_), 11);
    auto row = cell();
    pf::ui::Device::currentDevice().setVoiceOverRunning(true);
    // Intervals ending 12:00, 15:00 and 18:00 UTC: 21:00, 00:00 and 03:00 in Tokyo.
    row->setData(intervals(pagetest::kMarch10 + 1.5 * kHour, 3), tokyo);
    // The first label is the start of the first interval, 21:00 less three hours, so 6:00 on a
    // twelve-hour clock; the second is that interval's end, 9:00. Berlin's clock would give 10:00
    // and 13:00.
    EXPECT_NE(row->label(0).text().find("6:00"), std::string::npos) << row->label(0).text();
    EXPECT_NE(row->label(1).text().find("9:00"), std::string::npos) << row->label(1).text();
    const std::string value = row->accessibilityValue();
    EXPECT_EQ(value.rfind("Near term outlook:Currently ", 0), 0u) << value;
    // Tokyo's end hours 21, 0 and 3 give one evening and two night parts. Berlin's would be 13, 16
    // and 19, with an afternoon and no night, so these two checks tell the clocks apart.
    EXPECT_NE(value.find("At Night"), std::string::npos) << value;
    EXPECT_EQ(value.find("Afternoon"), std::string::npos) << value;
    EXPECT_EQ(row->accessibilityLabel(), "Near-term-overview");
}

TEST_F(OverviewCellTest, AnEmptyListBlanksTheTimesAndHidesTheColumns) {
    auto row = cell();
    row->setData(intervals(pagetest::kMarch10 + kHour, 3), berlin_);
    EXPECT_EQ(row->tt0().text(), "-");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(row->range(i).isHidden());
    // The same cell was filled just before, so this shows that setData clears what an earlier call
    // left behind.
    row->setData({}, berlin_);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(row->label(i).text(), "") << i;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(row->range(i).isHidden()) << i;
}

TEST_F(OverviewCellTest, AShortListHidesTheMissingColumnsAndReadsNothingOfThem) {
    auto row = cell();
    pf::ui::Device::currentDevice().setVoiceOverRunning(true);
    row->setData(intervals(pagetest::kMarch10 + kHour, 2), berlin_);
    EXPECT_FALSE(row->range(1).isHidden());
    EXPECT_TRUE(row->range(2).isHidden());
    // Two intervals have three boundaries, labels 0 to 2, so the fourth stays empty.
    EXPECT_EQ(row->label(3).text(), "");
    // No end for the band: it is cleared.
    ASSERT_TRUE(row->sunlightGradient());
    EXPECT_TRUE(row->sunlightGradient()->colors().empty());
    const std::string value = row->accessibilityValue();
    std::size_t parts = 0;
    // Each interval read out mentions precipitation once, so the count equals the number of
    // columns spoken. Resuming one character further on keeps the search from finding the same
    // match again.
    for (std::size_t at = value.find("Precipitation"); at != std::string::npos; at = value.find("Precipitation", at + 1)) ++parts;
    EXPECT_EQ(parts, 2u) << value;
}

TEST_F(OverviewCellTest, TheBandIsBuiltOnceForTheSameLocationAndSpan) {
    auto row = cell();
    const auto list = intervals(pagetest::kMarch10 + kHour, 3);
    row->setData(list, berlin_);
    row->setData(list, berlin_);
    EXPECT_EQ(row->gradient().builds(), 1);
    EXPECT_FALSE(row->sunlightGradient()->colors().empty());
    // Moving the intervals by one hour changes the span, which forces a second build; the repeated
    // call above did not.
    row->setData(intervals(pagetest::kMarch10 + 2 * kHour, 3), berlin_);
    EXPECT_EQ(row->gradient().builds(), 2);
}

TEST_F(OverviewCellTest, WithoutTheScreenReaderNoValueIsSet) {
    auto row = cell();
    row->setData(intervals(pagetest::kMarch10 + kHour, 3), berlin_);
    EXPECT_EQ(row->accessibilityValue(), "");
}

}  // namespace
