/*
 * Builds a warning detail screen from the storyboard, gives it alerts grouped by type, shows it on
 * a simulated phone and compares cells and headers with expected texts, colours and heights.
 * Expected times are formatted here with an explicit time zone, because the screen reads its clock
 * from the current place or, when that names no usable zone, from the device. The current place
 * lives in a shared store, so a test that changes it also has to put it back.
 */
#include <gtest/gtest.h>

#include "Veltrano/forecast/common/ForecastStoryboard.h"
#include "Veltrano/forecast/warnings/AlertDetailCell.h"
#include "Veltrano/forecast/warnings/AlertDetailViewController.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableView.h"
#include "tests/Veltrano/forecast/warnings/WarningsWorld.h"

using app::AlertDetailCell;
using app::AlertDetailViewController;
using warningstest::kHour;
using warningstest::WarningsWorld;

namespace {

class AlertDetailTest : public ::testing::Test {
protected:
    // A fatal assertion cannot be used in a constructor, so missing warn types are recorded as a
    // failure and the test body still runs.
    AlertDetailTest() { EXPECT_TRUE(world_.warnTypes()); }

    // The warning lasts three hours from `start`. Its delegate is the world's proxy, the source of
    // its title and description, so clearing the delegate later gives a warning without texts.
    std::shared_ptr<vbase::OVAlertDescriptor> alert(double start, int severity, int type) {
        auto made = WarningsWorld::alert(start, start + 3 * kHour, severity, type);
        made->setDelegate(std::shared_ptr<pf::Object>(world_.proxy));
        return made;
    }
    std::shared_ptr<AlertDetailViewController> detail(const app::AlertGroups& alerts) {
        auto made = pf::ui::Storyboard::named(app::ForecastStoryboard::kAlerts)
                        ->instantiate<AlertDetailViewController>(app::ForecastStoryboard::kAlertDetail);
        made->setAlerts(alerts);
        made->setTitle("Berlin");
        return made;
    }
    // The cast is to a reference, so a cell of another class throws std::bad_cast and fails the
    // test at once.
    static AlertDetailCell& row(AlertDetailViewController& screen, int section, int row) {
        return dynamic_cast<AlertDetailCell&>(*screen.tableView().cellForRowAtIndexPath({section, row}));
    }
    // Uses the short date and time styles expected in the cells, so the comparison holds whatever
    // the device's locale makes of them; only the zone varies between callers.
    std::string shown(double at, const pf::TimeZone& zone) const {
        pf::DateFormatter df;
        df.setStyles(pf::DateFormatter::Style::Short, pf::DateFormatter::Style::Short);
        df.setTimeZone(zone);
        return df.stringFromDate(pf::Date(at));
    }

    WarningsWorld world_;
    const double t_ = pagetest::kMarch10;
};

}  // namespace

TEST_F(AlertDetailTest, OneSectionPerTypeOneRowPerLevelHighestFirst) {
    // Type 2 has levels 2, 3, 2 and gives two rows, as both level-2 warnings share one. Type 5 has
    // levels 1 and 4. In both lists a lower level comes first, so the order seen below has to be
    // the screen's own.
    auto screen = detail({{2, {alert(t_, 2, 2), alert(t_ + 6 * kHour, 3, 2), alert(t_ + 12 * kHour, 2, 2)}},
                          {5, {alert(t_, 1, 5), alert(t_, 4, 5)}}});
    pagetest::Phone phone(screen);
    EXPECT_EQ(screen->supportedInterfaceOrientations(), pf::ui::InterfaceOrientationMaskPortrait);
    auto& table = screen->tableView();
    ASSERT_EQ(table.numberOfSections(), 2);
    EXPECT_EQ(table.numberOfRowsInSection(0), 2);
    EXPECT_EQ(table.numberOfRowsInSection(1), 2);

    // The level-3 row first; the level-2 row lists both spans, one per line.
    EXPECT_EQ(row(*screen, 0, 0).levelLabel().text(), "Level 3 ");
    EXPECT_EQ(row(*screen, 0, 0).levelLabel().backgroundColor(), app::Colors::alertLevel3());
    EXPECT_EQ(row(*screen, 0, 1).levelLabel().text(), "Level 2 ");
    const pf::TimeZone device = pf::TimeZone::defaultTimeZone();
    // The spans are 0 to 3 and 12 to 15 hours after t_. The warning at 6 hours is level 3 and must
    // not appear in this row.
    EXPECT_EQ(row(*screen, 0, 1).dtgLabel().text(),
              shown(t_, device) + " - " + shown(t_ + 3 * kHour, device) + "\n" + shown(t_ + 12 * kHour, device) + " - " +
                  shown(t_ + 15 * kHour, device));
    EXPECT_FALSE(row(*screen, 0, 0).extendedTitleLabel().text().empty());
    EXPECT_FALSE(row(*screen, 0, 0).descriptionLabel().text().empty());
    // Level 4 leads its section, on a clear badge.
    EXPECT_EQ(row(*screen, 1, 0).levelLabel().text(), "Level 4 ");
    EXPECT_EQ(row(*screen, 1, 0).levelLabel().backgroundColor(), pf::Color::clearColor());

    // Each section is headed by the title of its highest-level warning.
    for (int section : {0, 1}) {
        auto header = std::dynamic_pointer_cast<app::OVTableSectionView>(screen->viewForHeaderInSection(table, section));
        ASSERT_TRUE(header);
        // The content is nested as rows of one level, then the warnings in that row, so the two
        // front() calls reach the first warning of the highest level.
        const auto& first = screen->contentArrayForSection(section).front().front();
        EXPECT_EQ(header->titleLabel().text(), first->title().value_or("?"));
        EXPECT_FALSE(header->titleLabel().text().empty());
    }
    EXPECT_NE(std::dynamic_pointer_cast<app::OVTableSectionView>(screen->viewForHeaderInSection(table, 0))->titleLabel().text(),
              std::dynamic_pointer_cast<app::OVTableSectionView>(screen->viewForHeaderInSection(table, 1))->titleLabel().text());
    EXPECT_EQ(screen->heightForHeaderInSection(table, 0), app::OVTableSectionView::height());
    // Rows take the height their texts need.
    EXPECT_GT(table.rectForRowAtIndexPath({0, 1}).height, table.rectForRowAtIndexPath({1, 1}).height - 1);
    EXPECT_GE(table.rectForRowAtIndexPath({0, 0}).height, row(*screen, 0, 0).descriptionLabel().frame().height);
}

TEST_F(AlertDetailTest, TimesAreOnTheCurrentPlacesClockAndMissingPartsShowEmpty) {
    // The application's current place.
    auto& current = app::DataStore::sharedManager();
    // The store is shared with the other tests of the process, so the place found here is
    // remembered and set again at the end.
    const auto before = current.cityObject();
    current.setCityObject(WarningsWorld::placeAt(1850147, "Tokyo", 35.68, 139.69, "Asia/Tokyo"));
    auto bare = alert(t_, 2, 2);
    // Replaces the delegate that alert() set, which leaves this warning nothing to fetch its texts
    // from.
    bare->setDelegate(std::weak_ptr<pf::Object>());
    auto open = alert(t_, 1, 2);
    open->setEndDTG(std::nullopt);
    auto unlevelled = alert(t_, 1, 3);
    unlevelled->setSeverity(std::nullopt);
    auto screen = detail({{2, {bare, open}}, {3, {unlevelled}}});
    pagetest::Phone phone(screen);
    const auto tokyo = *pf::TimeZone::named("Asia/Tokyo");
    EXPECT_EQ(row(*screen, 0, 0).dtgLabel().text(), shown(t_, tokyo) + " - " + shown(t_ + 3 * kHour, tokyo));
    // Without texts to look up: empty labels; without an end: a dash.
    EXPECT_EQ(row(*screen, 0, 0).extendedTitleLabel().text(), "");
    EXPECT_EQ(row(*screen, 0, 0).descriptionLabel().text(), "");
    EXPECT_EQ(row(*screen, 0, 1).dtgLabel().text(), shown(t_, tokyo) + " - -");
    // A warning without a level is a group of its own on a clear badge.
    EXPECT_EQ(row(*screen, 1, 0).levelLabel().backgroundColor(), pf::Color::clearColor());

    // A current place whose zone names no zone: the device's clock.
    current.setCityObject(WarningsWorld::placeAt(4711, "Nowhere", 50, 10, "Mars/Olympus"));
    // The alerts are set again after the change of place, so that the row's times are made anew
    // with the fallback clock.
    screen->setAlerts({{2, {bare}}});
    EXPECT_EQ(row(*screen, 0, 0).dtgLabel().text(),
              shown(t_, pf::TimeZone::defaultTimeZone()) + " - " + shown(t_ + 3 * kHour, pf::TimeZone::defaultTimeZone()));
    if (before) current.setCityObject(before);
}
