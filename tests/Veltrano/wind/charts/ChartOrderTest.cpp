/*
 * Tests how the order of the chart rows is read, repaired, shown and changed. ChartOrder keeps one
 * list of row ids per look in the user defaults; its repairing read puts the default order in
 * place of an unusable list, and its drawable form drops what cannot be drawn. The sort screen
 * lists the stored rows, and it writes and posts a notification only after a move. The tests
 * therefore compare three things: what a call returns, what the defaults hold afterwards and what
 * the screen shows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/shell/appearance/ShellAppearance.h"
#include "Veltrano/shell/charts/SettingsCell.h"
#include "Veltrano/wind/charts/ChartStoryboard.h"
#include "Veltrano/wind/charts/sort/ChartOrder.h"
#include "Veltrano/wind/charts/sort/OVChartSortViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/forecast/ForecastPhone.h"
#include "tests/support/TestEnvironment.h"

using app::ChartOrder;
using app::OVChartSortViewController;

namespace {

using Order = std::vector<std::string>;

// Wraps the entries as they are, so a test can put numbers among the texts and store a list of
// mixed kinds.
pf::Value list(const std::vector<pf::Value>& entries) {
    return pf::Value(pf::Array(entries.begin(), entries.end()));
}

class ChartOrderTest : public ::testing::Test {
protected:
    // The scenes have to be registered before sortScreen() can make one from the storyboard.
    ChartOrderTest() {
        app::ChartStoryboard::registerScenes();
        app::ShellAppearance::setupAppearance(nullptr);
    }

    static pf::UserDefaults& defaults() { return pf::UserDefaults::standardUserDefaults(); }
    // Reads the defaults directly and not through ChartOrder, so it shows what was really written.
    // A missing list reads as empty, and an entry that is no text as "?".
    static Order stored(bool wind) {
        Order order;
        for (const auto& entry : defaults().arrayForKey(ChartOrder::keyFor(wind)).value_or(pf::Array{}))
            order.push_back(entry.stringValue().value_or("?"));
        return order;
    }
    static std::shared_ptr<OVChartSortViewController> sortScreen(bool wind) {
        auto screen = pf::ui::Storyboard::named(app::ChartStoryboard::kName)
                          ->instantiate<OVChartSortViewController>(OVChartSortViewController::kStoryboardIdentifier);
        // The look is chosen before a caller loads the view, so that the rows are listed for the
        // right theme from the start.
        screen->setIsWindThemeMode(wind);
        return screen;
    }
    // Asks the screen for its cells row by row instead of taking the table's visible ones, so rows
    // outside the visible part are read too. A cell of another type gives "?", which keeps it
    // apart from the empty title of an unknown row.
    static std::vector<std::string> titles(OVChartSortViewController& screen) {
        std::vector<std::string> shown;
        auto& table = screen.tableView();
        for (int row = 0; row < table.numberOfRowsInSection(0); ++row) {
            auto cell = std::dynamic_pointer_cast<app::SettingsCell>(screen.cellForRowAtIndexPath(table, {0, row}));
            shown.push_back(cell ? cell->textLabel()->text() : "?");
        }
        return shown;
    }

    testsupport::TestEnvironment env_;
};

}  // namespace

TEST_F(ChartOrderTest, TheChartScreenRepairsMissingShortOrMistypedListsAndKeepsLongerOnes) {
    const Order standard = ChartOrder::defaultOrder(false);
    const Order wind = ChartOrder::defaultOrder(true);
    ASSERT_EQ(standard.size(), 7u);
    ASSERT_EQ(wind.size(), 8u);
    struct Case {
        const char* what;
        bool wind;
        std::optional<pf::Value> stored;
        Order expected;
    };
    // One entry short of a full list: six where the standard look needs seven, and below it seven
    // where the wind theme needs eight.
    Order six(standard.begin(), standard.begin() + 6);
    Order seven(wind.begin(), wind.begin() + 7);
    // A full list that differs from the default, so that keeping it cannot be mistaken for
    // repairing it.
    Order reversed(standard.rbegin(), standard.rend());
    std::vector<pf::Value> nine;
    // Builds seven known ids in reverse, then an unknown one, then the symbol row a second time:
    // nine entries, longer than the default but not clean.
    for (const auto& id : reversed) nine.emplace_back(id);
    nine.emplace_back(std::string("chartPositionSomethingNew"));
    nine.emplace_back(std::string(ChartOrder::kSymbol));
    Order nineTexts;
    for (const auto& entry : nine) nineTexts.push_back(*entry.stringValue());
    const auto asValues = [](const Order& order) {
        std::vector<pf::Value> values;
        for (const auto& id : order) values.emplace_back(id);
        return list(values);
    };
    const std::vector<Case> cases{
        {"missing", false, std::nullopt, standard},
        {"missing, wind theme", true, std::nullopt, wind},
        {"six in the standard look", false, asValues(six), standard},
        {"seven in the wind theme", true, asValues(seven), wind},
        {"no list", false, pf::Value(std::string("chartPositionSymbol")), standard},
        {"seven of its own order", false, asValues(reversed), reversed},
        {"longer, with unknown and repeated ids", false, list(nine), nineTexts},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // Both looks are cleared before a case, because the last check of the loop demands that
        // the other look has no list at all.
        defaults().removeObjectForKey(ChartOrder::kStandardKey);
        defaults().removeObjectForKey(ChartOrder::kWindThemeKey);
        if (test.stored) defaults().setObject(*test.stored, ChartOrder::keyFor(test.wind));
        EXPECT_EQ(ChartOrder::readRepairing(test.wind, defaults()), test.expected);
        // Reading also writes: after a repair the default order is stored, so a later plain read
        // finds a full list.
        EXPECT_EQ(stored(test.wind), test.expected);
        // The other look's list is left alone.
        EXPECT_FALSE(defaults().hasObjectForKey(ChartOrder::keyFor(!test.wind)));
    }
    // Drawing takes each known row once, in order.
    const Order drawn = ChartOrder::drawable(nineTexts);
    // From the nine entries the unknown id and the second symbol go, which leaves the seven
    // reversed ones with the symbol in its first place, at the end.
    EXPECT_EQ(drawn, reversed);
    // Entries that are no text are left out; enough entries keep the list as it is.
    std::vector<pf::Value> mixed;
    for (const auto& id : standard) mixed.emplace_back(id);
    // Eight entries, one of them a number: without it seven texts remain, just enough for the
    // standard look.
    mixed.emplace_back(std::int64_t{7});
    defaults().setObject(list(mixed), ChartOrder::kStandardKey);
    EXPECT_EQ(ChartOrder::readRepairing(false, defaults()), standard);
    // Long enough only by entries that are no text: too short, repaired.
    defaults().setObject(list(std::vector<pf::Value>(9, pf::Value(std::int64_t{7}))), ChartOrder::kStandardKey);
    EXPECT_EQ(ChartOrder::readRepairing(false, defaults()), standard);
    // Nine numbers leave no text at all, so the length is judged after the texts are picked out,
    // and the default replaces the list in the defaults as well.
    EXPECT_EQ(stored(false), standard);
}

// The preferred heights lead to both branches of the row height: 460 shared by 7 rows is 65.7,
// rounded to 66, while 400 shared by 8 rows is 50 and is raised to 55. In the wind theme two
// different rows carry the title "Wind".
TEST_F(ChartOrderTest, SortScreenListsTheLooksRowsAndSizesItsRows) {
    struct Case {
        bool wind;
        std::vector<std::string> titles;
        pf::Size preferred;
    };
    const std::vector<Case> cases{
        {false, {"Weather", "Temperature", "Precipitation", "Sunshine duration", "Wind", "Pressure", "Rel. Humidity"}, {320, 460}},
        {true, {"Wind", "Wind", "Weather", "Temperature", "Precipitation", "Sunshine duration", "Pressure", "Rel. Humidity"}, {320, 400}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.wind ? "wind theme" : "standard");
        auto screen = sortScreen(test.wind);
        screen->loadViewIfNeeded();
        EXPECT_EQ(screen->title(), "Sorting");
        EXPECT_TRUE(screen->isEditing());
        EXPECT_EQ(screen->preferredContentSize(), test.preferred);
        EXPECT_EQ(titles(*screen), test.titles);
        auto& table = screen->tableView();
        // No delete or insert control and no indent, yet the rows can move: editing is on only for
        // reordering.
        EXPECT_EQ(screen->editingStyleForRowAtIndexPath(table, {0, 0}), pf::ui::TableViewCell::EditingStyle::None);
        EXPECT_EQ(screen->shouldIndentWhileEditingRowAtIndexPath(table, {0, 0}), false);
        EXPECT_EQ(screen->canMoveRowAtIndexPath(table, {0, 0}), true);
        // Row heights share the table's height, never below 55.
        table.setFrame({0, 0, 320, test.preferred.height});
        screen->setRowHeight();
        EXPECT_EQ(table.rowHeight(), test.wind ? 55 : 66);
    }
}

TEST_F(ChartOrderTest, OnlyAMoveStoresTheOrderAndPostsOnce) {
    int posts = 0;
    const void* sender = nullptr;
    // The callback writes to the two locals above by reference, so they are declared before the
    // token and outlive it.
    auto token = pf::NotificationCenter::defaultCenter().addObserver(ChartOrder::kWasSortedNotification, nullptr,
                                                                     [&](const pf::Notification& notice) {
                                                                         ++posts;
                                                                         sender = notice.sender;
                                                                     });
    {
        auto screen = sortScreen(false);
        forecasttest::Phone phone(screen);
        // Pushing another controller makes the sort screen go away, which is the moment a changed
        // order would be stored and posted; settling lets the transition finish before the counts
        // are read.
        phone.navigation().pushViewController(std::make_shared<pf::ui::ViewController>(), false);
        phone.settle();
        EXPECT_EQ(posts, 0);
        EXPECT_FALSE(defaults().hasObjectForKey(ChartOrder::kStandardKey));
    }
    // Held outside the block so that the screen still exists when its address is compared with the
    // sender.
    auto screen = sortScreen(false);
    {
        forecasttest::Phone phone(screen);
        auto& table = screen->tableView();
        // The symbol goes from first to last, which leaves temperature in front; the second move
        // then swaps temperature and precipitation.
        table.moveRowFromUser({0, 0}, {0, 6});
        table.moveRowFromUser({0, 0}, {0, 1});
        EXPECT_TRUE(screen->wasChanged());
        // The rows share the screen's height.
        EXPECT_GT(table.rowHeight(), 55);
        pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
        EXPECT_FALSE(gallery.write(phone.window(), "charts-sort"));
        phone.navigation().pushViewController(std::make_shared<pf::ui::ViewController>(), false);
        phone.settle();
    }
    // Two moves, and a screen left untouched before them, add up to a single post, sent on leaving
    // and not per move.
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(sender, screen.get());
    EXPECT_EQ(stored(false), (Order{ChartOrder::kPrecipitation, ChartOrder::kTemperature, ChartOrder::kSun, ChartOrder::kWind,
                                    ChartOrder::kPressure, ChartOrder::kHumidity, ChartOrder::kSymbol}));
    EXPECT_FALSE(defaults().hasObjectForKey(ChartOrder::kWindThemeKey));
}

// Unlike the chart screen's read, the sort screen does not repair: a list of two rows stays at
// two, and an id it does not know keeps its row with an empty title.
TEST_F(ChartOrderTest, SortScreenShowsAnyStoredLengthAndEmptyTitlesForUnknownRows) {
    defaults().setObject(list({pf::Value(std::string(ChartOrder::kHumidity)), pf::Value(std::string("chartPositionMoon"))}),
                         ChartOrder::kStandardKey);
    auto screen = sortScreen(false);
    screen->loadViewIfNeeded();
    EXPECT_EQ(titles(*screen), (std::vector<std::string>{"Rel. Humidity", ""}));
    defaults().setObject(pf::Value(pf::Array{}), ChartOrder::kStandardKey);
    auto empty = sortScreen(false);
    empty->loadViewIfNeeded();
    empty->tableView().setFrame({0, 0, 320, 460});
    // With no rows there is nothing to share the height among; the call must get through this case
    // as well.
    empty->setRowHeight();
    EXPECT_EQ(empty->tableView().numberOfRowsInSection(0), 0);
    defaults().removeObjectForKey(ChartOrder::kStandardKey);
    auto wind = sortScreen(true);
    {
        forecasttest::Phone phone(wind);
        pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
        EXPECT_FALSE(gallery.write(phone.window(), "charts-sort-wind-theme"));
    }
}
