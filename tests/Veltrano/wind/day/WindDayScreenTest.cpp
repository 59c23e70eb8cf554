/*
 * Runs the wind day screen as a whole: which steps it lists, where it first scrolls, how rows take
 * a day or night look, how the popup and the collapsible panel move, and what notices reload. A
 * test fills the store by a download or an import, opens the screen for a day counted from the
 * world's clock, and shows it in a Phone that lays it out and drives taps. Time moves only when a
 * test advances it, so animations can be read half way. Model values such as frame() jump to their
 * goal at once, while the shown helpers give what is on screen at that moment.
 */
#include <gtest/gtest.h>
#include <algorithm>

#include "Veltrano/forecast/common/StepRules.h"
#include "Veltrano/forecast/common/TitleTexts.h"
#include "Veltrano/forecast/hours/WeatherHourDetailViewController.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastImages.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/wind/day/WindHourCellView.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/SwipeGestureRecognizer.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/view/Device.h"
#include "tests/Veltrano/wind/day/WindDayWorld.h"

using app::WindDayViewController;
using forecasttest::Phone;
using winddaytest::kHour;
using winddaytest::shownAlpha;
using winddaytest::shownCentreX;
using winddaytest::shownTop;
using winddaytest::WindDayWorld;

namespace {

// Helpers to read the list and the panel. Most work in the panel's or the screen's coordinates,
// while inPanel gives window coordinates, which the driver's taps need.
class WindDayScreenTest : public ::testing::Test {
protected:
    // The first row at least partly in view, or -1 for an empty list, so that a missing list is
    // never mistaken for row 0.
    static int topRow(WindDayViewController& screen) {
        const auto rows = screen.tableView->indexPathsForVisibleRows();
        return rows.empty() ? -1 : rows.front().row;
    }
    // A step's date is its end, not its start; an hourly step dated 08:00 covers 07:00 to 08:00.
    static double end(const vbase::WSHour& hour) { return hour.date()->timeIntervalSince1970(); }
    static pf::Point inPanel(WindDayViewController& screen, pf::ui::View& column) {
        const pf::Rect frame = column.frame();
        return screen.dayDetailView->convertPointToView({frame.x + frame.width / 2, 60}, nullptr);
    }
    static double middleOf(pf::ui::View& column) { return column.frame().x + column.frame().width / 2; }
    static double panelBottom(WindDayViewController& screen) {
        return screen.dayDetailView->frame().y + screen.dayDetailView->frame().height;
    }
    // Null for a row that is scrolled out of view, so a test has to scroll to a row before it
    // reads it.
    static std::shared_ptr<app::WindHourCellView> row(WindDayViewController& screen, int index) {
        return std::dynamic_pointer_cast<app::WindHourCellView>(
            screen.tableView->cellForRowAtIndexPath(pf::ui::IndexPath::forRow(index, 0)));
    }
    static void post(const char* name, pf::Dictionary info = {}) {
        pf::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
    }

    WindDayWorld world_;
    std::shared_ptr<vbase::LocationResult> berlin_ = WindDayWorld::berlin();
};

}  // namespace

TEST_F(WindDayScreenTest, TheFirstScrollBringsTheHourOfInterestToTheTop) {
    ASSERT_TRUE(world_.download(berlin_));
    // Four hours on, the morning's steps have ended; no new answer comes.
    world_.failing = true;
    // The clock moves after the download, so the stored steps stay as they were and some of them
    // now lie in the past.
    world_.env.clock().advance(4 * kHour);
    {
        // Today at 15:30: the step that runs now.
        auto screen = WindDayWorld::open(berlin_, 0);
        Phone phone(screen);
        const auto& hours = screen->hourData();
        const int top = topRow(*screen);
        // Also guards the index top - 1 used below.
        ASSERT_GT(top, 0);
        const double now = world_.env.clock().now().timeIntervalSince1970();
        EXPECT_GT(end(*hours[static_cast<std::size_t>(top)]), now);
        // Together the two checks pin the row: it is the first whose step has not ended, since the
        // one before it ended now or earlier.
        EXPECT_LE(end(*hours[static_cast<std::size_t>(top) - 1]), now);
        EXPECT_EQ(app::TitleTexts::title(*screen->titleView), "Berlin");
        EXPECT_EQ(app::TitleTexts::detail(*screen->titleView), "Tuesday, March 10");
    }
    // Day 3: the first step ending after 07:00 local time (06:00 UTC) of 13 March, as far up as
    // the list goes.
    auto screen = WindDayWorld::open(berlin_, 3);
    Phone phone(screen);
    const auto& hours = screen->hourData();
    // kMarch10 is 10:30 UTC, so taking off 10.5 hours gives midnight UTC; three days and six hours
    // on is 06:00 UTC, 07:00 in Berlin.
    const double seven = forecasttest::kMarch10 - 10.5 * kHour + 3 * 86400 + 6 * kHour;
    // Finds the expected row without help from the screen: the first step that ends after seven.
    // One ending exactly at seven is passed over.
    std::size_t target = 0;
    while (target < hours.size() && end(*hours[target]) <= seven) ++target;
    ASSERT_GT(target, 0u);
    ASSERT_LT(target, hours.size());
    auto& table = *screen->tableView;
    // The list can't scroll past its end: content 1000 high in a list 600 high stops at 400, even
    // if the target row starts at 500. Content shorter than the list gives 0.
    const double highest = std::max(0.0, table.contentSize().height - table.bounds().height);
    EXPECT_DOUBLE_EQ(table.contentOffset().y, std::min(highest, table.rectForRowAtIndexPath(pf::ui::IndexPath::forRow(
                                                                    static_cast<int>(target), 0)).y));
    EXPECT_GT(table.contentOffset().y, 0);
    // Steps of the local day only: the evening before's last step is not among them.
    EXPECT_GT(app::StepRules::startOf(*hours.front())->timeIntervalSince1970(), seven - 8 * kHour);
}

TEST_F(WindDayScreenTest, TodayLateWhenEveryStepHasEndedDoesNotScroll) {
    world_.env.clock().set(pf::Date(forecasttest::kMarch10 + 12 * kHour));  // 23:30 in Berlin
    world_.failing = true;
    // With no step ending after 23:30 there is no row to scroll to, and the list has to stay at
    // its top.
    ASSERT_TRUE(world_.import(WindDayWorld::berlinFeed(23), berlin_));
    auto screen = WindDayWorld::open(berlin_, 0);
    Phone phone(screen);
    ASSERT_EQ(screen->hourData().size(), 23u);
    EXPECT_EQ(topRow(*screen), 0);
    EXPECT_EQ(screen->tableView->contentOffset().y, 0);
}

TEST_F(WindDayScreenTest, ALaterDayWithStepsButNoDayRecordScrollsToItsFirstRow) {
    world_.failing = true;
    // Steps of 11 March (01:00 … 23:00 in Berlin), the day record of 10 March only.
    std::vector<double> ends;
    // The ends run from 02:00 to midnight in Berlin. The last one ends exactly as 12 March begins
    // and still counts as a step of 11 March, or there would be 22 rows.
    for (int hour = 1; hour <= 23; ++hour) ends.push_back(forecasttest::kMarch10 + 13.5 * kHour + hour * kHour);
    ASSERT_TRUE(world_.import(WindDayWorld::berlinSteps(ends, kHour, forecasttest::kMarch10 - 10.5 * kHour), berlin_));
    auto screen = WindDayWorld::open(berlin_, 1);
    Phone phone(screen);
    // Day records and steps are looked up separately: a day can have rows while its panel has
    // nothing to show.
    ASSERT_TRUE(screen->dayData().empty());
    ASSERT_EQ(screen->hourData().size(), 23u);
    // Moved away first, so that the scroll to the top shows.
    auto& table = *screen->tableView;
    table.setContentOffset({0, table.rectForRowAtIndexPath(pf::ui::IndexPath::forRow(5, 0)).y});
    // Called directly because the scroll at opening is over. Without a day record the target is
    // the first row, not the step around seven.
    screen->scrollToHour();
    phone.settle();
    EXPECT_EQ(topRow(*screen), 0);
    EXPECT_EQ(table.contentOffset().y, 0);
}

TEST_F(WindDayScreenTest, AStepWhoseMiddleIsSunriseOrSunsetIsNight) {
    world_.failing = true;
    // A first screen is opened only to learn its sunrise and sunset, which need no forecast. The
    // steps are then built around these times and read by a second screen.
    auto probe = WindDayWorld::open(berlin_, 0);
    probe->loadViewIfNeeded();
    ASSERT_TRUE(probe->sunrise() && probe->sunset());
    const double rise = probe->sunrise()->timeIntervalSince1970();
    const double set = probe->sunset()->timeIntervalSince1970();
    struct Case {
        double middle;
        bool day;
    };
    // Both limits are exclusive: a middle exactly at sunrise or sunset is night, and a minute
    // inside is day. The cases are in time order, as their index is also the row number.
    const Case cases[] = {{rise - 60, false}, {rise, false}, {rise + 60, true}, {set - 60, true}, {set, false}, {set + 60, false}};
    // One-minute steps, each centred on its moment.
    std::vector<double> ends;
    // A step of 60 seconds that ends 30 seconds after a moment has that moment as its middle.
    for (const Case& c : cases) ends.push_back(c.middle + 30);
    ASSERT_TRUE(world_.import(WindDayWorld::berlinSteps(ends, 60, forecasttest::kMarch10 - 10.5 * kHour), berlin_));
    auto screen = WindDayWorld::open(berlin_, 0);
    Phone phone(screen);
    ASSERT_EQ(screen->hourData().size(), std::size(cases));
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        SCOPED_TRACE(index);
        // Confirms that row and case belong together before their looks are compared.
        EXPECT_DOUBLE_EQ(end(*screen->hourData()[index]) - 30, cases[index].middle);
        EXPECT_EQ(screen->isDaylightAtHour(index), cases[index].day);
        // Asks the screen for the cell and not the table, so rows outside the visible part are
        // covered too. The shared pointer keeps the cell alive while the plain pointer is in use.
        auto cell = screen->cellForRowAtIndexPath(*screen->tableView, pf::ui::IndexPath::forRow(static_cast<int>(index), 0));
        auto* hourRow = dynamic_cast<app::WindHourCellView*>(cell.get());
        ASSERT_TRUE(hourRow);
        EXPECT_EQ(hourRow->backgroundView()->backgroundColor(), cases[index].day ? app::Colors::daytime() : app::Colors::nighttime());
    }
}

TEST_F(WindDayScreenTest, APlaceWithAnUnknownOrNoZoneNameShowsTheDevicesTimes) {
    // A device zone far from Berlin's, so that falling back on the device and using the place's
    // true zone give different results.
    pf::Environment::current().setDefaultTimeZoneName("Asia/Tokyo");
    ASSERT_TRUE(world_.download(berlin_));
    world_.failing = true;
    struct Shown {
        std::vector<double> ends;
        std::optional<pf::Date> sunrise;
        std::string sunriseText, sunsetText, firstRowTimes;
        double offset = 0;
    };
    // Tomorrow at the place: its steps, sun times, texts and first scroll.
    const auto shown = [](const char* zone) {
        // The same place and data each time, with only the zone name changed, so a difference in
        // the result can only come from the zone.
        auto screen = WindDayWorld::open(WindDayWorld::placeAt(18228265, "Berlin", 52.53, 13.38, zone), 1);
        Phone phone(screen);
        Shown seen;
        for (const auto& hour : screen->hourData()) seen.ends.push_back(end(*hour));
        seen.sunrise = screen->sunrise();
        seen.sunriseText = screen->dayDetailView->outlets().sunrise->text();
        seen.sunsetText = screen->dayDetailView->outlets().sunset->text();
        auto cell = screen->cellForRowAtIndexPath(*screen->tableView, pf::ui::IndexPath::forRow(0, 0));
        if (auto* hourRow = dynamic_cast<app::WindHourCellView*>(cell.get()))
            seen.firstRowTimes = hourRow->intervalStart().text() + hourRow->intervalEnd().text();
        seen.offset = screen->tableView->contentOffset().y;
        return seen;
    };
    // The reference names the device's zone openly. An unusable name has to give exactly the same
    // steps, sun times, texts and scroll.
    const Shown device = shown("Asia/Tokyo");
    ASSERT_FALSE(device.ends.empty());
    // Without rows or a real scroll the comparisons below would hold without showing anything.
    ASSERT_GT(device.offset, 0);
    for (const char* zone : {"Mars/Olympus", ""}) {
        SCOPED_TRACE(zone);
        const Shown seen = shown(zone);
        EXPECT_EQ(seen.ends, device.ends);
        EXPECT_EQ(seen.sunrise, device.sunrise);
        EXPECT_EQ(seen.sunriseText, device.sunriseText);
        EXPECT_EQ(seen.sunsetText, device.sunsetText);
        EXPECT_EQ(seen.firstRowTimes, device.firstRowTimes);
        EXPECT_DOUBLE_EQ(seen.offset, device.offset);
    }
}

TEST_F(WindDayScreenTest, NoDaysGiveAnEmptyListDashesAndAPopupOfDashes) {
    world_.failing = true;
    // With an empty store no index finds a day, whether it is near, negative or far beyond the
    // forecast; none of them may read outside the data.
    for (int day : {2, -1, 40}) {
        auto screen = WindDayWorld::open(berlin_, day);
        Phone phone(screen);
        EXPECT_TRUE(screen->dayData().empty()) << day;
        EXPECT_EQ(screen->tableView->numberOfRowsInSection(0), 0);
        // The maximum over no steps is 0, not a leftover or an undefined value.
        EXPECT_DOUBLE_EQ(screen->maxPrecipitation(), 0);
        EXPECT_EQ(app::TitleTexts::title(*screen->titleView), "Berlin");
        const auto& o = screen->dayDetailView->outlets();
        for (pf::ui::Label* value : {o.tx, o.tn1, o.tn2, o.ff, o.ffmaxNight1, o.ddNight2, o.prrr, o.rrrNight2, o.uvi, o.moon}) {
            EXPECT_EQ(value->text(), "-");
        }
        // The popup opens even without a record and is filled with null, which gives the dashes.
        phone.driver().tap(inPanel(*screen, screen->dayDetailView->containerNight2()));
        ASSERT_TRUE(screen->detailVisible());
        EXPECT_EQ(screen->dayDetailController()->tt->text(), "-");
        EXPECT_TRUE(screen->dayDetailController()->windArrow->isHidden());
    }
}

TEST_F(WindDayScreenTest, RowsTakeTheDayLookBetweenSunriseAndSunsetOrAllOneInPolarSeasons) {
    ASSERT_TRUE(world_.download(berlin_));
    {
        auto screen = WindDayWorld::open(berlin_, 1);
        Phone phone(screen);
        ASSERT_TRUE(screen->sunrise() && screen->sunset());
        const auto& hours = screen->hourData();
        int days = 0;
        for (std::size_t index = 0; index < hours.size(); ++index) {
            // The length is in seconds: a step that ends at 08:00 and lasts 3600 has its middle at
            // 07:30. The middle, not the start or end, decides the look.
            const double middle = end(*hours[index]) - hours[index]->interval()->doubleValue() / 2;
            const bool day = middle > screen->sunrise()->timeIntervalSince1970() && middle < screen->sunset()->timeIntervalSince1970();
            EXPECT_EQ(screen->isDaylightAtHour(index), day) << index;
            days += day;
        }
        // Both looks must occur in the day; a screen that called every row night would fail here.
        EXPECT_GT(days, 0);
        EXPECT_LT(days, static_cast<int>(hours.size()));
        for (const auto& cell : screen->tableView->visibleCells()) {
            auto* hourRow = dynamic_cast<app::WindHourCellView*>(cell.get());
            ASSERT_TRUE(hourRow);
            // Visible cells carry no fixed row of their own, so the table is asked which row each
            // one shows now.
            const auto index = static_cast<std::size_t>(screen->tableView->indexPathForCell(*hourRow)->row);
            EXPECT_EQ(hourRow->data(), screen->hourData()[index]);
            EXPECT_EQ(hourRow->backgroundView()->backgroundColor(),
                      screen->isDaylightAtHour(index) ? app::Colors::daytime() : app::Colors::nighttime());
        }
    }
    struct Case {
        double now;
        const char* reason;
        bool day;
    };
    // The two moments are 15 December 2026, 10:00 UTC, when the sun stays down in Tromsø, and 20
    // June 2026, 12:00 UTC, when it stays up. Neither has a sunrise to compare with, so the reason
    // decides the look of the whole day.
    for (const Case& c : {Case{1797292800 + 36000, "nosun", false}, Case{1781956800, "sun", true}}) {
        world_.env.clock().set(pf::Date(c.now));
        auto tromso = WindDayWorld::placeAt(3133880, "Tromsø", 69.65, 18.96, "Europe/Oslo");
        ASSERT_TRUE(world_.download(tromso));
        auto screen = WindDayWorld::open(tromso, 1);
        Phone phone(screen);
        EXPECT_EQ(screen->sunNullPhenomenon(), std::optional<std::string>(c.reason));
        EXPECT_FALSE(screen->sunrise());
        ASSERT_FALSE(screen->hourData().empty());
        // Without sun times a comparison of middles is impossible; the night at midwinter and the
        // day at midsummer hold for every row.
        for (std::size_t index = 0; index < screen->hourData().size(); ++index) EXPECT_EQ(screen->isDaylightAtHour(index), c.day);
        EXPECT_EQ(screen->dayDetailView->outlets().sunrise->text(), "-");
        EXPECT_EQ(screen->dayDetailView->outlets().sunset->text(), "-");
    }
}

TEST_F(WindDayScreenTest, HourRowsShowTheHighestWarningOverTheirSpan) {
    ASSERT_TRUE(world_.download(berlin_));
    // Warnings are handed over when the screen is opened, so a first screen supplies the start of
    // step 13 and a second one gets the warnings built on it.
    auto probe = WindDayWorld::open(berlin_, 1);
    probe->loadViewIfNeeded();
    ASSERT_GT(probe->hourData().size(), 14u);
    const double s13 = app::StepRules::startOf(*probe->hourData()[13])->timeIntervalSince1970();
    // Level 2 over 13 and on, level 3 on 14, and a level 3 that ends as 13 starts (12 only).
    pf::Array alerts{WindDayWorld::warning(s13 + 1800, s13 + 5 * kHour, 2), WindDayWorld::warning(s13 + kHour, s13 + 2 * kHour, 3),
                     WindDayWorld::warning(s13 - kHour, s13, 3)};
    auto screen = WindDayWorld::open(berlin_, 1, alerts);
    Phone phone(screen);
    // Brings rows 11 to 14 into view, as row() finds only visible cells.
    screen->tableView->scrollToRowAtIndexPath(pf::ui::IndexPath::forRow(10, 0), pf::ui::TableView::ScrollPosition::Top, false);
    phone.settle();
    ASSERT_TRUE(row(*screen, 11) && row(*screen, 12) && row(*screen, 13) && row(*screen, 14));
    // Touching is not overlapping. The early level 3 starts as step 11 ends, so row 11 shows
    // nothing, and it ends as step 13 starts, so row 13 keeps the level 2 that begins half way
    // through it.
    EXPECT_TRUE(row(*screen, 11)->alertView().isHidden());
    EXPECT_EQ(row(*screen, 12)->alertView().image(), app::ForecastImages::named("ic_warn-lev3"));
    EXPECT_FALSE(row(*screen, 13)->alertView().isHidden());
    EXPECT_EQ(row(*screen, 13)->alertView().image(), app::ForecastImages::named("ic_warn-lev2"));
    // Both the long level 2 and a level 3 cover this step, and the higher one wins.
    EXPECT_EQ(row(*screen, 14)->alertView().image(), app::ForecastImages::named("ic_warn-lev3"));
}

TEST_F(WindDayScreenTest, TapsOpenSwitchAndCloseThePopupSlidingFromUnderThePanel) {
    ASSERT_TRUE(world_.download(berlin_));
    auto screen = WindDayWorld::open(berlin_, 1);
    Phone phone(screen);
    auto& panel = *screen->dayDetailView;
    auto popup = screen->dayDetailController();
    ASSERT_TRUE(popup);
    auto& view = popup->view();
    const double bottom = panelBottom(*screen);
    const double height = popup->preferredContentSize().height;

    // Last night: the popup goes in under the panel, the dimming view over the list, and slides down.
    phone.driver().tap(inPanel(*screen, panel.containerNight1()));
    ASSERT_TRUE(screen->detailVisible());
    // lastpress tells which column the popup shows: 1 last night, 2 daytime, 3 next night, and 0
    // while it is closed.
    EXPECT_EQ(screen->lastpress(), 1);
    const auto& children = screen->view().subviews();
    // A view's place among its siblings is its drawing order, later ones on top. A view that isn't
    // there gives the list's size, which the comparisons below would not match.
    const auto at = [&](const pf::ui::View* child) {
        return std::find_if(children.begin(), children.end(), [child](const auto& v) { return v.get() == child; }) - children.begin();
    };
    // Directly below the panel in order, so the popup comes out from behind it and doesn't slide
    // over it.
    EXPECT_EQ(at(&view) + 1, at(&panel));
    ASSERT_TRUE(screen->dimmingView());
    // Directly above the list and with the list's frame, so only the list is darkened.
    EXPECT_EQ(at(screen->dimmingView().get()), at(screen->tableView.get()) + 1);
    EXPECT_EQ(screen->dimmingView()->frame(), screen->tableView->frame());
    EXPECT_EQ(screen->dimmingView()->backgroundColor(), pf::Color::colorWithWhite(0, 0.5));
    EXPECT_TRUE(popup->night());
    EXPECT_EQ(popup->day(), screen->dayData().front());
    EXPECT_EQ(popup->hours(), screen->hourData());
    // 0.3 s is longer than the slide of 0.2 s, so the popup is at rest when its frame is read.
    phone.driver().advance(0.3);
    EXPECT_DOUBLE_EQ(view.frame().y, bottom);
    EXPECT_EQ(view.frame().width, screen->view().bounds().width);
    EXPECT_EQ(view.frame().height, height);
    EXPECT_NEAR(shownCentreX(*popup->positonIndicator), middleOf(panel.containerNight1()), 1e-6);
    phone.driver().advance(0.3);

    // The geometry over the slides, step by step: the panel's tap handler at once.
    const double night1 = middleOf(panel.containerNight1());
    const double daytime = middleOf(panel.containerDay());
    screen->updateExtraDetailViewForX(night1);  // the same column: closes
    EXPECT_FALSE(screen->detailVisible());
    phone.driver().advance(0.3);
    EXPECT_FALSE(view.superview());
    // Closing set lastpress back to 0, so the same x no longer counts as the column on show. The
    // toggle puts the popup up, and the call after it picks the part.
    screen->toggleExtraDetailView();
    screen->updateExtraDetailViewForX(night1);
    // Starts a full popup height above its resting place, hidden behind the panel, with the
    // dimming still clear.
    EXPECT_NEAR(shownTop(view), bottom - height, 1e-6);
    EXPECT_NEAR(shownAlpha(*screen->dimmingView()), 0, 1e-6);
    phone.driver().advance(0.1);
    // Half way through, only the range is checked, with a point of margin at either end, so the
    // curve of the animation stays free.
    EXPECT_GT(shownTop(view), bottom - height + 1);
    EXPECT_LT(shownTop(view), bottom - 1);
    phone.driver().advance(0.1);
    EXPECT_NEAR(shownTop(view), bottom, 1e-6);
    EXPECT_NEAR(shownAlpha(*screen->dimmingView()), 1, 1e-6);

    // The daytime: the popup stays, its content changes and its pointer moves within 0.2 s.
    screen->updateExtraDetailViewForX(daytime);
    EXPECT_TRUE(screen->detailVisible());
    EXPECT_EQ(screen->lastpress(), 2);
    EXPECT_FALSE(popup->night());
    // Content and lastpress change at once while the pointer has yet to leave the old column; only
    // its position is animated.
    EXPECT_NEAR(shownCentreX(*popup->positonIndicator), night1, 1e-6);
    phone.driver().advance(0.1);
    EXPECT_GT(shownCentreX(*popup->positonIndicator), night1 + 1);
    EXPECT_LT(shownCentreX(*popup->positonIndicator), daytime - 1);
    phone.driver().advance(0.1);
    EXPECT_NEAR(shownCentreX(*popup->positonIndicator), daytime, 1e-6);

    // Next night: the next day's record and the steps after the next local midnight.
    phone.driver().tap(inPanel(*screen, panel.containerNight2()));
    EXPECT_EQ(screen->lastpress(), 3);
    ASSERT_GE(screen->dayData().size(), 2u);
    EXPECT_EQ(popup->day(), screen->dayData()[1]);
    // The next night takes its steps from the second list. The first one stops at the end of the
    // chosen day and couldn't supply them.
    EXPECT_EQ(popup->hours(), screen->hourData2());
    ASSERT_FALSE(screen->hourData2().empty());
    EXPECT_GT(end(*screen->hourData2().front()), end(*screen->hourData().back()));
    phone.driver().advance(0.3);

    // The same column again closes it: closed at once, the views leave when the slide ends.
    phone.driver().tap(inPanel(*screen, panel.containerNight2()));
    EXPECT_FALSE(screen->detailVisible());
    EXPECT_EQ(screen->lastpress(), 0);
    EXPECT_FALSE(screen->swipeRecognizer());
    // The state is closed at once, but the view has to stay in the hierarchy until its slide back
    // is done, or it would vanish in one step.
    EXPECT_EQ(view.superview(), &screen->view());
    phone.driver().advance(0.3);
    EXPECT_FALSE(view.superview());
    EXPECT_FALSE(screen->dimmingView());
    EXPECT_EQ(screen->dayDetailController(), popup);  // one popup for the screen's life
}

TEST_F(WindDayScreenTest, ASwipeOrATapRightOfTheColumnsClosesAndATapDuringTheCloseOpensAgain) {
    ASSERT_TRUE(world_.download(berlin_));
    auto screen = WindDayWorld::open(berlin_, 1);
    Phone phone(screen);
    auto& panel = *screen->dayDetailView;
    auto& view = screen->dayDetailController()->view();

    phone.driver().tap(inPanel(*screen, panel.containerDay()));
    phone.driver().advance(0.3);
    ASSERT_TRUE(screen->swipeRecognizer());
    const pf::Rect shown = view.convertRectToView(view.bounds(), nullptr);
    // An upward swipe from 10 points above the popup's lower edge to 80 points above its upper
    // one.
    phone.driver().swipe({shown.x + 100, shown.y + shown.height - 10}, {shown.x + 100, shown.y - 80});
    EXPECT_FALSE(screen->detailVisible());
    phone.driver().advance(0.3);
    EXPECT_FALSE(view.superview());

    // Right of the columns while closed: it opens and closes again.
    const double right = panel.bounds().width + 10;
    screen->toggleExtraDetailView();
    screen->updateExtraDetailViewForX(right);
    EXPECT_FALSE(screen->detailVisible());
    EXPECT_EQ(screen->lastpress(), 0);
    // Lets the closing slide finish, so that the next tap starts from a popup that has left the
    // screen.
    phone.driver().advance(0.3);
    // Right of the columns while it shows a part: it closes too.
    phone.driver().tap(inPanel(*screen, panel.containerNight1()));
    phone.driver().advance(0.3);
    screen->updateExtraDetailViewForX(right);
    EXPECT_FALSE(screen->detailVisible());
    EXPECT_EQ(screen->lastpress(), 0);
    phone.driver().advance(0.3);
    EXPECT_FALSE(view.superview());

    // A tap during the closing slide opens it again at once; that slide's end leaves it be.
    phone.driver().tap(inPanel(*screen, panel.containerDay()));
    phone.driver().advance(0.3);
    phone.driver().tap(inPanel(*screen, panel.containerDay()));
    // Half of the 0.2 s slide: the popup is closed by its state but still on its way out.
    phone.driver().advance(0.1);
    EXPECT_FALSE(screen->detailVisible());
    phone.driver().tap(inPanel(*screen, panel.containerNight2()));
    EXPECT_TRUE(screen->detailVisible());
    EXPECT_EQ(screen->lastpress(), 3);
    // Long enough for the end of the earlier closing slide to come up as well. Were its clean-up
    // to run regardless, popup and dimming view would be taken away from under the reopened state.
    phone.driver().advance(0.3);
    EXPECT_EQ(view.superview(), &screen->view());
    ASSERT_TRUE(screen->dimmingView());
    EXPECT_EQ(screen->dimmingView()->superview(), &screen->view());
    EXPECT_DOUBLE_EQ(view.frame().y, panelBottom(*screen));
    // And the next tap on that column closes it, as it shows that part.
    phone.driver().tap(inPanel(*screen, panel.containerNight2()));
    EXPECT_FALSE(screen->detailVisible());
}

TEST_F(WindDayScreenTest, TheCollapseButtonHidesThePanelAndTheChoiceSurvivesARestart) {
    ASSERT_TRUE(world_.download(berlin_));
    {
        auto first = WindDayWorld::open(berlin_, 0);
        Phone phone(first);
        auto button = first->navigationItem().rightBarButtonItem();
        ASSERT_TRUE(button);
        EXPECT_EQ(button->image(), app::ForecastImages::named("ic_up"));
        // Read before the button is pressed, as frame() takes the new value as soon as the slide
        // begins.
        const double shownY = first->dayDetailView->frame().y;
        button->performAction();
        EXPECT_EQ(button->image(), app::ForecastImages::named("ic_down"));
        // The shadow's own alpha is already 0; what is seen still fades, as the shownAlpha checks
        // below find.
        EXPECT_EQ(first->dayDetailViewShadow->alpha(), 0);
        // Half way through the slide, panel and shadow are between where they were and where they go.
        phone.driver().advance(0.125);
        EXPECT_LT(shownTop(*first->dayDetailView), shownY - 1);
        EXPECT_GT(shownTop(*first->dayDetailView), shownY - app::WindDayDetailView::kHeight + 1);
        EXPECT_GT(shownAlpha(*first->dayDetailViewShadow), 0.01);
        EXPECT_LT(shownAlpha(*first->dayDetailViewShadow), 0.99);
        // 0.125 and 0.135 make 0.26 s, just past the end of the slide of 0.25 s.
        phone.driver().advance(0.135);
        // The panel ends up wholly above the safe area, its lower edge on the border, and the list
        // moves up to take its room.
        EXPECT_DOUBLE_EQ(first->dayDetailView->frame().y + first->dayDetailView->frame().height,
                         first->view().safeAreaInsets().top);
        EXPECT_DOUBLE_EQ(first->tableView->frame().y, first->view().safeAreaInsets().top);
    }
    // What a new process reads from the file, once the main loop has saved the change behind.
    pf::RunLoop::main().advance(pf::UserDefaults::kSaveDelay);
    // A new object on the same file knows nothing of the values held in memory, so it finds only
    // what was really saved.
    pf::UserDefaults reread(pf::UserDefaults::fileForSuite(pf::Environment::current().mainBundleIdentifier()));
    EXPECT_TRUE(reread.boolForKey(WindDayViewController::kHiddenKey));
    auto next = WindDayWorld::open(berlin_, 2);
    Phone phone(next);
    // A screen opened with the panel hidden starts in the final position, without an animation to
    // wait for.
    EXPECT_DOUBLE_EQ(next->topConstraint, -app::WindDayDetailView::kHeight);
    EXPECT_EQ(next->dayDetailViewShadow->alpha(), 0);
    EXPECT_EQ(next->navigationItem().rightBarButtonItem()->image(), app::ForecastImages::named("ic_down"));
    next->toggleDayDetailView();
    EXPECT_EQ(next->navigationItem().rightBarButtonItem()->image(), app::ForecastImages::named("ic_up"));
    EXPECT_EQ(next->dayDetailViewShadow->alpha(), 1);
    phone.driver().advance(0.26);
    EXPECT_DOUBLE_EQ(next->dayDetailView->frame().y, next->view().safeAreaInsets().top);
    // Showing the panel again stores the opposite choice too; otherwise the next start would hide
    // it once more.
    EXPECT_FALSE(pf::UserDefaults::standardUserDefaults().boolForKey(WindDayViewController::kHiddenKey));
}

TEST_F(WindDayScreenTest, CollapsingThePanelClosesAnOpenPopup) {
    ASSERT_TRUE(world_.download(berlin_));
    auto screen = WindDayWorld::open(berlin_, 1);
    Phone phone(screen);
    auto& view = screen->dayDetailController()->view();
    phone.driver().tap(inPanel(*screen, screen->dayDetailView->containerDay()));
    phone.driver().advance(0.3);
    ASSERT_TRUE(screen->detailVisible());
    // Uses the bar button, not the popup's own ways to close. With the panel gone the popup would
    // have nothing to slide under, so both go in one step.
    screen->navigationItem().rightBarButtonItem()->performAction();
    EXPECT_FALSE(screen->detailVisible());
    EXPECT_EQ(screen->lastpress(), 0);
    // The recognizer leaves with the open state, before the slide is over, while the popup and the
    // dimming view leave after it.
    EXPECT_FALSE(screen->swipeRecognizer());
    phone.driver().advance(0.3);
    EXPECT_FALSE(view.superview());
    EXPECT_FALSE(screen->dimmingView());
}

TEST_F(WindDayScreenTest, NoticesReloadWhatTheyConcern) {
    ASSERT_TRUE(world_.download(berlin_));
    auto screen = WindDayWorld::open(berlin_, 1);
    Phone phone(screen);
    auto* high = screen->dayDetailView->outlets().tx;
    const std::string celsius = high->text();
    ASSERT_NE(celsius.find("°C"), std::string::npos);

    // Observation-only merges are ignored; any other merge (of any place) reloads.
    high->setText("marker");
    post(vbase::OVMeteoContextDidMergeNotification, {{vbase::OVMeteoUpdatedTypeKey, vbase::OVMeteoUpdatedTypeObs}});
    EXPECT_EQ(high->text(), "marker");
    // The uid given is not compared with this screen's place, and the reload happens all the same.
    post(vbase::OVMeteoContextDidMergeNotification, {{vbase::OVMeteoUpdatedTypeKey, vbase::OVMeteoUpdatedTypeFull}, {"uid", 4711}});
    EXPECT_EQ(high->text(), celsius);
    // The screen reader going on or off reloads too.
    high->setText("marker");
    post(pf::ui::AccessibilityVoiceOverStatusDidChangeNotification);
    EXPECT_EQ(high->text(), celsius);
    // The wind settings redraw the rows only.
    high->setText("marker");
    // Holds the cell by a shared pointer, since the table may drop it when the rows are redrawn.
    auto first = screen->tableView->visibleCells().front();
    auto* hourRow = dynamic_cast<app::WindHourCellView*>(first.get());
    ASSERT_TRUE(hourRow);
    hourRow->tt().setText("marker");
    post(app::WindThemeSettingsUpdatedNotification);
    phone.settle();
    EXPECT_EQ(high->text(), "marker");
    // Fetched again after the redraw: the first row may now be shown by another cell.
    hourRow = dynamic_cast<app::WindHourCellView*>(screen->tableView->visibleCells().front().get());
    EXPECT_NE(hourRow->tt().text(), "marker");

    // °C to °F: the records' kept texts go, panel, rows and the popup's next fill follow.
    phone.driver().tap(inPanel(*screen, screen->dayDetailView->containerDay()));
    EXPECT_NE(screen->dayDetailController()->tt->text().find("°C"), std::string::npos);
    // The unit is stored before the notice is posted, so that whatever reloads on the notice reads
    // the new one.
    pf::UserDefaults::standardUserDefaults().setInteger(1, vbase::kKeyTemperature);
    post(app::OVUserDefaultsDidChangeNotification);
    phone.settle();
    EXPECT_NE(high->text().find("°F"), std::string::npos);
    hourRow = dynamic_cast<app::WindHourCellView*>(screen->tableView->visibleCells().front().get());
    EXPECT_NE(hourRow->tt().text().find("°"), std::string::npos);
    EXPECT_EQ(hourRow->tt().text().find("°C"), std::string::npos);
    // The popup was filled with the old unit and is open on the daytime. Choosing another column
    // fills it again, this time in °F.
    phone.driver().tap(inPanel(*screen, screen->dayDetailView->containerNight1()));
    EXPECT_NE(screen->dayDetailController()->tt->text().find("°F"), std::string::npos);
    pf::UserDefaults::standardUserDefaults().setInteger(0, vbase::kKeyTemperature);
}

TEST_F(WindDayScreenTest, AnHourRowOpensTheHourDetailWithWhatTheDayKnows) {
    ASSERT_TRUE(world_.download(berlin_));
    // The warning covers one second in 1970 and touches no row. It is there to be counted in the
    // detail screen, which gets the full list and not just what applies to the day.
    auto screen = WindDayWorld::open(berlin_, 1, pf::Array{WindDayWorld::warning(0, 1, 1)});
    Phone phone(screen);
    EXPECT_EQ(screen->navigationItem().backBarButtonItem()->title(), "Back");
    phone.driver().selectRow(pf::ui::IndexPath::forRow(9, 0));
    phone.settle();
    // A plain pointer to a screen held by the navigation stack; it is not used after the pop
    // below.
    auto* detail = dynamic_cast<app::WeatherHourDetailViewController*>(phone.navigation().topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->selectedHour(), 9u);
    EXPECT_EQ(detail->hourDataArray(), screen->hourData());
    EXPECT_EQ(detail->location(), berlin_);
    EXPECT_EQ(detail->alerts().size(), 1u);
    EXPECT_EQ(detail->sunrise(), screen->sunrise());
    EXPECT_EQ(detail->sunset(), screen->sunset());
    EXPECT_EQ(detail->sunNullPhenomenon(), screen->sunNullPhenomenon());
    EXPECT_DOUBLE_EQ(detail->maxPrecipitation(), screen->maxPrecipitation());
    double largest = 0;
    // Goes through float as the records give it, so that the exact comparison below isn't upset by
    // a difference in rounding.
    for (const auto& hour : screen->hourData()) largest = std::max(largest, static_cast<double>(hour->rrr()->floatValue()));
    EXPECT_DOUBLE_EQ(screen->maxPrecipitation(), largest);
    // Back on the day, the row is no longer selected.
    phone.navigation().popViewController(false);
    phone.settle();
    EXPECT_FALSE(screen->tableView->indexPathForSelectedRow());
    EXPECT_EQ(screen->supportedInterfaceOrientations(), pf::ui::InterfaceOrientationMaskPortrait);
}
