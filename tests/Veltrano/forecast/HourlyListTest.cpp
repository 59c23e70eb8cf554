/*
 * Checks the list of a day's hours: which row it scrolls to, which hours belong to the day, how a
 * tapped row opens and closes its detail, and how warnings are switched off. A test first calls
 * use(), which makes a place current and downloads its data, and then list(), which reads that
 * place and its stored day. Wrapping the list in a Phone shows it; passing true gives the layout
 * in which details open as popovers, leaving it out the compact one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ForecastWorld.h"
#include "Veltrano/forecast/common/StepRules.h"
#include "Veltrano/forecast/day/WeatherHourCellView.h"
#include "Veltrano/forecast/hours/HourViewController.h"
#include "Veltrano/forecast/hours/WeatherHourDetailViewController.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastImages.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/presentation/PopoverPresentationController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/testing/Gallery.h"

using app::HourViewController;
using forecasttest::ForecastWorld;
using forecasttest::Phone;

namespace {

constexpr double kHour = 3600;

class HourlyListTest : public ::testing::Test {
protected:
    // Must follow use(), because the zone and the day's record come from the store's current
    // place. The screen reads the store through a function, so it sees a place that is changed
    // later.
    std::shared_ptr<HourViewController> list(int day) {
        auto screen = ForecastWorld::storyboard()->instantiate<HourViewController>(HourViewController::kStoryboardIdentifier);
        screen->store = [this] { return world_.store; };
        screen->setDay(day);
        // The day is cut in the place's own zone, or in UTC when no zone can be found for it.
        const auto zone = app::ForecastTexts::zoneOf(*world_.store->cityObject()).value_or(pf::TimeZone::utc());
        const auto days = vbase::WeatherService::sharedManager().daysFromCoreDataForRange(
            vbase::OVTimeRange::localTimeRangeUsingTimeZoneOffsetFromDay(day, day + 1, zone), world_.store->cityObject());
        // Without a stored day the screen keeps no day record, and the test goes on.
        if (!days.empty()) screen->setDayData(days.front());
        return screen;
    }
    // The ASSERT leaves only this helper when the download fails; the calling test goes on.
    void use(const std::shared_ptr<vbase::LocationResult>& location) {
        world_.store->setCityObject(location);
        ASSERT_TRUE(world_.download(location));
        // Switched on last, since the download above has to succeed first.
        world_.failing = true;
    }
    // A record is dated by its end, so the start has to be worked out by the step rules.
    static double start(const vbase::WSHour& hour) { return app::StepRules::startOf(hour)->timeIntervalSince1970(); }
    static double end(const vbase::WSHour& hour) { return hour.date()->timeIntervalSince1970(); }
    // Gives -1 for an empty list, which equals no real row.
    static int topRow(HourViewController& screen) {
        const auto rows = screen.tableView().indexPathsForVisibleRows();
        return rows.empty() ? -1 : rows.front().row;
    }

    ForecastWorld world_;
};

}  // namespace

TEST_F(HourlyListTest, TodayScrollsTheStepThatHoldsNowToTheTop) {
    use(ForecastWorld::berlin());
    // From 11:30 in Berlin: 15:30, then 23:30, inside the day's last step.
    for (const double later : {4 * kHour, 8 * kHour}) {
        // The advances add up: 11:30 plus 4 hours, then 8 more. The list is built afterwards,
        // because it picks its row by the current time.
        world_.env.clock().advance(later);
        SCOPED_TRACE(world_.env.clock().now().timeIntervalSince1970());
        auto screen = list(0);
        Phone phone(screen, true);
        const auto row = screen->scrollTargetRow();
        // Checked before the row is used as an index.
        ASSERT_LT(row, screen->hourData().size());
        const double now = world_.env.clock().now().timeIntervalSince1970();
        // The start belongs to a step and the end does not, so at a full hour just one step holds
        // the time.
        EXPECT_LE(start(*screen->hourData()[row]), now);
        EXPECT_GT(end(*screen->hourData()[row]), now);
        EXPECT_GT(row, 0u);
        // Only visibility is asked for. At 23:30 the row is the last of the day, and a list cannot
        // scroll its last row to the top when more rows fit on the screen.
        const auto visible = screen->tableView().indexPathsForVisibleRows();
        EXPECT_TRUE(std::any_of(visible.begin(), visible.end(), [row](const auto& index) {
            return index.row == static_cast<int>(row);
        }));
    }
}

TEST_F(HourlyListTest, ALaterDayOpensWithSevenOClockAtTheTop) {
    use(ForecastWorld::berlin());
    auto screen = list(1);
    Phone phone(screen);
    const auto row = screen->scrollTargetRow();
    // Hourly steps from midnight: row 7 starts at 07:00.
    EXPECT_EQ(row, 7u);
    EXPECT_EQ(topRow(*screen), static_cast<int>(row));
}

TEST_F(HourlyListTest, ThreeHourStepsOfALaterDayAtUTCPlusOne) {
    use(ForecastWorld::berlin());
    auto screen = list(4);
    Phone phone(screen, true);
    // A day of 24 hours in steps of three. Seven is no longer a row number here.
    ASSERT_EQ(screen->hourData().size(), 8u);
    EXPECT_EQ(screen->preferredContentSize().height, 511);
    EXPECT_EQ(screen->preferredContentSize().width, 320);
    // 07:00 in Berlin is 06:00 UTC; its step runs from 06:00 to 09:00 local.
    const double seven = screen->dayData()->date()->timeIntervalSince1970() + 6 * kHour;
    // 07:00 lies inside this step and not at its start, so the row has to be found by what it
    // holds and not by an equal start time.
    const auto& step = *screen->hourData()[screen->scrollTargetRow()];
    EXPECT_LE(start(step), seven);
    EXPECT_GT(end(step), seven);
    EXPECT_EQ(end(step) - start(step), 3 * kHour);
}

TEST_F(HourlyListTest, TheDayIsTheLocationsCalendarDayInAnotherZone) {
    auto newYork = ForecastWorld::placeAt(5128581, "New York", 40.71, -74.01, "America/New_York");
    use(newYork);
    auto screen = list(1);
    Phone phone(screen, true);
    ASSERT_FALSE(screen->hourData().empty());
    // 11 March in New York (UTC-4 after the clock change of 8 March) starts at 04:00 UTC.
    const double midnight = forecasttest::kMarch10 - 10.5 * kHour + 86400 + 4 * kHour;
    EXPECT_GE(start(*screen->hourData().front()), midnight);
    // The last step may reach up to one hour past the next midnight.
    EXPECT_LE(end(*screen->hourData().back()), midnight + 86400 + kHour);
}

TEST_F(HourlyListTest, TappingARowTwiceOpensAndClosesItsDetailAndADragCloses) {
    use(ForecastWorld::berlin());
    auto screen = list(1);
    Phone phone(screen, true);
    const auto row = pf::ui::IndexPath::forRow(8, 0);
    // The first tap goes through the driver like a real touch; the later ones call the list's
    // delegate method directly.
    phone.driver().selectRow(row);
    phone.settle();
    auto* shown = dynamic_cast<pf::ui::NavigationController*>(screen->presentedViewController());
    // The detail sits in a navigation controller of its own, and that is what gets presented.
    ASSERT_TRUE(shown);
    auto* detail = dynamic_cast<app::WeatherHourDetailViewController*>(shown->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->selectedHour(), 8u);
    EXPECT_FALSE(detail->shouldAnimate());
    // The list hands over no sunrise.
    EXPECT_FALSE(detail->sunrise());
    // Arrows only at the sides keep the popover beside the row.
    EXPECT_EQ(shown->popoverPresentationController()->permittedArrowDirections(),
              pf::ui::PopoverPresentationController::Left | pf::ui::PopoverPresentationController::Right);
    // A popover needs no button to close it, unlike the full-screen detail of a compact width.
    EXPECT_FALSE(detail->navigationItem().leftBarButtonItem());
    EXPECT_EQ(ForecastWorld::events("Open hour details", ""), 1);

    // The same row again closes its detail instead of opening a second one.
    screen->didSelectRowAtIndexPath(screen->tableView(), row);
    phone.settle();
    EXPECT_FALSE(screen->presentedViewController());

    // Another row, then a drag of the list; a tap on that row opens it again.
    const auto other = pf::ui::IndexPath::forRow(9, 0);
    screen->didSelectRowAtIndexPath(screen->tableView(), other);
    phone.settle();
    ASSERT_TRUE(screen->presentedViewController());
    screen->scrollViewWillBeginDragging(screen->tableView());
    phone.driver().advance(1);
    EXPECT_FALSE(screen->presentedViewController());
    // Closing by a drag must also forget the open row. Otherwise this tap would count as the
    // second one on row 9 and open nothing.
    screen->didSelectRowAtIndexPath(screen->tableView(), other);
    phone.settle();
    EXPECT_TRUE(screen->presentedViewController());
}

TEST_F(HourlyListTest, ACompactWidthShowsTheDetailFullScreenWithAStopButton) {
    use(ForecastWorld::berlin());
    auto screen = list(1);
    Phone phone(screen);
    screen->didSelectRowAtIndexPath(screen->tableView(), pf::ui::IndexPath::forRow(3, 0));
    phone.settle();
    auto* shown = dynamic_cast<pf::ui::NavigationController*>(screen->presentedViewController());
    ASSERT_TRUE(shown);
    // The button belongs to the detail at the bottom of the presented stack, not to the navigation
    // controller around it.
    auto stop = shown->viewControllers().front()->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->systemItem(), std::optional(pf::ui::BarButtonItem::SystemItem::Stop));
    stop->performAction();
    phone.driver().advance(1);
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(HourlyListTest, WarningsSwitchedOffShowNoIconsAlsoAfterTheyCame) {
    use(ForecastWorld::berlin());
    auto screen = list(0);
    Phone phone(screen, true);
    const auto& hours = screen->hourData();
    ASSERT_FALSE(hours.empty());
    // Lasts from the first step to the last, so whichever row is on top carries the mark.
    screen->setAlerts(pf::Array{ForecastWorld::warning(start(*hours.front()), end(*hours.back()), 2)});
    screen->tableView().reloadData();
    phone.settle();
    // Today's list has scrolled to the current hour, so the top row is looked up and not taken to
    // be row 0.
    auto first = std::dynamic_pointer_cast<app::WeatherHourCellView>(screen->tableView().cellForRowAtIndexPath(
        pf::ui::IndexPath::forRow(topRow(*screen), 0)));
    ASSERT_TRUE(first);
    // Shows that the icons were there, or finding them hidden below would prove nothing.
    EXPECT_FALSE(first->alertView().isHidden());
    // The key says that warnings are disabled, so true turns them off. The notification makes the
    // open list drop the warnings it already has.
    pf::UserDefaults::standardUserDefaults().setBool(true, HourViewController::kAlertsDisabledKey);
    pf::NotificationCenter::defaultCenter().post(vbase::OVUserDefaultsDidChangeNotification);
    phone.settle();
    EXPECT_FALSE(screen->alerts());
    for (const auto& cell : screen->tableView().visibleCells()) {
        EXPECT_TRUE(dynamic_cast<app::WeatherHourCellView&>(*cell).alertView().isHidden());
    }
}

TEST_F(HourlyListTest, TheTabletList) {
    use(ForecastWorld::berlin());
    auto screen = list(1);
    auto navigation = std::make_shared<pf::ui::NavigationController>(screen);
    // Shown as the chart screen shows it: a popover of its own size over the screen that opened it.
    auto opener = std::make_shared<pf::ui::ViewController>();
    // The style is set before the popover controller is asked for.
    navigation->setModalPresentationStyle(pf::ui::ViewController::ModalPresentationStyle::Popover);
    const pf::Error error = pf::ui::testing::Gallery(VELTRANO_GALLERY)
                                .write(opener, "forecast-hourly-list-tablet", pf::ui::testing::Gallery::Device::Tablet,
                                       [&](pf::ui::Window&) {
                                           opener->view().setBackgroundColor(app::Colors::background());
                                           // The anchor and the arrow side are given before the
                                           // list is presented, since they decide where it is
                                           // placed.
                                           if (auto* popover = navigation->popoverPresentationController()) {
                                               popover->setSourceView(opener->viewPtr());
                                               popover->setSourceRect({20, 320, 10, 10});
                                               popover->setPermittedArrowDirections(pf::ui::PopoverPresentationController::Left);
                                           }
                                           opener->presentViewController(navigation, false);
                                           // Lets the list finish appearing before row 9 opens its
                                           // own detail over it; the second run does the same for
                                           // the detail.
                                           pf::RunLoop::main().advance(1);
                                           screen->didSelectRowAtIndexPath(screen->tableView(), pf::ui::IndexPath::forRow(9, 0));
                                           pf::RunLoop::main().advance(1);
                                       });
    EXPECT_FALSE(error) << error.description();
}

TEST_F(HourlyListTest, APlaceWithAnUnknownZoneOpensALaterDayAtSevenOnTheDevicesClock) {
    // The days are read in the device's zone when the place names none it knows, and so is 07:00.
    pf::Environment::current().setDefaultTimeZoneName("Asia/Tokyo");
    // Downloaded once under a known zone. The calls below swap in the same id and coordinates
    // under another zone name and read the data already stored.
    use(ForecastWorld::placeAt(2950159, "Berlin", 52.52, 13.405, "Asia/Tokyo"));
    // Builds the screen without list(), which would cut the day in UTC for a zone it cannot find.
    // Here the day is cut in Tokyo time both times, so only the place's zone name differs between
    // the calls.
    const auto rowFor = [this](const char* zone) {
        world_.store->setCityObject(ForecastWorld::placeAt(2950159, "Berlin", 52.52, 13.405, zone));
        auto screen = ForecastWorld::storyboard()->instantiate<HourViewController>(HourViewController::kStoryboardIdentifier);
        screen->store = [this] { return world_.store; };
        screen->setDay(1);
        const auto days = vbase::WeatherService::sharedManager().daysFromCoreDataForRange(
            vbase::OVTimeRange::localTimeRangeUsingTimeZoneOffsetFromDay(1, 2, *pf::TimeZone::named("Asia/Tokyo")),
            world_.store->cityObject());
        if (!days.empty()) screen->setDayData(days.front());
        Phone phone(screen);
        return screen->scrollTargetRow();
    };
    const auto device = rowFor("Asia/Tokyo");
    // Row 0 would also come from a list that never looked for 07:00, and the comparison below
    // would then pass without proving anything.
    EXPECT_GT(device, 0u);
    EXPECT_EQ(rowFor("Mars/Olympus"), device);
}
