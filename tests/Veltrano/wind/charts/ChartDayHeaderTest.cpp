/*
 * Checks the day header above the charts and the small views it is made of. Two tests run the
 * whole chart screen on downloaded data and find the header's parts by size and type among its
 * subviews, because they have to match the screen's days by position. The other two make a symbol
 * view or a weekday label on their own, without a screen. The label test goes down to rendered
 * pixels, as the line the letters stand on cannot be read from a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/wind/charts/screen/OVChartViewController.h"
#include "Veltrano/wind/charts/views/BaselineLabel.h"
#include "Veltrano/wind/charts/views/DayButton.h"
#include "Veltrano/wind/charts/views/SymbolContainerView.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/Color.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/render/Snapshot.h"
#include "tests/Veltrano/wind/charts/ChartScreenWorld.h"

using app::OVChartViewController;
using forecasttest::Phone;

namespace {

class ChartDayHeaderTest : public chartstest::ChartScreenFixture {
protected:
    // The day views of the header, day 0 first.
    static std::vector<pf::ui::View*> dayViews(const OVChartViewController& screen) {
        std::vector<pf::ui::View*> views;
        // Without a header the result is empty, so a caller has to check the count before it
        // indexes.
        if (screen.nonVerticalScrollingViews().empty()) return views;
        for (const auto& view : screen.nonVerticalScrollingViews()[0]->subviews()) {
            // A day view is known only by its size, column width by 44; other subviews of the
            // header are passed over. The subview order is kept, and that is what makes index i
            // stand for day i.
            if (view->frame().width == static_cast<double>(screen.columnWidth()) && view->frame().height == 44) views.push_back(view.get());
        }
        return views;
    }
    // Counts labels only, so a tablet's button in front of them does not shift the index: 0 is the
    // weekday and 1 the date. Gives null when the day has fewer labels.
    static const pf::ui::Label* labelOf(const pf::ui::View& day, std::size_t which) {
        std::vector<const pf::ui::Label*> labels;
        for (const auto& view : day.subviews())
            if (const auto* label = dynamic_cast<const pf::ui::Label*>(view.get())) labels.push_back(label);
        return which < labels.size() ? labels[which] : nullptr;
    }
    // Call this only when the screen has built its header, since the first view is taken without a
    // check. Finds the first button that sits directly in the header; the buttons of a tablet's
    // days lie one level deeper, inside the day views.
    static const pf::ui::Button* infoButton(const OVChartViewController& screen) {
        for (const auto& view : screen.nonVerticalScrollingViews()[0]->subviews())
            if (const auto* button = dynamic_cast<const pf::ui::Button*>(view.get())) return button;
        return nullptr;
    }
};

// The lowest pixel row holding ink in a picture of white text on nothing.
int lowestInk(const pf::Image& picture) {
    // Conversion fixes the layout at four bytes per pixel, so the alpha of pixel x is byte 4 * x +
    // 3 whatever layout the snapshot had.
    const pf::Image rgba = picture.converted(pf::Image::PixelLayout::RGBA8);
    // Scans upwards from the bottom, so the first hit is the lowest row. Alpha must exceed 128:
    // faint pixels at a letter's edge do not count as ink. A picture without ink gives -1.
    for (int y = rgba.height() - 1; y >= 0; --y) {
        const std::uint8_t* row = rgba.row(y);
        for (int x = 0; x < rgba.width(); ++x)
            if (row[4 * x + 3] > 128) return y;
    }
    return -1;
}

}  // namespace

// The expected texts and shades are computed from the days' own dates with a GMT calendar, not
// written down as fixed dates, so the test holds for whichever days the download yields.
TEST_F(ChartDayHeaderTest, WeekendsAreShadedAndNamedByTheirDateInGMTWhateverTheDevicesZone) {
    // West of GMT the day's midnight GMT is still the evening before: it must not show Friday.
    pf::Environment::current().setDefaultTimeZoneName("America/Los_Angeles");
    ASSERT_TRUE(world_.download(berlin_));
    auto screen = makeScreen();
    screen->setCurrentLocation(berlin_);
    Phone phone(screen);
    const auto views = dayViews(*screen);
    const auto& days = screen->dayData();
    ASSERT_EQ(views.size(), days.size());
    // Seven days in a row are sure to include a Saturday, which the check after the loop relies
    // on.
    ASSERT_GE(days.size(), 7u);
    pf::Calendar gmt(pf::TimeZone::utc());
    // Weekdays count from 1 for Sunday, so index 0 is only a filler, met when the calendar gives
    // no weekday.
    const std::vector<std::string> names{"", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    bool sawSaturday = false;
    for (std::size_t i = 0; i < days.size(); ++i) {
        SCOPED_TRACE(i);
        const auto parts = gmt.components(*days[i]->date());
        const int weekday = parts.weekday.value_or(0);
        const bool weekend = weekday == 1 || weekday == 7;
        sawSaturday = sawSaturday || weekday == 7;
        const auto shade = views[i]->backgroundColor();
        // A weekday may have no background or a fully transparent one; both count as unshaded.
        EXPECT_EQ(shade.has_value() && shade->alpha() > 0, weekend);
        if (weekend) {
            EXPECT_EQ(*shade, pf::Color::colorWithWhite(0, 0.2));
        }
        const auto* weekdayLabel = labelOf(*views[i], 0);
        const auto* dateLabel = labelOf(*views[i], 1);
        ASSERT_TRUE(weekdayLabel && dateLabel);
        EXPECT_TRUE(dynamic_cast<const app::BaselineLabel*>(weekdayLabel));
        EXPECT_EQ(weekdayLabel->text(), names[static_cast<std::size_t>(weekday)]);
        // Month and day in the order of the locale (US English here), no year.
        EXPECT_EQ(dateLabel->text(), std::to_string(parts.month.value_or(0)) + "/" + std::to_string(parts.day.value_or(0)));
        // Weekday and date take 22 points each and so fill the 44 by which dayViews() recognises a
        // day.
        EXPECT_EQ(weekdayLabel->frame(), (pf::Rect{0, 0, static_cast<double>(screen->columnWidth()), 22}));
        EXPECT_EQ(dateLabel->frame(), (pf::Rect{0, 22, static_cast<double>(screen->columnWidth()), 22}));
        // Phones: nothing to tap.
        for (const auto& part : views[i]->subviews()) EXPECT_FALSE(dynamic_cast<app::DayButton*>(part.get()));
    }
    // Without this the loop could pass on days that never put the weekend shade to the test.
    EXPECT_TRUE(sawSaturday);
}

// The button is centred in the left column, which is 26 wide on a phone and 69 on a tablet, but
// keeps at least 10 from the edge. A button 22 wide would get (26 - 22) / 2 = 2 on a phone, hence
// 10, and 23.5 on a tablet, rounded to 24.
TEST_F(ChartDayHeaderTest, TheInfoButtonSitsInTheLeftColumnAndATabletsDaysAreButtons) {
    ASSERT_TRUE(world_.download(berlin_));
    struct Case {
        bool tablet;
        double dayOffset;
    };
    for (const Case test : {Case{false, 26}, Case{true, 69}}) {
        SCOPED_TRACE(test.tablet ? "tablet" : "phone");
        auto screen = makeScreen(test.tablet);
        screen->setCurrentLocation(berlin_);
        Phone phone(screen, test.tablet);
        const auto* info = infoButton(*screen);
        ASSERT_TRUE(info);
        const pf::Size size = info->frame().size();
        // Rounds in single precision, halves away from zero; the expected position must be rounded
        // like this to compare equal.
        const auto round = [](double value) { return static_cast<double>(std::round(static_cast<float>(value))); };
        EXPECT_EQ(info->frame().x, std::max(round((test.dayOffset - size.width) / 2), 10.0));
        EXPECT_EQ(info->frame().y, round((44 - size.height) / 2));
        if (!test.tablet) continue;
        const auto views = dayViews(*screen);
        ASSERT_FALSE(views.empty());
        for (std::size_t i = 0; i < views.size(); ++i) {
            // The button covers the day and lies below its texts.
            auto* button = dynamic_cast<app::DayButton*>(views[i]->subviews().front().get());
            ASSERT_TRUE(button);
            EXPECT_EQ(button->dayNumber(), static_cast<long long>(i));
            EXPECT_EQ(button->frame(), views[i]->bounds());
        }
    }
}

TEST_F(ChartDayHeaderTest, ASymbolViewMadeWithoutAFrameMakesItsSymbolThenItsBadgeWithoutOne) {
    app::SymbolContainerView view;
    ASSERT_EQ(view.subviews().size(), 2u);
    EXPECT_EQ(view.subviews()[0], view.symbolView());
    EXPECT_EQ(view.subviews()[1], view.alertView());
    EXPECT_EQ(view.symbolView()->frame(), (pf::Rect{0, 0, 0, 0}));
    EXPECT_EQ(view.alertView()->frame(), (pf::Rect{0, 0, 0, 0}));
    // The badge's frame is in the container's own coordinates: it takes the size 60 by 60, but not
    // the origin 5, 7.
    app::SymbolContainerView sized(pf::Rect{5, 7, 60, 60});
    EXPECT_EQ(sized.alertView()->frame(), (pf::Rect{0, 0, 60, 60}));
}

// A label that shrinks its text must move it down, so that narrow and wide columns share one
// baseline. Shrinking needs both the permission to adjust and a minimum scale; 82 points hold
// "Sat" at full size, 24 do not.
TEST_F(ChartDayHeaderTest, AWeekdayShrunkToItsColumnStaysOnTheLineOfTheOthers) {
    const auto weekday = [](double width) {
        auto label = std::make_shared<app::BaselineLabel>(pf::Rect{0, 0, width, 22});
        label->setText("Sat");
        label->setFont(pf::Font::boldSystemFontOfSize(17));
        label->setMinimumScaleFactor(0.5);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setTextAlignment(pf::TextAlignment::Center);
        label->setTextColor(pf::Color::whiteColor());
        return label;
    };
    auto wide = weekday(82);
    auto narrow = weekday(24);
    EXPECT_EQ(wide->baselineShift(), 0);
    // Makes sure the text really shrank, and by enough that the shift can be told apart from
    // rounding.
    ASSERT_LT(narrow->actualScaleFactor(), 0.8);
    EXPECT_GT(narrow->baselineShift(), 1);
    // At scale 2 a point is two pixel rows, so the tolerance of one row further down is half a
    // point.
    const auto full = pf::ui::snapshot(*wide, 2);
    const auto shrunk = pf::ui::snapshot(*narrow, 2);
    ASSERT_TRUE(full && shrunk);
    // The letters of "Sat" end on the baseline: both end on the same pixel row (one for rounding).
    EXPECT_NEAR(lowestInk(*shrunk), lowestInk(*full), 1);
    // A plain label would have centred the smaller text higher up.
    pf::ui::Label plain(pf::Rect{0, 0, 24, 22});
    plain.setText("Sat");
    plain.setFont(pf::Font::boldSystemFontOfSize(17));
    plain.setMinimumScaleFactor(0.5);
    plain.setAdjustsFontSizeToFitWidth(true);
    plain.setTextColor(pf::Color::whiteColor());
    const auto centred = pf::ui::snapshot(plain, 2);
    ASSERT_TRUE(centred);
    // More than two rows at scale 2 is more than one point, in line with the shift asked of the
    // narrow label above. This shows that the equal baselines come from BaselineLabel and not from
    // ordinary centring.
    EXPECT_LT(lowestInk(*centred), lowestInk(*full) - 2);
}
