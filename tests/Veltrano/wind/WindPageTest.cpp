/*
 * Drives the wind page as a user would see it: the observation row, the strip of bars and one row
 * per forecast day, and from there the day screen, the hour detail and the help. Each test starts
 * with Berlin's forecast already downloaded into the test world, puts a page on a simulated phone,
 * changes a setting, place or record, announces that by a notification where needed, and looks at
 * the cells after settling. The cache of each day's top hour is followed throughout, as are the
 * forecast requests, which show when a change was handled without a new read.
 */
#include <gtest/gtest.h>

#include "Veltrano/forecast/hours/WeatherHourDetailViewController.h"
#include "Veltrano/forecast/page/PageImages.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/wind/bars/HorizontalBarCollectionViewController.h"
#include "Veltrano/wind/common/WindBox.h"
#include "Veltrano/wind/common/WindThemeHelpers.h"
#include "Veltrano/wind/day/WindDayViewController.h"
#include "Veltrano/wind/page/WindDayCellView.h"
#include "Veltrano/wind/page/WindObsCellView.h"
#include "Veltrano/wind/page/WindStoryboard.h"
#include "Veltrano/wind/page/WindThemeLocationViewController.h"
#include "Veltrano/wind/settings/WindThemeSettingsTableViewController.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/storyboard/Nib.h"
#include "platform/ui/storyboard/NibBuilder.h"
#include "platform/ui/table/TableView.h"
#include "tests/Veltrano/forecast/page/PageWorld.h"

using app::WindThemeLocationViewController;
using pagetest::kDay;
using pagetest::kHour;
using pagetest::PageWorld;
using pagetest::Phone;
using Page = WindThemeLocationViewController;

namespace {

// The identifier under which the world counts Berlin's requests; places made with it count as the
// same place as berlin_ unless they carry a device identifier.
constexpr std::int64_t kBerlin = 18228265;

class WindPageTest : public ::testing::Test {
protected:
    // Wind unit 2 is the starting point for all tests here; the unit test switches from it to 0,
    // knots.
    WindPageTest() {
        auto& defaults = pf::UserDefaults::standardUserDefaults();
        defaults.setInteger(0, vbase::kKeyTemperature);
        defaults.setInteger(2, vbase::kKeyWind);
        defaults.removeObjectForKey(app::keys::kColorbarMode);
        app::WindStoryboard::registerScenes();
    }
    // An assertion in SetUp keeps the test body from running on an empty store.
    void SetUp() override { ASSERT_TRUE(world_.download(berlin_)); }
    // Clears what single tests store, even when they stop early, because the defaults are shared
    // between tests.
    void TearDown() override {
        auto& defaults = pf::UserDefaults::standardUserDefaults();
        defaults.removeObjectForKey(app::keys::kColorbarMode);
        defaults.removeObjectForKey(app::keys::kThresholdMin);
        defaults.removeObjectForKey(app::keys::kThresholdMax);
        defaults.setInteger(2, vbase::kKeyWind);
        defaults.removeObjectForKey(app::keys::kLastTheme);
    }

    // The page has its store and place but is not on a phone yet, so a test can look at it before
    // it is shown.
    std::shared_ptr<Page> page(const std::shared_ptr<vbase::LocationResult>& location) const {
        auto made = pf::ui::Storyboard::named(app::ForecastStoryboard::kName)->instantiate<Page>(Page::kStoryboardIdentifier);
        made->setStore(world_.store);
        made->setLocation(location);
        return made;
    }
    static int rows(Page& page, int section) { return page.tableView().numberOfRowsInSection(section); }
    // Null when the table has no cell for the row, as for a row that is off screen; showDay
    // scrolls there first.
    static app::WindDayCellView* dayRow(Page& page, int row) {
        return dynamic_cast<app::WindDayCellView*>(page.tableView().cellForRowAtIndexPath({Page::WindDaySection, row}).get());
    }
    // Hours are compared by their date, so two separate searches may answer different objects. A
    // missing hour or date gives an empty value, which equals another empty one and is never
    // greater than a number.
    static std::optional<double> endOf(const std::shared_ptr<vbase::WSHour>& hour) {
        if (!hour || !hour->date()) return std::nullopt;
        return hour->date()->timeIntervalSince1970();
    }
    // Shows `row` of the day section and answers its cell.
    static app::WindDayCellView* showDay(Phone& phone, Page& page, int row) {
        // The cell is looked up only after scrolling and settling, because a row outside the
        // visible part has none to answer.
        page.tableView().scrollToRowAtIndexPath({Page::WindDaySection, row}, pf::ui::TableView::ScrollPosition::Middle, false);
        phone.settle();
        return dayRow(page, row);
    }

    PageWorld world_;
    std::shared_ptr<vbase::LocationResult> berlin_ = PageWorld::berlin();
};

}  // namespace

TEST_F(WindPageTest, ShowsTheObservationTheStripAndOneRowPerDayWithItsTopHour) {
    auto wind = page(berlin_);
    Phone phone(wind);
    PageWorld::settle();
    auto& table = wind->tableView();
    EXPECT_EQ(table.numberOfSections(), 3);
    ASSERT_EQ(rows(*wind, Page::WindObsSection), 1);
    EXPECT_EQ(rows(*wind, Page::WindBarSection), 1);
    ASSERT_TRUE(wind->forecastArray());
    const int days = static_cast<int>(wind->forecastArray()->size());
    // Ten days or more also keep the sampled rows 0, 1, 7 and the last one apart: with ten days
    // the last is row 9.
    EXPECT_GE(days, 10);
    EXPECT_EQ(rows(*wind, Page::WindDaySection), days);
    EXPECT_EQ(table.rectForRowAtIndexPath({Page::WindObsSection, 0}).height, 187);  // half of 375, truncated
    EXPECT_EQ(table.rectForRowAtIndexPath({Page::WindBarSection, 0}).height, 90);
    EXPECT_EQ(table.rectForRowAtIndexPath({Page::WindDaySection, 0}).height, 60);
    EXPECT_EQ(table.rectForHeaderInSection(Page::WindDaySection).height, 0);
    // The day section offers its header view although the height given to it is 0.
    EXPECT_EQ(wind->viewForHeaderInSection(table, Page::WindDaySection), wind->header());
    EXPECT_EQ(wind->viewForHeaderInSection(table, Page::WindObsSection), nullptr);

    auto* obs = dynamic_cast<app::WindObsCellView*>(table.cellForRowAtIndexPath({Page::WindObsSection, 0}).get());
    ASSERT_TRUE(obs);
    // Compares pointers: the row must show the page's own record, not a copy with the same values.
    EXPECT_EQ(obs->obs(), wind->obs());
    // The strip lies in its row and shows the page's place.
    ASSERT_TRUE(wind->barController());
    auto bar = table.cellForRowAtIndexPath({Page::WindBarSection, 0});
    ASSERT_TRUE(bar);
    // The strip belongs to a controller of its own, whose view has to be placed in the content
    // view of the cell and fill it.
    EXPECT_EQ(wind->barController()->view().superview(), &bar->contentView());
    EXPECT_EQ(wind->barController()->view().frame(), bar->contentView().frame());
    EXPECT_EQ(wind->barController()->location(), berlin_);

    // Each day row shows its day and the top hour the cache holds, the same as a fresh search.
    EXPECT_EQ(wind->topHourCache().count(), static_cast<std::size_t>(days));
    // The first two rows are there from the start; the others need scrolling, so cells that were
    // filled for another day are checked as well.
    for (int row : {0, 1, 7, days - 1}) {
        auto* cell = showDay(phone, *wind, row);
        ASSERT_TRUE(cell) << row;
        EXPECT_EQ(cell->data(), (*wind->forecastArray())[static_cast<std::size_t>(row)]);
        // Searches again without the page's cache, so a stale or misplaced cache entry would show
        // as a different time.
        const auto top = app::WindThemeHelpers::findTopHourForDayIndex(row, berlin_);
        EXPECT_EQ(endOf(wind->topHourForIndex(row)), endOf(top)) << row;
        EXPECT_EQ(cell->windBox().timeLabel().isHidden(), false) << row;
        EXPECT_TRUE(cell->alertView().isHidden()) << row;
    }
    // A day beyond the forecast has no top hour and caches nothing.
    EXPECT_FALSE(wind->topHourForIndex(days + 3));
    EXPECT_EQ(wind->topHourCache().count(), static_cast<std::size_t>(days));
    // The rows open by their segue, not by the page's own selection handling.
    EXPECT_EQ(dayRow(*wind, days - 1)->selectionSegue(), Page::kDaySegue);
}

TEST_F(WindPageTest, StationsAndPlacesWithoutIdentifierShowLess) {
    auto station = PageWorld::placeAt(kBerlin, "Garden station", 52.53, 13.38, "Europe/Berlin");
    station->setDeviceId(std::string("70:ee:50:00:00:01"));
    auto atStation = page(station);
    Phone phone(atStation);
    PageWorld::settle();
    // A station's observation is loaded like any other; only its row is left out.
    EXPECT_TRUE(atStation->obs());
    EXPECT_EQ(rows(*atStation, Page::WindObsSection), 0);
    EXPECT_EQ(rows(*atStation, Page::WindBarSection), 1);
    EXPECT_GT(rows(*atStation, Page::WindDaySection), 0);

    // An identifier of 0 counts as none: every section stays empty, and no top hour is searched
    // for.
    auto nowhere = page(PageWorld::placeAt(0, "Nowhere", 52.5, 13.4, "Europe/Berlin"));
    Phone other(nowhere);
    PageWorld::settle();
    for (int section = 0; section < 3; ++section) EXPECT_EQ(rows(*nowhere, section), 0) << section;
    EXPECT_EQ(nowhere->topHourCache().count(), 0u);
}

TEST_F(WindPageTest, TheStripRowFollowsTheColourBarChoiceAtOnce) {
    auto wind = page(berlin_);
    Phone phone(wind);
    PageWorld::settle();
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    // One bar needs 64 points, two need 90. Going back to 0 after 2 shows that the row also grows
    // again, and 7, a mode that is not known, keeps the full height.
    for (const auto& [mode, height] : std::vector<std::pair<long long, double>>{{1, 64}, {2, 64}, {0, 90}, {7, 90}}) {
        defaults.setInteger(mode, app::keys::kColorbarMode);
        // The page learns of the change from this notification, so the value must be stored before
        // it is posted.
        pf::NotificationCenter::defaultCenter().post(app::WindThemeSettingsUpdatedNotification, nullptr, {});
        phone.settle();
        EXPECT_EQ(wind->tableView().rectForRowAtIndexPath({Page::WindBarSection, 0}).height, height) << mode;
    }

    // A narrower range colours the same wind as above it: the rows redraw without a new read.
    auto* row = dayRow(*wind, 0);
    ASSERT_TRUE(row);
    // Copied now, because the cell may be refilled or exchanged by the redraw.
    const auto before = row->windBox().colorBarFF().backgroundColor();
    const int requests = world_.forecastRequests(kBerlin);
    // With the range 0 to 0.5 a wind above half a knot takes the colour for speeds over the range.
    defaults.setDouble(0.0, app::keys::kThresholdMin);
    defaults.setDouble(0.5, app::keys::kThresholdMax);
    pf::NotificationCenter::defaultCenter().post(app::WindThemeSettingsUpdatedNotification, nullptr, {});
    phone.settle();
    // The lookup is repeated, since the pointer from before the redraw may no longer be the cell
    // of row 0.
    row = dayRow(*wind, 0);
    ASSERT_TRUE(row);
    EXPECT_NE(row->windBox().colorBarFF().backgroundColor(), before);
    EXPECT_EQ(world_.forecastRequests(kBerlin), requests);
}

TEST_F(WindPageTest, DayRowsShowTheHighestWarningOfTheirLocalDay) {
    const double today = PageWorld::berlinDay(0);
    // Day 1 has two warnings, of level 1 and level 3, and its row must show 3. The third warning
    // is half an hour long and lies at the very end of day 3.
    world_.setWarnings({{today + kDay + 2 * kHour, today + kDay + 8 * kHour, 1, 2},
                        {today + kDay + 12 * kHour, today + kDay + 14 * kHour, 3, 5},
                        {today + 3 * kDay + 23 * kHour, today + 3 * kDay + 23.5 * kHour, 2, 1}});
    auto wind = page(berlin_);
    Phone phone(wind);
    PageWorld::settle();
    // Makes sure that all three warnings have reached the page, without which the hidden icons
    // below would prove nothing.
    ASSERT_EQ(wind->alerts().size(), 3u);
    EXPECT_TRUE(dayRow(*wind, 0)->alertView().isHidden());
    EXPECT_FALSE(dayRow(*wind, 1)->alertView().isHidden());
    EXPECT_EQ(dayRow(*wind, 1)->alertView().image(), app::PageImages::named("ic_warn-lev3"));
    EXPECT_TRUE(dayRow(*wind, 2)->alertView().isHidden());
    // 23:00 local time still belongs to day 3, not to day 4.
    EXPECT_EQ(dayRow(*wind, 3)->alertView().image(), app::PageImages::named("ic_warn-lev2"));
    EXPECT_TRUE(dayRow(*wind, 4)->alertView().isHidden());
}

TEST_F(WindPageTest, ANewPlaceRetitlesAndChecksWhileTheSamePlaceDoesNot) {
    auto wind = page(berlin_);
    // The title comes with the place, before the page is shown on a phone.
    EXPECT_EQ(wind->title(), "Berlin");
    Phone phone(wind);
    PageWorld::settle();
    const int requests = world_.forecastRequests(kBerlin);
    // A marker: if the page took the next place for a new one, it would overwrite this title with
    // that place's name.
    wind->setTitle("Kept");
    // Another object for the same place, and the same station identifier.
    wind->setLocation(PageWorld::placeAt(kBerlin, "Berlin again", 52.53, 13.38, "Europe/Berlin"));
    PageWorld::settle();
    EXPECT_EQ(wind->title(), "Kept");
    auto station = PageWorld::placeAt(kBerlin, "Station", 52.53, 13.38, "Europe/Berlin");
    // The identifier is still Berlin's, but the added device identifier is enough to make this
    // another place, so the title changes.
    station->setDeviceId(std::string("70:ee:50:00:00:01"));
    wind->setLocation(station);
    EXPECT_EQ(wind->title(), "Station");
    wind->setLocation(station);
    EXPECT_EQ(wind->title(), "Station");

    auto hamburg = PageWorld::placeAt(2911298, "Hamburg", 53.55, 10.0, "Europe/Berlin");
    wind->setLocation(hamburg);
    PageWorld::settle();
    EXPECT_EQ(wind->title(), "Hamburg");
    EXPECT_GE(world_.forecastRequests(2911298), 1);
    // The count was taken before all the changes of place, so it shows that neither the second
    // Berlin object nor the station caused another forecast request for Berlin.
    EXPECT_EQ(world_.forecastRequests(kBerlin), requests);
    ASSERT_TRUE(wind->forecastArray());
    EXPECT_FALSE(wind->forecastArray()->empty());
}

TEST_F(WindPageTest, AMergeMovingATopHourAndAPurgeAreBothFollowed) {
    auto wind = page(berlin_);
    Phone phone(wind);
    PageWorld::settle();
    const auto before = wind->topHourForIndex(1);
    ASSERT_TRUE(before);
    // Another step of day 1 becomes the windiest; the store announces the change for Berlin.
    const auto hours = vbase::WeatherService::sharedManager().weatherDataHoursForRange(
        vbase::OVTimeRange(pf::Date(PageWorld::berlinDay(1) + 1), pf::Date(PageWorld::berlinDay(2))), berlin_);
    std::shared_ptr<vbase::WSHour> other;
    for (const auto& hour : hours) {
        // Takes the last step of the day that is not the present top hour; a step without a date
        // compares as not greater and is passed over.
        if (endOf(hour) != endOf(before) && endOf(hour) > PageWorld::berlinDay(1)) other = hour;
    }
    ASSERT_TRUE(other);
    // Far above the forecast winds, so this step has to become the top hour of its day.
    other->setFf(99.0);
    // The identifier sent along tells the page that the change concerns its own place. It then has
    // to drop the top hour it kept for day 1, or the old step would still be answered.
    pf::NotificationCenter::defaultCenter().post(vbase::OVMeteoContextDidMergeNotification, nullptr,
                                                 {{vbase::WeatherService::kUIDKey, pf::Value(kBerlin)}});
    phone.settle();
    EXPECT_EQ(endOf(wind->topHourForIndex(1)), endOf(other));
    auto* row = dayRow(*wind, 1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->windBox().timeLabel().text().empty(), false);

    // The system empties the cache: the next asks compute the same hours again.
    pf::NotificationCenter::defaultCenter().post(pf::ApplicationDidReceiveMemoryWarningNotification, nullptr, {});
    // Checked without settling in between, since a redraw would ask for top hours again and refill
    // the cache.
    EXPECT_EQ(wind->topHourCache().count(), 0u);
    EXPECT_EQ(endOf(wind->topHourForIndex(1)), endOf(other));
    // Only the day that was asked for is computed again, not the whole forecast.
    EXPECT_EQ(wind->topHourCache().count(), 1u);
}

TEST_F(WindPageTest, AUnitSwitchRedrawsKeptWindTextsInTheNewUnit) {
    auto wind = page(berlin_);
    Phone phone(wind);
    PageWorld::settle();
    auto* row = dayRow(*wind, 0);
    ASSERT_TRUE(row);
    const auto top = wind->topHourForIndex(0);
    // The comparison needs a top hour that has a wind speed.
    ASSERT_TRUE(top && top->ff());
    const double knots = top->ff()->doubleValue();
    // Builds the expected text from the stored knots: converted to the unit and rounded to a whole
    // number.
    const auto speed = [](double value, int unit) {
        return pf::format("%0.0f", vbase::MeteoMapping::mapKnotsToUnit(unit, value));
    };
    EXPECT_EQ(row->windBox().ffLabel().text(), speed(knots, 2));
    EXPECT_EQ(row->windView().windSpeed(), std::optional<std::string>(speed(knots, 2)));

    auto& defaults = pf::UserDefaults::standardUserDefaults();
    // Both units are stored before the single notification, so one redraw has to cover them
    // together.
    defaults.setInteger(0, vbase::kKeyWind);  // knots
    defaults.setInteger(1, vbase::kKeyTemperature);
    pf::NotificationCenter::defaultCenter().post(app::OVUserDefaultsDidChangeNotification, nullptr, {});
    phone.settle();
    row = dayRow(*wind, 0);
    ASSERT_TRUE(row);
    // The record and its speed in knots are unchanged; only a text kept from the earlier unit
    // could make these two checks fail.
    EXPECT_EQ(row->windBox().ffLabel().text(), speed(knots, 0));
    EXPECT_EQ(row->windView().windSpeed(), std::optional<std::string>(speed(knots, 0)));
}

namespace {

// The real wind settings, as the settings tree and the help make them.
void registerHelpNib() { app::WindThemeSettingsTableViewController::registerScene("settings"); }

}  // namespace

TEST_F(WindPageTest, ADayRowOpensTheWindDayScreenWhoseHourRowOpensTheHourDetail) {
    // One warning on the day that will be opened, so that its way through to the day screen and on
    // to the hour detail can be followed.
    world_.setWarnings({{PageWorld::berlinDay(3) + 14 * kHour, PageWorld::berlinDay(3) + 20 * kHour, 2}});
    auto wind = page(berlin_);
    Phone phone(wind);
    PageWorld::settle();
    // The page is made the navigation's delegate first; once the day screen has been pushed, the
    // delegate must be empty again.
    phone.navigation().setDelegate(std::weak_ptr<pf::ui::NavigationControllerDelegate>(wind));
    // Day 3 may lie below the visible part, so it is scrolled into view before it is selected.
    showDay(phone, *wind, 3);
    phone.driver().selectRow({Page::WindDaySection, 3});
    phone.settle();
    auto* day = dynamic_cast<app::WindDayViewController*>(phone.navigation().topViewController());
    ASSERT_TRUE(day);
    EXPECT_EQ(day->selectedDay(), 3);
    EXPECT_EQ(day->location(), berlin_);
    // The day screen works on the page's own data object instead of loading another.
    EXPECT_EQ(day->ws(), wind->ws());
    EXPECT_EQ(day->alerts().size(), 1u);
    EXPECT_EQ(phone.navigation().delegate(), nullptr);
    // The day shows day 3 of the page: the same record.
    ASSERT_FALSE(day->dayData().empty());
    EXPECT_EQ(day->dayData().front()->date(), (*wind->forecastArray())[3]->date());
    ASSERT_GT(day->hourData().size(), 5u);

    // Takes a row that is really on screen, as the list need not stand at its first hour.
    const auto shown = day->tableView->indexPathsForVisibleRows();
    ASSERT_FALSE(shown.empty());
    phone.driver().selectRow(shown.front());
    phone.settle();
    auto* detail = dynamic_cast<app::WeatherHourDetailViewController*>(phone.navigation().topViewController());
    ASSERT_TRUE(detail);
    // The row number doubles as the index into the hour data handed on, so the two lists have to
    // be the same.
    EXPECT_EQ(detail->selectedHour(), static_cast<std::size_t>(shown.front().row));
    EXPECT_EQ(detail->hourDataArray(), day->hourData());
    EXPECT_EQ(detail->alerts().size(), 1u);
}

TEST_F(WindPageTest, TheInfoButtonOpensTheHelpWhoseStopClosesItEvenAfterThePageWasReplaced) {
    // The warning banner of the coming days lies at the top too: the button stays over it.
    world_.setWarnings({{PageWorld::berlinDay(0) + 14 * kHour, PageWorld::berlinDay(0) + 20 * kHour, 2}});
    auto wind = page(berlin_);
    Phone phone(wind);
    PageWorld::settle();
    // Confirms that the banner is really there, otherwise the tap would not show that the button
    // lies above it.
    ASSERT_FALSE(wind->alertButton().isHidden());
    ASSERT_FALSE(wind->infoButton().isHidden());
    phone.driver().tap(wind->infoButton());
    phone.settle();
    // The settings scene is not registered yet, so the tap has nothing to present and must simply
    // leave the page as it is.
    EXPECT_EQ(wind->presentedViewController(), nullptr);

    registerHelpNib();
    // The help's switch reads the stored theme, so it has to be the wind theme for the switch to
    // start as on.
    pf::UserDefaults::standardUserDefaults().setObject(pf::Value(std::string(app::keys::kThemeWind)), app::keys::kLastTheme);
    // The first round closes the help over an unchanged page. The second opens it again and
    // replaces the page below before closing.
    for (bool replace : {false, true}) {
        phone.driver().tap(wind->infoButton());
        phone.settle();
        auto* help = dynamic_cast<pf::ui::NavigationController*>(wind->presentedViewController());
        ASSERT_TRUE(help) << replace;
        auto* settings = dynamic_cast<app::WindThemeSettingsTableViewController*>(help->topViewController());
        ASSERT_TRUE(settings);
        EXPECT_TRUE(settings->showHeader());
        EXPECT_EQ(settings->title(), "Wind Theme");
        ASSERT_TRUE(settings->navigationItem().leftBarButtonItem());
        EXPECT_EQ(settings->navigationItem().leftBarButtonItem()->systemItem(), pf::ui::BarButtonItem::SystemItem::Stop);
        // The settings are the only screen in the help's navigation, so there is no way back
        // inside it and the Stop button has to close it.
        EXPECT_EQ(help->viewControllers().size(), 1u);
        // Switching the look off in the help: stored and announced, and the page container puts
        // another page where this one was.
        if (replace) {
            auto row = settings->tableView().cellForRowAtIndexPath(pf::ui::IndexPath::forRow(0, 0));
            auto* control = row ? dynamic_cast<pf::ui::Switch*>(row->accessoryView().get()) : nullptr;
            ASSERT_TRUE(control);
            EXPECT_TRUE(control->isOn());
            // Counts the announcements: one tap on the switch must send the change once.
            int changes = 0;
            auto token = pf::NotificationCenter::defaultCenter().addObserver(app::ThemeChangedNotification, nullptr,
                                                                             [&](const pf::Notification&) { ++changes; });
            phone.driver().tap(*control);
            EXPECT_FALSE(control->isOn());
            EXPECT_EQ(changes, 1);
            EXPECT_EQ(pf::UserDefaults::standardUserDefaults().stringForKey(app::keys::kLastTheme),
                      std::optional<std::string>(app::keys::kThemeStandard));
            // Does what the page container would do. The old page, which presented the help,
            // leaves the navigation while the help is still open, and `wind` keeps it alive for
            // the rest of the test.
            phone.navigation().setViewControllers({page(berlin_)}, false);
        }
        settings->navigationItem().leftBarButtonItem()->performAction();
        // Gives the closing animation time to end before the check.
        phone.driver().advance(1);
        // Asked of the navigation and not of the old page, which is no longer part of it in the
        // second round.
        EXPECT_EQ(phone.navigation().presentedViewController(), nullptr) << replace;
        if (replace) break;
    }
}

TEST_F(WindPageTest, TheInfoButtonCoversNoTextOfTheFirstRowOnNarrowAndWidePhones) {
    for (double width : {320.0, 375.0}) {
        for (bool station : {false, true}) {
            auto place = PageWorld::placeAt(kBerlin, "Berlin", 52.53, 13.38, "Europe/Berlin");
            // A station has no observation row, so the strip becomes the first row and lies under
            // the button instead.
            if (station) place->setDeviceId(std::string("70:ee:50:00:00:01"));
            auto wind = page(place);
            Phone phone(wind, false, width);
            PageWorld::settle();
            phone.settle();
            // Converted to window coordinates, as are the labels below, so that rectangles from
            // different views can be compared.
            const pf::Rect button = wind->infoButton().convertRectToView(wind->infoButton().bounds(), nullptr);
            const int section = station ? Page::WindBarSection : Page::WindObsSection;
            auto first = wind->tableView().cellForRowAtIndexPath({section, 0});
            ASSERT_TRUE(first) << width << station;
            std::vector<const pf::ui::View*> texts;
            // Walks the whole view tree of the cell, because the labels sit at different depths. A
            // label that is itself hidden is left out, but its subviews are still visited.
            std::function<void(const pf::ui::View&)> collect = [&](const pf::ui::View& view) {
                if (dynamic_cast<const pf::ui::Label*>(&view) && !view.isHidden()) texts.push_back(&view);
                for (const auto& child : view.subviews()) collect(*child);
            };
            collect(*first);
            // Without any label the loop below would pass having checked nothing.
            ASSERT_FALSE(texts.empty());
            for (const auto* text : texts) {
                const pf::Rect shown = text->convertRectToView(text->bounds(), nullptr);
                const auto* label = dynamic_cast<const pf::ui::Label*>(text);
                // A label without text draws nothing, so its frame may lie under the button.
                if (label->text().empty()) continue;
                EXPECT_FALSE(shown.intersects(button)) << width << " " << station << " '" << label->text() << "'";
            }
        }
    }
}
