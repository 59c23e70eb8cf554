/*
 * Drives the day forecast screen in a simulated phone window, fed by a local server, and compares
 * what it shows with the step records it holds. Tests that need data download a place's forecast
 * first, then build the screen with a location and a day index, and then put it into a Phone,
 * which shows it and lays it out. Time is virtual: the world's clock decides which moment the
 * forecast is for, while the driver is advanced by hand to let slides finish. Tests for missing
 * data make the server fail or use a place without a uid, and expect an empty table.
 */
#include <gtest/gtest.h>

#include "ForecastWorld.h"
#include "Veltrano/forecast/common/StepRules.h"
#include "Veltrano/forecast/common/TitleTexts.h"
#include "Veltrano/forecast/day/WeatherDayDetailController.h"
#include "Veltrano/forecast/day/WeatherDayDetailView.h"
#include "Veltrano/forecast/day/WeatherDayViewController.h"
#include "Veltrano/forecast/day/WeatherHourCellView.h"
#include "Veltrano/forecast/day/WeatherHourDetailCellView.h"
#include "Veltrano/forecast/hours/WeatherHourDetailViewController.h"
#include "Veltrano/forecast/warnings/AlertDetailViewController.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastImages.h"
#include "Veltrano/shell/interface/OVTitleView.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/controller/PreviewingContext.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/storyboard/StoryboardSegue.h"
#include "platform/ui/table/TableView.h"

using app::WeatherDayViewController;
using forecasttest::ForecastWorld;
using forecasttest::Phone;

namespace {

// Seconds, because the record times are compared as seconds since 1970.
constexpr double kHour = 3600;

// GoogleTest builds a new fixture for each test, so a clock moved or a failing flag set on world_
// in one test does not carry over to the next.
class DayScreenTest : public ::testing::Test {
protected:
    // Builds the screen from the storyboard and hands it its inputs, but does not put it on show.
    // The caller does that with a Phone, or calls loadViewIfNeeded() when only the records are
    // wanted. Day 0 is today and day 1 tomorrow.
    std::shared_ptr<WeatherDayViewController> open(const std::shared_ptr<vbase::LocationResult>& location, int day,
                                                   pf::Array alerts = {}) {
        auto screen = ForecastWorld::storyboard()->instantiate<WeatherDayViewController>(
            WeatherDayViewController::kStoryboardIdentifier);
        screen->setLocation(location);
        screen->setSelectedDay(day);
        // shared_from_this() gives the screen shared ownership of the one service, and needs that
        // service to be held by a shared_ptr already.
        screen->setWs(vbase::WeatherService::sharedManager().shared_from_this());
        screen->setAlerts(std::move(alerts));
        return screen;
    }
    // The row at the top of the table.
    static int topRow(WeatherDayViewController& screen) {
        const auto rows = screen.tableView->indexPathsForVisibleRows();
        // With nothing visible the result is -1, so callers assert on the row before casting it to
        // size_t, where -1 would become a huge index.
        return rows.empty() ? -1 : rows.front().row;
    }
    static double start(const vbase::WSHour& hour) { return app::StepRules::startOf(hour)->timeIntervalSince1970(); }
    // A step's date is the moment it ends, not when it begins. A one-hour step dated 15:00 covers
    // 14:00 to 15:00, which is why start() has to go through StepRules.
    static double end(const vbase::WSHour& hour) { return hour.date()->timeIntervalSince1970(); }
    // Gives a window point for the driver to tap: the middle of the column across, 60 points down
    // the panel. The column's frame is read as panel coordinates, and the null target view
    // converts the point to the window's.
    static pf::Point inPanel(WeatherDayViewController& screen, pf::ui::View& column) {
        const pf::Rect frame = column.frame();
        return screen.dayDetailView->convertPointToView({frame.x + frame.width / 2, 60}, nullptr);
    }

    // Declared before berlin_, so the sandbox stands before the place is made and outlives it.
    ForecastWorld world_;
    std::shared_ptr<vbase::LocationResult> berlin_ = ForecastWorld::berlin();
};

}  // namespace

TEST_F(DayScreenTest, TodayScrollsTheCurrentStepToTheTop) {
    ASSERT_TRUE(world_.download(berlin_));
    // Four hours on, the stored steps of the morning have ended; no new answer comes.
    world_.failing = true;
    // The clock goes from 10:30 to 14:30 UTC. With hourly steps that end on the hour, the row
    // expected on top is the one from 14:00 to 15:00.
    world_.env.clock().advance(4 * kHour);
    auto screen = open(berlin_, 0);
    Phone phone(screen);
    const auto& hours = screen->hourData();
    ASSERT_GT(hours.size(), 6u);
    const int top = topRow(*screen);
    ASSERT_GE(top, 0);
    const double now = world_.env.clock().now().timeIntervalSince1970();
    // The step on top must contain the current moment: it has started, or starts right now, and it
    // ends strictly later. A step ending exactly now counts as over.
    EXPECT_LE(start(*hours[static_cast<std::size_t>(top)]), now);
    EXPECT_GT(end(*hours[static_cast<std::size_t>(top)]), now);
    // Row 0 on top would mean that the table never scrolled, so the ended morning steps must lie
    // above.
    EXPECT_GT(top, 0);
}

TEST_F(DayScreenTest, ALaterDayOpensAtSevenLocalTime) {
    auto helsinki = ForecastWorld::placeAt(658225, "Helsinki", 60.17, 24.94, "Europe/Helsinki");
    ASSERT_TRUE(world_.download(helsinki));
    auto screen = open(helsinki, 1);
    Phone phone(screen);
    const auto& hours = screen->hourData();
    const int top = topRow(*screen);
    // Above zero rather than at least zero, because the row before the top one is read below as
    // well.
    ASSERT_GT(top, 0);
    // 07:00 at UTC+2 is 05:00 UTC of 11 March.
    const double five = forecasttest::kMarch10 - 10.5 * kHour + 86400 + 5 * kHour;
    // Together these two pin down one row: the first step that ends after 07:00 local time. The
    // step from 06:00 to 07:00 ends exactly then and must already be scrolled away.
    EXPECT_GT(end(*hours[static_cast<std::size_t>(top)]), five);
    EXPECT_LE(end(*hours[static_cast<std::size_t>(top) - 1]), five);
}

TEST_F(DayScreenTest, AnEmptyStoreGivesEmptyTablesAndDashes) {
    // Set before the screen opens, so that a download started by the screen itself cannot fill the
    // store.
    world_.failing = true;
    auto screen = open(berlin_, 0);
    Phone phone(screen);
    EXPECT_TRUE(screen->dayData().empty());
    EXPECT_EQ(screen->tableView->numberOfRowsInSection(0), 0);
    // The title comes from the location, which the screen has even when there is no forecast. The
    // detail line stays empty and the panel's labels fall back to dashes.
    EXPECT_EQ(app::TitleTexts::title(*screen->titleView), "Berlin");
    EXPECT_EQ(app::TitleTexts::detail(*screen->titleView), "");
    EXPECT_EQ(screen->dayDetailView->outlets().tx->text(), "-");
    EXPECT_EQ(screen->dayDetailView->outlets().sunrise->text(), "-");
    phone.driver().tap(inPanel(*screen, screen->dayDetailView->containerNight2()));
    // The popup still opens without data, but it carries no day, so code working with day() has to
    // allow for null.
    ASSERT_TRUE(screen->dayDetailController());
    EXPECT_FALSE(screen->dayDetailController()->day());
}

TEST_F(DayScreenTest, StepsTakeTheDayLookBetweenSunriseAndSunset) {
    ASSERT_TRUE(world_.download(berlin_));
    auto screen = open(berlin_, 1);
    Phone phone(screen);
    ASSERT_TRUE(screen->sunrise() && screen->sunset());
    const auto& hours = screen->hourData();
    for (std::size_t row = 0; row < hours.size(); ++row) {
        // Half an hour before the end is the middle of a one-hour step, and that middle decides
        // the look. With sunrise at 06:40, the step ending at 07:00 has its middle at 06:30 and
        // counts as night, while the one ending at 08:00 is day.
        const double middle = end(*hours[row]) - 1800;
        const bool day = middle > screen->sunrise()->timeIntervalSince1970() && middle < screen->sunset()->timeIntervalSince1970();
        EXPECT_EQ(screen->isDaylightAtHour(row), day) << "row " << row;
    }
    // The step that ends at sunrise's hour is night; the rows shown wear their look.
    for (const auto& cell : screen->tableView->visibleCells()) {
        auto* row = dynamic_cast<app::WeatherHourCellView*>(cell.get());
        ASSERT_TRUE(row);
        // The row is asked of the table, since a cell's place among the visible cells is not its
        // row once the table has scrolled.
        const auto index = screen->tableView->indexPathForCell(*row)->row;
        const pf::Color& look = screen->isDaylightAtHour(static_cast<std::size_t>(index)) ? app::Colors::daytime()
                                                                                            : app::Colors::nighttime();
        EXPECT_EQ(row->backgroundView()->backgroundColor(), look);
    }
}

// Without a sunrise or sunset there is nothing to compare a step's middle with, so the reason
// string decides for the whole day: "nosun" makes each step night and "sun" makes each step day.
TEST_F(DayScreenTest, PolarNightAndMidnightSunSetEveryRow) {
    struct Case {
        double now;
        const char* reason;
        bool day;
    };
    // Tromsø lies north of the polar circle. The first moment falls in mid-December, when the sun
    // stays down, and the second close to the June solstice, when it does not set.
    for (const Case& c : {Case{1797292800 + 36000, "nosun", false}, Case{1781956800, "sun", true}}) {
        world_.env.clock().set(pf::Date(c.now));
        auto tromso = ForecastWorld::placeAt(3133880, "Tromsø", 69.65, 18.96, "Europe/Oslo");
        ASSERT_TRUE(world_.download(tromso));
        auto screen = open(tromso, 1);
        Phone phone(screen);
        EXPECT_EQ(screen->sunNullPhenomenon(), std::optional<std::string>(c.reason));
        EXPECT_FALSE(screen->sunrise());
        ASSERT_FALSE(screen->hourData().empty());
        for (std::size_t row = 0; row < screen->hourData().size(); ++row) EXPECT_EQ(screen->isDaylightAtHour(row), c.day);
        EXPECT_EQ(screen->dayDetailView->outlets().sunrise->text(), "-");
    }
}

TEST_F(DayScreenTest, WarningsMarkTheStepsTheyOverlap) {
    ASSERT_TRUE(world_.download(berlin_));
    // The warnings have to be placed relative to real step times, so a first screen is loaded only
    // to read them. The screen under test is then opened with the finished list.
    auto probe = open(berlin_, 1);
    probe->loadViewIfNeeded();
    const auto& hours = probe->hourData();
    ASSERT_GT(hours.size(), 14u);
    // Steps 13 and 14: one warning over the second half of 13 and beyond, one of level 3 on 14.
    const double s13 = start(*hours[13]);
    // With hourly steps and step 13 running from 13:00 to 14:00, the warnings cover 13:30 to 18:00
    // at level 2, 14:00 to 15:00 at level 3, and 10:00 to 13:00 at level 3.
    pf::Array alerts{ForecastWorld::warning(s13 + 1800, s13 + 5 * kHour, 2), ForecastWorld::warning(s13 + kHour, s13 + 2 * kHour, 3),
                     ForecastWorld::warning(s13 - 3 * kHour, s13, 3)};
    auto screen = open(berlin_, 1, alerts);
    Phone phone(screen);
    // Rows 12 to 14 need to be on screen, because the table returns no cell for a row that is
    // scrolled out of view.
    screen->tableView->scrollToRowAtIndexPath(pf::ui::IndexPath::forRow(11, 0), pf::ui::TableView::ScrollPosition::Top, false);
    phone.settle();
    const auto rowAt = [&](int row) {
        return std::dynamic_pointer_cast<app::WeatherHourCellView>(screen->tableView->cellForRowAtIndexPath(pf::ui::IndexPath::forRow(row, 0)));
    };
    ASSERT_TRUE(rowAt(12) && rowAt(13) && rowAt(14));
    // The level-3 warning that ends as step 13 starts marks step 12 only.
    EXPECT_EQ(rowAt(12)->alertView().imageForState(pf::ui::Control::Normal), app::ForecastImages::named("ic_warn-lev3"));
    EXPECT_FALSE(rowAt(13)->alertView().isHidden());
    // The level-3 warnings touch step 13 only at its two ends, and touching is not overlapping, so
    // level 2 remains.
    EXPECT_EQ(rowAt(13)->alertView().imageForState(pf::ui::Control::Normal), app::ForecastImages::named("ic_warn-lev2"));
    // Step 14 is covered by both the level-2 and a level-3 warning, and the higher level picks the
    // picture.
    EXPECT_EQ(rowAt(14)->alertView().imageForState(pf::ui::Control::Normal), app::ForecastImages::named("ic_warn-lev3"));
}

TEST_F(DayScreenTest, PanelTapsOpenSwitchAndCloseThePopup) {
    ASSERT_TRUE(world_.download(berlin_));
    auto screen = open(berlin_, 1);
    Phone phone(screen);
    auto& panel = *screen->dayDetailView;
    phone.driver().tap(inPanel(*screen, panel.containerDay()));
    ASSERT_TRUE(screen->dayDetailController());
    // lastpress() holds the column whose popup is open: 1 for the first night, 2 for the day, 3
    // for the second night, and 0 when the popup is closed.
    EXPECT_EQ(screen->lastpress(), 2);
    EXPECT_FALSE(screen->dayDetailController()->night());
    EXPECT_EQ(screen->dayDetailController()->day(), screen->dayData().front());
    // The position is read after the slide has had time to end; the indicator should then stand
    // under the middle of the tapped column.
    phone.driver().advance(0.3);
    EXPECT_DOUBLE_EQ(screen->dayDetailController()->positionIndicatorCenter(),
                     panel.containerDay().frame().x + panel.containerDay().frame().width / 2);
    EXPECT_EQ(screen->backgroundView()->alpha(), 1);

    // Tapping another column while the popup is open keeps it open and swaps its content. The
    // second night shows hourData2(), not the steps listed in the table.
    phone.driver().tap(inPanel(*screen, panel.containerNight2()));
    EXPECT_EQ(screen->lastpress(), 3);
    EXPECT_TRUE(screen->dayDetailController()->night());
    EXPECT_EQ(screen->dayDetailController()->hours(), screen->hourData2());
    ASSERT_FALSE(screen->hourData2().empty());
    // The next day's steps, from its local midnight on.
    EXPECT_GT(end(*screen->hourData2().front()), end(*screen->hourData().front()) + 20 * kHour);

    // The same column again closes it; the views leave when the slide ends.
    auto popup = screen->dayDetailController();
    phone.driver().tap(inPanel(*screen, panel.containerNight2()));
    EXPECT_FALSE(screen->dayDetailController());
    EXPECT_EQ(screen->lastpress(), 0);
    EXPECT_TRUE(popup->view().superview());
    phone.driver().advance(0.3);
    EXPECT_FALSE(popup->view().superview());
    EXPECT_FALSE(screen->backgroundView());

    EXPECT_EQ(ForecastWorld::events("Popup details", "today"), 1);
    // Both taps on this column are counted, the one that switched to it and the one that closed
    // the popup.
    EXPECT_EQ(ForecastWorld::events("Popup details", "next night"), 2);
}

TEST_F(DayScreenTest, SwipeAndHidingThePanelCloseThePopup) {
    ASSERT_TRUE(world_.download(berlin_));
    auto screen = open(berlin_, 1);
    Phone phone(screen);
    auto& panel = *screen->dayDetailView;
    phone.driver().tap(inPanel(*screen, panel.containerNight1()));
    phone.driver().advance(0.3);
    ASSERT_TRUE(screen->dayDetailController());
    EXPECT_EQ(screen->lastpress(), 1);
    // Converted to window coordinates, because the swipe is given in those, like the taps.
    const pf::Rect popup = screen->dayDetailController()->view().convertRectToView(
        screen->dayDetailController()->view().bounds(), nullptr);
    // An upward swipe from 10 points above the popup's lower edge to 80 points above its upper
    // edge.
    phone.driver().swipe({popup.x + 100, popup.y + popup.height - 10}, {popup.x + 100, popup.y - 80});
    EXPECT_FALSE(screen->dayDetailController());

    // A tap right of every column right after opening closes it again.
    phone.driver().tap(inPanel(*screen, panel.containerDay()));
    ASSERT_TRUE(screen->dayDetailController());
    // Hiding the panel takes the open popup with it, and the bar button's picture changes to match
    // the hidden state.
    screen->toggleDayDetailView();
    EXPECT_FALSE(screen->dayDetailController());
    EXPECT_TRUE(screen->dayDetailViewHidden());
    EXPECT_EQ(ForecastWorld::events("Popup", "hide"), 1);
    EXPECT_EQ(screen->navigationItem().rightBarButtonItem()->image(), app::ForecastImages::named("ic_down"));
}

TEST_F(DayScreenTest, ATapRightOfTheColumnsRightAfterOpeningCloses) {
    ASSERT_TRUE(world_.download(berlin_));
    auto screen = open(berlin_, 1);
    Phone phone(screen);
    screen->toggleExtraDetailView();
    ASSERT_TRUE(screen->dayDetailController());
    // An x of 10 points past the panel's right edge belongs to no column, so the popup closes and
    // the event is labelled "unknown".
    screen->updateExtraDetailViewForX(screen->dayDetailView->bounds().width + 10);
    EXPECT_FALSE(screen->dayDetailController());
    EXPECT_EQ(ForecastWorld::events("Popup details", "unknown"), 1);
}

TEST_F(DayScreenTest, TheHiddenPanelStaysHiddenOnTheNextScreenAndAfterARestart) {
    ASSERT_TRUE(world_.download(berlin_));
    {
        auto first = open(berlin_, 0);
        // The phone lives in this block so that the first screen's window is gone before the next
        // screen gets its own.
        Phone phone(first);
        first->toggleDayDetailView();
        EXPECT_TRUE(first->dayDetailViewHidden());
        phone.driver().advance(0.3);
        // Hidden means slid up, not removed: the panel's lower edge ends exactly at the top of the
        // safe area.
        EXPECT_DOUBLE_EQ(first->dayDetailView->frame().y + first->dayDetailView->frame().height,
                         first->view().safeAreaInsets().top);
    }
    auto next = open(berlin_, 2);
    Phone phone(next);
    EXPECT_TRUE(next->dayDetailViewHidden());
    // The next screen starts out hidden without a toggle, its constraint already moved up by the
    // full panel height.
    EXPECT_DOUBLE_EQ(next->topConstraint, -app::WeatherDayDetailView::kHeight);
    EXPECT_EQ(next->navigationItem().rightBarButtonItem()->image(), app::ForecastImages::named("ic_down"));
    // What a new process reads from the file, once the main loop has saved the change behind.
    pf::RunLoop::main().advance(pf::UserDefaults::kSaveDelay);
    pf::UserDefaults reread(pf::UserDefaults::fileForSuite(pf::Environment::current().mainBundleIdentifier()));
    EXPECT_TRUE(reread.boolForKey(WeatherDayViewController::kHiddenKey));
}

TEST_F(DayScreenTest, ObservationMergesDoNotReloadButForecastMergesOfAnyPlaceDo) {
    ASSERT_TRUE(world_.download(berlin_));
    auto screen = open(berlin_, 0);
    Phone phone(screen);
    const auto before = screen->dayData().front();
    // A text that no forecast produces. It survives as long as the panel is not filled again,
    // which makes a reload visible.
    screen->dayDetailView->outlets().tx->setText("marker");
    pf::NotificationCenter::defaultCenter().post(vbase::OVMeteoContextDidMergeNotification, nullptr,
                                                 {{vbase::OVMeteoUpdatedTypeKey, vbase::OVMeteoUpdatedTypeObs}});
    EXPECT_EQ(screen->dayDetailView->outlets().tx->text(), "marker");
    // The uid differs from Berlin's, and the panel is refilled all the same. The check follows the
    // post without running the main loop, so the reload has to happen during the post.
    pf::NotificationCenter::defaultCenter().post(vbase::OVMeteoContextDidMergeNotification, nullptr,
                                                 {{vbase::OVMeteoUpdatedTypeKey, vbase::OVMeteoUpdatedTypeFull}, {"uid", 4711}});
    EXPECT_NE(screen->dayDetailView->outlets().tx->text(), "marker");
}

TEST_F(DayScreenTest, AFailingDownloadChangesNothingShown) {
    ASSERT_TRUE(world_.download(berlin_));
    auto screen = open(berlin_, 0);
    Phone phone(screen);
    const auto rows = screen->tableView->numberOfRowsInSection(0);
    const std::string high = screen->dayDetailView->outlets().tx->text();
    world_.failing = true;
    bool done = false;
    vbase::WeatherService::sharedManager().updateWeatherFromServerForLocation(berlin_, [&](bool, const pf::Error&) { done = true; });
    // The completion must be called for a failed download too, otherwise done would stay false.
    pf::RunLoop::main().runUntil([&] { return done; });
    phone.settle();
    EXPECT_EQ(screen->tableView->numberOfRowsInSection(0), rows);
    EXPECT_EQ(screen->dayDetailView->outlets().tx->text(), high);
}

TEST_F(DayScreenTest, AnHourRowOpensItsDetailWithWhatTheDayKnows) {
    ASSERT_TRUE(world_.download(berlin_));
    // This warning lies in the first second of 1970 and overlaps no step, so finding it in the
    // detail shows that the list is passed on unfiltered.
    auto screen = open(berlin_, 1, pf::Array{ForecastWorld::warning(0, 1, 1)});
    Phone phone(screen);
    phone.driver().selectRow(pf::ui::IndexPath::forRow(9, 0));
    phone.settle();
    auto* detail = dynamic_cast<app::WeatherHourDetailViewController*>(phone.navigation().topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->selectedHour(), 9u);
    EXPECT_EQ(detail->hourDataArray(), screen->hourData());
    EXPECT_EQ(detail->location(), berlin_);
    EXPECT_EQ(detail->alerts().size(), 1u);
    EXPECT_EQ(detail->sunrise(), screen->sunrise());
    EXPECT_EQ(detail->sunset(), screen->sunset());
    EXPECT_DOUBLE_EQ(detail->maxPrecipitation(), screen->maxPrecipitation());
    EXPECT_EQ(ForecastWorld::events("Open hour details", ""), 1);
}

TEST_F(DayScreenTest, AnHourSegueTakesItsRowOnlyFromAnHourRowOfTheScreen) {
    ASSERT_TRUE(world_.download(berlin_));
    auto screen = open(berlin_, 1);
    Phone phone(screen);
    const auto shown = screen->tableView->indexPathsForVisibleRows();
    ASSERT_GT(shown.size(), 1u);
    const auto index = shown[1];
    const auto row = screen->tableView->cellForRowAtIndexPath(index);
    ASSERT_TRUE(row);
    // The refused cases expect selectedHour() to stay 0, so the accepted row must not be 0 or the
    // two outcomes would look alike.
    ASSERT_GT(index.row, 0);
    const auto stray = std::make_shared<pf::ui::TableViewCell>(pf::ui::TableViewCell::Style::Default, "stray");
    const pf::ui::Button button;
    struct Case {
        const char* what;
        const void* sender;
        bool opens;
    };
    // The sender travels as a void pointer, which loses its type. Cells are therefore cast to
    // TableViewCell first, so that the address is the one of that base class whatever the concrete
    // cell is.
    const Case cases[] = {
        {"an hour row", static_cast<const pf::ui::TableViewCell*>(row.get()), true},
        {"a cell of no table", static_cast<const pf::ui::TableViewCell*>(stray.get()), false},
        {"a button", &button, false},
        {"an index path", &index, false},
        {"nothing", nullptr, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A new controller per case, so that values set by the accepted row cannot show up in a
        // refused one.
        auto detail = std::make_shared<app::WeatherHourDetailViewController>();
        pf::ui::StoryboardSegue segue(WeatherDayViewController::kHourDetailSegue, pf::ui::SegueKind::Show, screen, detail);
        screen->prepareForSegue(segue, test.sender);
        EXPECT_EQ(detail->location() == berlin_, test.opens);
        EXPECT_EQ(detail->selectedHour(), test.opens ? static_cast<std::size_t>(index.row) : 0u);
    }
}

TEST_F(DayScreenTest, AFirmPressOnAnHourRowPreviewsItsDetail) {
    ASSERT_TRUE(world_.download(berlin_));
    // The device object is shared between tests, so the setting is switched off again further
    // down.
    pf::ui::Device::currentDevice().setFirmPressCapable(true);
    auto screen = open(berlin_, 1);
    Phone phone(screen);
    const pf::Rect row = screen->tableView->rectForRowAtIndexPath(pf::ui::IndexPath::forRow(8, 0));
    const pf::Point at = screen->tableView->convertPointToView({row.x + 100, row.y + 30}, nullptr);
    auto preview = std::dynamic_pointer_cast<app::WeatherHourDetailViewController>(phone.driver().firmPress(at));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->selectedHour(), 8u);
    EXPECT_EQ(preview->hourDataArray(), screen->hourData());
    EXPECT_EQ(preview->location(), berlin_);
    EXPECT_DOUBLE_EQ(preview->maxPrecipitation(), screen->maxPrecipitation());
    EXPECT_EQ(preview->sunrise(), screen->sunrise());
    EXPECT_EQ(preview->preferredContentSize(), pf::Size{});
    // The preview grows from the pressed row's cell.
    ASSERT_EQ(screen->previewingContexts().size(), 1u);
    const auto& context = *screen->previewingContexts().front();
    // The source rectangle is compared in the table's own coordinates, as the cell's frame is.
    EXPECT_EQ(context.sourceRect(), screen->tableView->cellForRowAtIndexPath(pf::ui::IndexPath::forRow(8, 0))->frame());

    // The selected hour is the tall detail row (selected while off screen, it comes back tall):
    // a press on it previews that hour, from its frame.
    const auto selected = pf::ui::IndexPath::forRow(3, 0);
    // Scrolling to the last row pushes row 3 off screen, so it can be selected while it has no
    // cell. It then gets its tall cell when it is scrolled back.
    const auto last = pf::ui::IndexPath::forRow(static_cast<int>(screen->hourData().size()) - 1, 0);
    screen->tableView->scrollToRowAtIndexPath(last, pf::ui::TableView::ScrollPosition::Bottom, false);
    phone.settle();
    ASSERT_FALSE(screen->tableView->cellForRowAtIndexPath(selected));
    screen->tableView->selectRowAtIndexPath(selected, false, pf::ui::TableView::ScrollPosition::None);
    screen->tableView->scrollToRowAtIndexPath(selected, pf::ui::TableView::ScrollPosition::Top, false);
    phone.settle();
    const auto tall = screen->tableView->cellForRowAtIndexPath(selected);
    ASSERT_TRUE(tall);
    ASSERT_TRUE(dynamic_cast<app::WeatherHourDetailCellView*>(tall.get()));
    const pf::Point onTall =
        screen->tableView->convertPointToView({tall->frame().x + 100, tall->frame().y + tall->frame().height / 2}, nullptr);
    auto tallPreview = std::dynamic_pointer_cast<app::WeatherHourDetailViewController>(phone.driver().firmPress(onTall));
    pf::ui::Device::currentDevice().setFirmPressCapable(false);
    ASSERT_TRUE(tallPreview);
    EXPECT_EQ(tallPreview->selectedHour(), 3u);
    EXPECT_EQ(context.sourceRect(), tall->frame());
    // A preview alone pushes nothing, so the day screen is still the only controller on the stack.
    // Committing it pushes the very controller that was previewed.
    EXPECT_EQ(phone.navigation().viewControllers().size(), 1u);

    phone.driver().commitPreview();
    phone.settle();
    EXPECT_EQ(phone.navigation().topViewController(), tallPreview.get());
}

TEST_F(DayScreenTest, ADayWithoutHoursPreviewsNothing) {
    world_.failing = true;
    pf::ui::Device::currentDevice().setFirmPressCapable(true);
    auto screen = open(berlin_, 1);
    Phone phone(screen);
    pf::ui::Device::currentDevice().setFirmPressCapable(false);
    ASSERT_TRUE(screen->hourData().empty());
    // The previewing context is registered even when the table has no rows, so a lookup of the
    // pressed row must cope with finding none.
    ASSERT_EQ(screen->previewingContexts().size(), 1u);
    const pf::Point inTable = screen->tableView->convertPointToView({100, 30}, nullptr);
    EXPECT_FALSE(phone.driver().firmPress(inTable));
}

TEST_F(DayScreenTest, AStepsWarningButtonOpensItsWarningsGroupedAndAStrayButtonNothing) {
    ASSERT_TRUE(world_.download(berlin_));
    auto probe = open(berlin_, 1);
    probe->loadViewIfNeeded();
    const double s9 = start(*probe->hourData()[9]);
    // If step 9 runs from 09:00 to 10:00, the warnings cover 09:00 to 09:30, 09:00 to 10:00 and
    // 08:30 to 09:10. All three overlap it; two are of type 4 and one is of type 9.
    auto screen = open(berlin_, 1, {ForecastWorld::warning(s9, s9 + 1800, 2, 4), ForecastWorld::warning(s9, s9 + kHour, 1, 4),
                                    ForecastWorld::warning(s9 - 1800, s9 + 600, 3, 9)});
    Phone phone(screen);
    screen->tableView->scrollToRowAtIndexPath(pf::ui::IndexPath::forRow(9, 0), pf::ui::TableView::ScrollPosition::Top, false);
    phone.settle();
    // A button that sits on no row shows nothing.
    auto stray = std::make_shared<pf::ui::Button>();
    screen->view().addSubview(stray);
    // Placed 100 points above the view's top edge, so that no row lies beneath the button.
    stray->setFrame({0, -100, 10, 10});
    screen->alertButtonAction(*stray);
    stray->removeFromSuperview();
    EXPECT_EQ(phone.navigation().topViewController(), screen.get());

    auto row = std::dynamic_pointer_cast<app::WeatherHourCellView>(
        screen->tableView->cellForRowAtIndexPath(pf::ui::IndexPath::forRow(9, 0)));
    ASSERT_TRUE(row);
    phone.driver().tap(row->alertView());
    phone.settle();
    auto* detail = dynamic_cast<app::AlertDetailViewController*>(phone.navigation().topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title(), "Berlin");
    // The warnings arrive grouped by type: the two of type 4 share one entry and the one of type 9
    // has its own, so three warnings make two groups.
    ASSERT_EQ(detail->alerts().size(), 2u);
    EXPECT_EQ(detail->alerts().at(4).size(), 2u);
    EXPECT_EQ(detail->alerts().at(9).size(), 1u);
}

TEST_F(DayScreenTest, AStoreThatRefusesTheLocationLeavesTheScreenEmpty) {
    auto unnamed = ForecastWorld::berlin();
    // The usual Berlin with its uid taken away; the screen must still open, just without rows.
    unnamed->setUid(std::nullopt);
    auto screen = open(unnamed, 0);
    Phone phone(screen);
    EXPECT_TRUE(screen->hourData().empty());
    EXPECT_EQ(screen->tableView->numberOfRowsInSection(0), 0);
}
