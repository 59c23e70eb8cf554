/*
 * Checks how values set as class-wide rules on the shared Appearance object reach views. A test
 * fills in a rule through forClass or forClassContainedIn, builds views, puts them in a window
 * with showInWindow and reads the values back from the views. The rules take effect on the way
 * into the window, and a value set on the instance itself beats them. The rule store is shared
 * between tests, so rules are set before the window is shown and cleared around each test.
 */
#include "platform/ui/appearance/Appearance.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/bars/NavigationBar.h"
#include "platform/ui/bars/TabBar.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "tests/platform/ui/controller/ControllerJournal.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Color;
using pf::ui::Appearance;

// Stand-ins for a button and the cell holding it.
class Cell : public pf::ui::View {};
class Button : public pf::ui::View {};

class AppearanceTest : public ::testing::Test {
protected:
    // Rules live in the shared object and not in the fixture, so one left by an earlier test in
    // the same run would style the views built here. Clearing on both sides protects this test and
    // the ones after it.
    void SetUp() override { Appearance::shared().removeAllRules(); }
    void TearDown() override { Appearance::shared().removeAllRules(); }
    testsupport::TestEnvironment env;
};

TEST_F(AppearanceTest, BarValuesReachBarsEnteringAWindowAndInstanceValuesWin) {
    const Color navy{2 / 255.0, 69 / 255.0, 127 / 255.0};
    auto& bars = Appearance::shared().forClass<pf::ui::NavigationBar>();
    bars.tintColor = Color::whiteColor();
    bars.barTintColor = Color{0.1, 0.2, 0.3};
    bars.translucent = false;
    pf::TextAttributes title;
    title.font = pf::Font::boldSystemFontOfSize(18);
    title.foregroundColor = Color::whiteColor();
    bars.titleTextAttributes = title;
    // The look carries navy while barTintColor above is {0.1, 0.2, 0.3}. Because the two differ,
    // the effectiveBackgroundColor check below shows that the look decides the background even
    // when both are set.
    pf::ui::BarAppearance look{navy, std::nullopt, title};
    bars.standardAppearance = look;
    bars.scrollEdgeAppearance = look;
    Appearance::shared().forClass<pf::ui::TabBar>().standardAppearance = look;

    auto plain = std::make_shared<pf::ui::NavigationController>(std::make_shared<pf::ui::ViewController>());
    auto own = std::make_shared<pf::ui::NavigationController>(std::make_shared<pf::ui::ViewController>());
    // Set before the window exists, so the rules arrive second and have to leave these alone.
    // Black and red differ from the rule's colours, which makes an overwrite visible.
    own->navigationBar().setBarTintColor(Color::blackColor());
    own->navigationBar().setTintColor(Color{1, 0, 0});
    auto tabs = std::make_shared<pf::ui::TabBarController>();
    tabs->setViewControllers({plain, own});
    EXPECT_FALSE(plain->navigationBar().barTintColor()) << "nothing before the window";
    auto window = controllertest::showInWindow(tabs);

    const pf::ui::NavigationBar& bar = plain->navigationBar();
    EXPECT_EQ(bar.tintColor(), Color::whiteColor());
    EXPECT_EQ(bar.barTintColor(), (Color{0.1, 0.2, 0.3}));
    EXPECT_FALSE(bar.isTranslucent());
    EXPECT_EQ(bar.effectiveBackgroundColor(), navy);
    EXPECT_EQ(bar.effectiveTitleColor(), Color::whiteColor());
    EXPECT_EQ(bar.titleTextAttributes().font, pf::Font::boldSystemFontOfSize(18));
    EXPECT_EQ(tabs->tabBar().effectiveBackgroundColor(), navy);
    EXPECT_EQ(own->navigationBar().barTintColor(), Color::blackColor());
    EXPECT_EQ(own->navigationBar().tintColor(), (Color{1, 0, 0}));
}

TEST_F(AppearanceTest, AContainmentRuleReachesOnlyViewsInsideItsContainerAndWinsOverAPlainRule) {
    Appearance::shared().forClass<Button>().tintColor = Color{0, 1, 0};
    // Both rules match a Button inside a Cell, and the contained one wins there: inCell turns red,
    // while outside, which matches just the plain rule, turns green.
    Appearance::shared().forClassContainedIn<Button, Cell>().tintColor = Color{1, 0, 0};
    auto root = std::make_shared<pf::ui::ViewController>();
    auto cell = std::make_shared<Cell>();
    auto inCell = std::make_shared<Button>();
    auto ownTint = std::make_shared<Button>();
    ownTint->setTintColor(Color{0, 0, 1});
    cell->addSubview(inCell);
    cell->addSubview(ownTint);
    auto outside = std::make_shared<Button>();
    root->view().addSubview(cell);
    root->view().addSubview(outside);
    auto window = controllertest::showInWindow(root);
    EXPECT_EQ(inCell->tintColor(), (Color{1, 0, 0}));
    EXPECT_EQ(outside->tintColor(), (Color{0, 1, 0}));
    EXPECT_EQ(ownTint->tintColor(), (Color{0, 0, 1}));
    // The Cell is the container in the second rule, not its target, so looking up values for it
    // yields no tint.
    EXPECT_EQ(Appearance::shared().valuesFor(*cell).tintColor, std::nullopt);
}

// Two titled sections of two rows each.
class TwoSections : public pf::ui::TableViewDataSource {
public:
    std::optional<int> numberOfSectionsInTableView(pf::ui::TableView&) override { return 2; }
    int numberOfRowsInSection(pf::ui::TableView&, int) override { return 2; }
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView&, const pf::ui::IndexPath&) override {
        return std::make_shared<pf::ui::TableViewCell>();
    }
    std::optional<std::string> titleForHeaderInSection(pf::ui::TableView&, int section) override {
        return "Section " + std::to_string(section);
    }
};

TEST_F(AppearanceTest, TextFieldsInSearchBarsTakeTheTextColourUnlessTheyHaveTheirOwn) {
    const Color tint{0.1, 0.3, 0.6};
    Appearance::shared().forClassContainedIn<pf::ui::TextField, pf::ui::SearchBar>().textColor = tint;
    auto root = std::make_shared<pf::ui::ViewController>();
    auto search = std::make_shared<pf::ui::SearchBar>(pf::Rect{0, 0, 320, 44});
    auto own = std::make_shared<pf::ui::SearchBar>(pf::Rect{0, 50, 320, 44});
    // Black is also what the untouched loose field reports below. A rule must therefore respect
    // that a colour was set, not merely that it differs from the default.
    own->searchField().setTextColor(Color::blackColor());
    auto loose = std::make_shared<pf::ui::TextField>(pf::Rect{0, 100, 320, 30});
    root->view().addSubview(search);
    root->view().addSubview(own);
    root->view().addSubview(loose);
    auto window = controllertest::showInWindow(root);
    EXPECT_EQ(search->searchField().textColor(), tint);
    EXPECT_EQ(own->searchField().textColor(), Color::blackColor());
    EXPECT_EQ(loose->textColor(), Color::blackColor()) << "outside a search bar";
}

TEST_F(AppearanceTest, TheSectionHeaderTopPaddingMovesHeadersDownUnlessTheTableHasItsOwn) {
    TwoSections source;
    // Shows the table in a window of its own and returns the top of the second section's header
    // and the top of the very first row. The data source is passed as a plain pointer, so source
    // is declared before the tables and outlives them.
    const auto headerTops = [&](const std::shared_ptr<pf::ui::TableView>& table) {
        table->setDataSource(&source);
        auto root = std::make_shared<pf::ui::ViewController>();
        table->setFrame({0, 0, 320, 400});
        root->view().addSubview(table);
        auto window = controllertest::showInWindow(root);
        table->layoutIfNeeded();
        // Padding belongs to the height of a header, so the first header's 10 pushes both of these
        // tops down by 10. The second header's own padding lies below its top and does not add to
        // the first number.
        return std::pair{table->rectForHeaderInSection(1).y, table->rectForRowAtIndexPath({0, 0}).y};
    };
    // Has to be measured before the rule below exists, because this is the unpadded baseline for
    // all later comparisons.
    const auto plain = headerTops(std::make_shared<pf::ui::TableView>());
    Appearance::shared().forClass<pf::ui::TableView>().sectionHeaderTopPadding = 10;
    const auto padded = headerTops(std::make_shared<pf::ui::TableView>());
    EXPECT_DOUBLE_EQ(padded.first, plain.first + 10) << "the first section's header is 10 taller";
    EXPECT_DOUBLE_EQ(padded.second, plain.second + 10) << "rows follow the padded header";
    auto own = std::make_shared<pf::ui::TableView>();
    // An explicit 0 counts as the table's own value and not as unset, so the rule's 10, still in
    // force, is ignored and both tops equal the baseline.
    own->setSectionHeaderTopPadding(0);
    EXPECT_EQ(headerTops(own), plain);
}

}  // namespace
