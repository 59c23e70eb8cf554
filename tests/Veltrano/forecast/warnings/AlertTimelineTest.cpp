/*
 * Checks the warnings row of the forecast: bars on a three-day timeline, the sunlight gradient
 * behind them, the time labels and the title. A test builds warnings in a sandboxed world, hands
 * them with a place to a row 360 points wide and reads frames, colours and texts back. Bars and
 * gradient count from different day starts: the timeline from the local date's midnight written as
 * UTC, the gradient from the true local midnight. The world is built first, because it installs
 * the text source on the shared alert service.
 */
#include <gtest/gtest.h>

#include "Veltrano/forecast/warnings/AlertOverviewCellView.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/GradientLayer.h"
#include "tests/Veltrano/forecast/warnings/WarningsWorld.h"

using app::AlertOverviewCellView;
using warningstest::kDay;
using warningstest::kHour;
using warningstest::WarningsWorld;

namespace {

// 10 March 2026 00:00 UTC.
constexpr double kMarch10Midnight = 1773100800;

class AlertTimelineTest : public ::testing::Test {
protected:
    // Returns a row that was laid out both before and after it got its data, so the frames read
    // from it are settled. Its 360 points make a day 120 points and an hour 5, the numbers behind
    // the bar checks.
    std::shared_ptr<AlertOverviewCellView> cell(const std::vector<std::shared_ptr<vbase::OVAlertDescriptor>>& alerts,
                                                const std::shared_ptr<vbase::LocationResult>& location) {
        auto made = std::make_shared<AlertOverviewCellView>();
        made->setFrame({0, 0, 360, AlertOverviewCellView::kHeight});
        made->layoutIfNeeded();
        made->setData(alerts, location);
        made->layoutIfNeeded();
        return made;
    }
    // Keeps the order of the subviews, which is also the drawing order: index 0 is the lowest bar
    // in the pile.
    static std::vector<pf::Rect> bars(AlertOverviewCellView& row) {
        std::vector<pf::Rect> frames;
        for (const auto& bar : row.background().subviews()) frames.push_back(bar->frame());
        return frames;
    }
    // The stops' colours as 'n' (night) and 'd' (day).
    static std::string colours(const app::SunlightGradient::Stops& stops) {
        std::string out;
        // A colour that is neither of the two becomes '?', so a wrong shade fails the comparison
        // with the expected letters.
        for (const auto& colour : stops.colors) out += colour == app::Colors::daytime() ? 'd' : colour == app::Colors::nighttime() ? 'n' : '?';
        return out;
    }

    // Built anew for each test, which puts a fresh proxy on the shared alert service after a test
    // that replaced it.
    WarningsWorld world_;
    std::shared_ptr<vbase::LocationResult> berlin_ = WarningsWorld::berlin();
};

}  // namespace

TEST_F(AlertTimelineTest, BarsSitOnTheLocalClockAndHigherLevelsOnTop) {
    // Tomorrow 06:00 to 18:00 in Berlin (UTC+1): the second column from its 25 % to its 75 %.
    const double tomorrow = pagetest::PageWorld::berlinDay(1);
    // With 120 points a day the bar starts at 120 + 30 = 150 and is 60 wide, half a column for
    // twelve hours.
    auto row = cell({WarningsWorld::alert(tomorrow + 6 * kHour, tomorrow + 18 * kHour, 2, 1)}, berlin_);
    const double column = 360.0 / 3;
    ASSERT_EQ(bars(*row).size(), 1u);
    EXPECT_NEAR(bars(*row)[0].x, column * 1.25, 1e-9);
    EXPECT_NEAR(bars(*row)[0].width, column * 0.5, 1e-9);
    EXPECT_EQ(bars(*row)[0].height, AlertOverviewCellView::kHeight);
    EXPECT_EQ(row->background().subviews()[0]->backgroundColor(), app::Colors::alertLevel2());

    // Overlapping levels 3 and 1, given in that order: the level-3 bar is drawn last; a level
    // outside 1 to 3 is clear, and a warning without an end has no bar.
    auto missing = WarningsWorld::alert(tomorrow, tomorrow + kHour, 2, 1);
    // alert() fills in an end, so the open warning is made by clearing it afterwards.
    missing->setEndDTG(std::nullopt);
    row = cell({WarningsWorld::alert(tomorrow, tomorrow + 9 * kHour, 3, 1), WarningsWorld::alert(tomorrow + kHour, tomorrow + 5 * kHour, 1, 1),
                WarningsWorld::alert(tomorrow, tomorrow + kHour, 4, 1), missing},
               berlin_);
    // Four warnings go in and three bars come out. The row sorts by rising level, so the bars
    // stand in the order 1, 3, 4, and data() begins with the warning that was given second.
    ASSERT_EQ(row->background().subviews().size(), 3u);
    EXPECT_EQ(row->data().front()->severity()->intValue(), 1);
    EXPECT_EQ(row->background().subviews()[0]->backgroundColor(), app::Colors::alertLevel1());
    EXPECT_EQ(row->background().subviews()[1]->backgroundColor(), app::Colors::alertLevel3());
    EXPECT_EQ(row->background().subviews()[2]->backgroundColor(), pf::Color::clearColor());
    // Bars of warnings that reach beyond the three days are clipped by the timeline.
    EXPECT_TRUE(row->background().layer().masksToBounds());
}

TEST_F(AlertTimelineTest, AClockChangeMovesTheEndByTheOffsetAtTheTimelinesEnd) {
    // Saturday 28 March 2026, 10:00 UTC; Berlin moves to UTC+2 on the Sunday.
    world_.env.clock().set(pf::Date(1774692000));
    const double saturday = 1774656000;  // 00:00 UTC
    // 10:00 UTC is 11:00 in Berlin, still Saturday. The start is 00:00 UTC and not 23:00 UTC on
    // Friday, because the axis counts local clock time as if it were UTC.
    EXPECT_EQ(AlertOverviewCellView::timelineStart(world_.env.clock().now(), *berlin_).timeIntervalSince1970(), saturday);
    // By the clocks in Berlin this warning runs from 01:00 on Sunday to 02:00 on Monday.
    auto row = cell({WarningsWorld::alert(saturday + kDay, saturday + 2 * kDay, 2, 1)}, berlin_);
    const double k = 360.0 / AlertOverviewCellView::kTimelineSpan;
    ASSERT_EQ(bars(*row).size(), 1u);
    // The start moves by one hour and the end by two: 25 × 5 = 125 and 50 × 5 = 250 points. The
    // bar is 125 points wide although the warning lasts 24 hours; one offset for both ends would
    // give 120.
    EXPECT_NEAR(bars(*row)[0].x, k * (kDay + kHour), 1e-9);
    EXPECT_NEAR(bars(*row)[0].x + bars(*row)[0].width, k * (2 * kDay + 2 * kHour), 1e-9);
}

TEST_F(AlertTimelineTest, GradientStopsFollowSunriseAndSunsetPolarDaysAndUnknownZones) {
    struct Case {
        const char* what;
        double now;
        std::shared_ptr<vbase::LocationResult> place;
        std::string colours;
    };
    auto tromso = WarningsWorld::placeAt(3133880, "Tromsø", 69.65, 18.96, "Europe/Oslo");
    // The zone name is not a real one but the coordinates are, so sunrise and sunset can still be
    // worked out and only the start of the day has to fall back.
    auto unknown = WarningsWorld::placeAt(4711, "Nowhere", 52.53, 13.38, "Mars/Olympus");
    // Six letters read as night at midnight, night until an hour before sunrise, day at sunrise,
    // day until sunset, then night after dusk and at the day's end. A day without sunrise and
    // sunset needs just two stops of one colour, at 0 and 1.
    const Case cases[] = {
        {"Berlin, 15 January", 1768478400, berlin_, "nnddnn"},
        {"Berlin, 21 June", 1782043200, berlin_, "nnddnn"},
        {"Tromsø, polar night", 1766145600, tromso, "nn"},
        {"Tromsø, polar day", 1782043200, tromso, "dd"},
        {"unknown zone, March", pagetest::kMarch10, unknown, "nnddnn"},
    };
    // A row keeps one calculator for the places it shows in turn: twice through the cases, the
    // second time from the events it kept (polar ones too), it answers as a fresh one.
    vbase::SunCalculations kept;
    // The whole list goes through the calculator before its first place comes back, so Berlin is
    // asked again after Tromsø, and events kept for the wrong place or day would show as a
    // difference.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            const pf::Date start = AlertOverviewCellView::gradientDayStart(pf::Date(c.now), *c.place);
            const pf::Date end = start.dateByAddingTimeInterval(kDay);
            EXPECT_EQ(AlertOverviewCellView::gradientStops(start, end, *c.place, kept),
                      AlertOverviewCellView::gradientStops(start, end, *c.place))
                << c.what << ", pass " << pass;
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pf::Date start = AlertOverviewCellView::gradientDayStart(pf::Date(c.now), *c.place);
        const auto stops = AlertOverviewCellView::gradientStops(start, start.dateByAddingTimeInterval(kDay), *c.place);
        EXPECT_EQ(colours(stops), c.colours);
        // Colours and positions are paired by index, so both lists need the same length. The
        // positions have to rise from 0 to 1 for the gradient to span the whole day.
        ASSERT_EQ(stops.locations.size(), stops.colors.size());
        EXPECT_EQ(stops.locations.front(), 0);
        EXPECT_EQ(stops.locations.back(), 1);
        EXPECT_TRUE(std::is_sorted(stops.locations.begin(), stops.locations.end()));
    }
    // Berlin in June: light from about 04:45 to 21:30 on the local clock.
    const pf::Date june = AlertOverviewCellView::gradientDayStart(pf::Date(1782043200), *berlin_);
    // Midnight UTC of 21 June less the two hours of summer time: the local day begins at 22:00 UTC
    // on the 20th.
    EXPECT_EQ(june.timeIntervalSince1970(), 1782000000 - 7200);
    const auto stops = AlertOverviewCellView::gradientStops(june, june.dateByAddingTimeInterval(kDay), *berlin_);
    // Positions are fractions of the day, so times 24 gives hours: 0.198 is about 04:45.
    EXPECT_NEAR(stops.locations[2] * 24, 4.75, 0.25);
    EXPECT_NEAR(stops.locations[3] * 24, 21.5, 0.25);
    // Dawn takes one hour, so the last night stop sits 1/24 of the day before sunrise.
    EXPECT_NEAR(stops.locations[1], stops.locations[2] - 1.0 / 24, 1e-9);
    // An unknown zone counts as UTC.
    EXPECT_EQ(AlertOverviewCellView::gradientDayStart(pf::Date(pagetest::kMarch10), *unknown).timeIntervalSince1970(), kMarch10Midnight);
    // With an offset of zero the timeline starts at the same instant as the gradient, unlike in
    // Berlin.
    EXPECT_EQ(AlertOverviewCellView::timelineStart(pf::Date(pagetest::kMarch10), *unknown).timeIntervalSince1970(), kMarch10Midnight);
}

TEST_F(AlertTimelineTest, ThreeColumnsShareOneGradientComputedOncePerPlaceAndDay) {
    auto row = cell({WarningsWorld::alert(pagetest::kMarch10, pagetest::kMarch10 + kHour, 1, 1)}, berlin_);
    const auto& layers = row->sunlightGradientArray();
    ASSERT_EQ(layers.size(), 3u);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        EXPECT_EQ(layers[i]->frame(), (pf::Rect{120.0 * static_cast<double>(i), 0, 120, AlertOverviewCellView::kHeight}));
        EXPECT_EQ(layers[i]->colors(), layers[0]->colors());
        // From the left edge to the right one in the layer's unit square, so time runs sideways
        // through the column.
        EXPECT_EQ(layers[i]->startPoint(), (pf::Point{0, 0}));
        EXPECT_EQ(layers[i]->endPoint(), (pf::Point{1, 0}));
    }
    // The same place on the same day builds nothing: a mark left on a layer stays.
    layers[1]->setColors({pf::Color::whiteColor()});
    // The warning is a new object with the same times, which shows that a new list alone does not
    // rebuild the gradient. The mark is a single colour because a built gradient has at least two.
    row->setData({WarningsWorld::alert(pagetest::kMarch10, pagetest::kMarch10 + kHour, 1, 1)}, berlin_);
    EXPECT_EQ(layers[1]->colors().size(), 1u);
    // Another place does.
    row->setData({WarningsWorld::alert(pagetest::kMarch10, pagetest::kMarch10 + kHour, 1, 1)},
                 WarningsWorld::placeAt(2911298, "Hamburg", 53.55, 9.99, "Europe/Berlin"));
    EXPECT_EQ(layers[1]->colors(), layers[0]->colors());
    EXPECT_GT(layers[1]->colors().size(), 1u);
    // A row given nothing keeps what it had.
    row->setData({}, berlin_);
    // The one warning left is that of the Hamburg call; the empty list has not replaced it.
    EXPECT_EQ(row->data().size(), 1u);
}

TEST_F(AlertTimelineTest, TimeLabelsInTheUsersStyleAndTheTitleOnceTheWarnTypesArrive) {
    // A text source that has no warn types yet.
    vbase::OVAlertService::sharedManager().setInfoProxy(std::make_shared<vbase::OVAlertInfoProxy>("en", "en_US"));
    pf::Environment::current().setLocaleIdentifier("en_US");
    auto alerts = std::vector{WarningsWorld::alert(pagetest::kMarch10, pagetest::kMarch10 + kHour, 1, 2)};
    auto row = cell(alerts, berlin_);
    // The labels stand twelve hours apart, beginning at the first noon: index 0 is hour 12, index
    // 1 is midnight and index 4 is hour 60, noon of the third day. American times have a narrow
    // no-break space before AM or PM.
    EXPECT_EQ(row->timeLabel(0).text(), "12:00\u202fPM");
    EXPECT_EQ(row->timeLabel(1).text(), "12:00\u202fAM");
    EXPECT_EQ(row->timeLabel(4).text(), "12:00\u202fPM");
    EXPECT_EQ(row->type().text(), "");
    // alert() sets no delegate, so the row is expected to have given the warning one.
    EXPECT_TRUE(alerts.front()->delegate());

    pf::Environment::current().setLocaleIdentifier("en_GB");
    vbase::OVAlertService::sharedManager().setInfoProxy(world_.proxy);
    // Waits for the warn types before the second row is made, so that its title can be filled in
    // as soon as it gets its data.
    ASSERT_TRUE(world_.warnTypes());
    row = cell(alerts, berlin_);
    EXPECT_EQ(row->timeLabel(0).text(), "12:00");
    EXPECT_EQ(row->timeLabel(1).text(), "00:00");
    EXPECT_FALSE(row->type().text().empty());
}
