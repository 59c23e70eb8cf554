/*
 * Drives a table view through its data source and delegate and checks what it shows, asks for and
 * reports. Most tests fill a shared Rows object, call show to build and lay out a table over it,
 * then act on the table and compare geometry, cell identity or the recorded calls. Cells count
 * their creations and reuses, which makes recycling measurable. Update blocks run as a
 * parameterised suite that changes the data first and announces the change afterwards. Some tests
 * also send taps and drags through a window or write pictures to a gallery.
 */
#include "platform/ui/table/TableView.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/foundation/Exception.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/table/TableViewDelegate.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/testing/TouchDriver.h"
#include "platform/ui/view/Window.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Color;
using pf::Point;
using pf::Rect;
using pf::ui::IndexPath;
using pf::ui::TableView;
using pf::ui::TableViewCell;
using Style = TableViewCell::EditingStyle;

// A cell that counts how often it is handed out again.
class CountingCell : public TableViewCell {
public:
    // The counter is shared by all instances and counts constructions, so a table that recycles
    // its cells keeps it near the number of rows on screen.
    CountingCell(Style style, std::string identifier) : TableViewCell(style, std::move(identifier)) { ++made; }
    void prepareForReuse() override {
        // The base class does its own reset first; the count is added on top and does not replace
        // it.
        TableViewCell::prepareForReuse();
        ++prepared;
    }
    static inline int made = 0;
    int prepared = 0;
};

// Sections of named rows; records what the table asks and tells.
class Rows : public pf::ui::TableViewDataSource, public pf::ui::TableViewDelegate {
public:
    std::vector<std::vector<std::string>> sections;
    std::vector<std::optional<std::string>> headerTitles;
    std::map<IndexPath, double> heights;
    // Holds one entry per request and in order, so tests can see repeated requests and clear the
    // list before the step they want to watch.
    std::vector<IndexPath> asked;      // cellForRow
    std::map<IndexPath, int> displayed;  // willDisplay
    std::vector<std::string> events;
    bool movable = false;
    bool bendMovesIntoSectionZero = false;

    std::optional<int> numberOfSectionsInTableView(TableView&) override { return static_cast<int>(sections.size()); }
    int numberOfRowsInSection(TableView&, int section) override {
        // The section indexes the vector directly, so the table must not ask for a section beyond
        // the count given above.
        return static_cast<int>(sections[static_cast<std::size_t>(section)].size());
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) override {
        asked.push_back(indexPath);
        // This form, with an index path, raises for an unknown identifier and does not return
        // null, so the cell can be used without a test.
        auto cell = table.dequeueReusableCellWithIdentifier("Cell", indexPath);
        cell->textLabel().setText(sections[static_cast<std::size_t>(indexPath.section)][static_cast<std::size_t>(indexPath.row)]);
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(TableView&, int section) override {
        // The list may be shorter than the sections, or empty; a section past its end simply has
        // no title.
        if (static_cast<std::size_t>(section) >= headerTitles.size()) return std::nullopt;
        return headerTitles[static_cast<std::size_t>(section)];
    }
    std::optional<bool> canMoveRowAtIndexPath(TableView&, const IndexPath&) override { return movable; }
    void commitEditingStyle(TableView&, Style style, const IndexPath& indexPath) override {
        // Only records the request and leaves the data alone, so row counts stay the same and no
        // update needs announcing.
        events.push_back(std::string(style == Style::Delete ? "commit delete " : "commit insert ") + name(indexPath));
    }
    void moveRowAtIndexPath(TableView&, const IndexPath& from, const IndexPath& to) override {
        auto& source = sections[static_cast<std::size_t>(from.section)];
        // Copied before the erase, because erasing would destroy or shift the string a reference
        // pointed to.
        const std::string row = source[static_cast<std::size_t>(from.row)];
        source.erase(source.begin() + from.row);
        auto& target = sections[static_cast<std::size_t>(to.section)];
        // The target index counts after the removal. Moving row 0 of C0 C1 C2 to 2 first leaves C1
        // C2, then inserts at 2 to give C1 C2 C0. Source and target may be the same vector, so the
        // erase has to come first.
        target.insert(target.begin() + to.row, row);
        events.push_back("moved " + row);
    }

    std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& indexPath) override {
        const auto found = heights.find(indexPath);
        // A path missing from the map gives no answer, and the table falls back to its own row
        // height.
        return found != heights.end() ? std::optional(found->second) : std::nullopt;
    }
    void willDisplayCell(TableView&, TableViewCell&, const IndexPath& indexPath) override { ++displayed[indexPath]; }
    std::optional<std::optional<IndexPath>> willSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) override {
        events.push_back("willSelect " + name(indexPath));
        // The outer optional is empty, meaning no opinion; the tests see didSelect follow for the
        // row that was tapped.
        return std::nullopt;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) override {
        events.push_back("didSelect " + name(indexPath));
    }
    void didDeselectRowAtIndexPath(TableView&, const IndexPath& indexPath) override {
        events.push_back("didDeselect " + name(indexPath));
    }
    void accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath& indexPath) override {
        events.push_back("accessory " + name(indexPath));
    }
    std::optional<Style> editingStyleForRowAtIndexPath(TableView&, const IndexPath& indexPath) override {
        // The style depends on the section alone, so one table shows both controls: delete in
        // section 0 and insert in the others.
        return indexPath.section == 0 ? Style::Delete : Style::Insert;
    }
    std::optional<IndexPath> targetIndexPathForMoveFromRowAtIndexPath(TableView&, const IndexPath& from,
                                                                      const IndexPath& proposed) override {
        if (!bendMovesIntoSectionZero) return std::nullopt;
        // A move within section 0 keeps its proposed target. Any other is sent back to where it
        // began, so a proposal from 0, 0 to 1, 1 becomes 0, 0 and nothing moves.
        return from.section == 0 && proposed.section == 0 ? proposed : from;
    }

    std::string name(const IndexPath& indexPath) const {
        // Reads the data as it is now, so an event is named correctly only while the paths still
        // match the sections. This is why moveRowAtIndexPath uses its saved copy instead.
        return sections[static_cast<std::size_t>(indexPath.section)][static_cast<std::size_t>(indexPath.row)];
    }
};

// Gives names counted from zero: numbered("R", 3) is R0, R1, R2, so a row's name tells its
// original index.
std::vector<std::string> numbered(const std::string& prefix, int count) {
    std::vector<std::string> rows;
    for (int i = 0; i < count; ++i) rows.push_back(prefix + std::to_string(i));
    return rows;
}

class TableViewTest : public ::testing::Test {
protected:
    // The count is static and would otherwise carry over from one test to the next.
    TableViewTest() { CountingCell::made = 0; }
    ~TableViewTest() override {
        // A test may never have called show, in which case there is no table. Otherwise the table
        // is detached from rows while both still exist.
        if (table) {
            table->setDataSource(nullptr);
            table->setDelegate(nullptr);
        }
    }

    void show(TableView::Style style = TableView::Style::Plain, double height = 667) {
        table = std::make_shared<TableView>(Rect{0, 0, 375, height}, style);
        // The cell class is registered before the data source is set, since Rows dequeues "Cell"
        // as soon as the table asks for a row. Tests fill rows.sections first, because the layout
        // at the end already loads them.
        table->registerClass<CountingCell>("Cell");
        table->setDelegate(&rows);
        table->setDataSource(&rows);
        table->layoutIfNeeded();
    }

    std::vector<int> rowsOf(const std::vector<IndexPath>& paths) {
        std::vector<int> out;
        for (const IndexPath& p : paths) out.push_back(p.row);
        return out;
    }

    testsupport::TestEnvironment environment;
    Rows rows;
    std::shared_ptr<TableView> table;
};

TEST_F(TableViewTest, AThousandRowsShowSixteenAndScrollingToTheEndReusesCells) {
    rows.sections = {numbered("Row ", 1000)};
    show();
    const std::vector<IndexPath> first = table->indexPathsForVisibleRows();
    // 667 / 44 is a little over 15, so fifteen rows fit whole and the sixteenth shows in part.
    ASSERT_EQ(first.size(), 16u);
    EXPECT_EQ(first.front(), (IndexPath{0, 0}));
    EXPECT_EQ(first.back(), (IndexPath{0, 15}));
    EXPECT_EQ(table->contentSize().height, 44000);

    // A step of 37 is shorter than a row, so no row is jumped over. The loop ends at 43327, short
    // of the maximum of 43333, so that offset is set separately afterwards.
    for (double y = 0; y <= table->maximumContentOffset().y; y += 37) {
        table->setContentOffset({0, y});
        table->layoutIfNeeded();
    }
    table->setContentOffset(table->maximumContentOffset());
    table->layoutIfNeeded();
    EXPECT_EQ(table->indexPathsForVisibleRows().back(), (IndexPath{0, 999}));
    // Fifteen rows take 660 of the 667 points. When more than 7 points of the view are left over
    // at the two ends together, parts of two more rows show, so 17 cells are enough at any offset.
    EXPECT_LE(CountingCell::made, 17);
    int prepared = 0;
    for (const auto& cell : table->visibleCells()) prepared += static_cast<CountingCell&>(*cell).prepared;
    EXPECT_GT(prepared, 0);
    // Every hand-out past the first ones went through prepareForReuse.
    EXPECT_EQ(rows.asked.size(), 1000u);
    ASSERT_EQ(rows.displayed.size(), 1000u);
    for (const auto& [indexPath, times] : rows.displayed) EXPECT_EQ(times, 1) << indexPath.row;
    // A row scrolled out of view has no cell to return, although it once had one.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
    EXPECT_NE(table->cellForRowAtIndexPath({0, 999}), nullptr);
}

TEST_F(TableViewTest, ReusedCellsAllSawPrepareForReuse) {
    rows.sections = {numbered("Row ", 100)};
    show();
    std::map<const TableViewCell*, int> handedOut;
    for (double y = 0; y <= table->maximumContentOffset().y; y += 44) {
        table->setContentOffset({0, y});
        // Indexing the map is enough to record the pointer; the value is never used. A recycled
        // cell keeps its address and adds no second entry.
        for (const auto& cell : table->visibleCells()) handedOut[cell.get()];
    }
    // Each cell ever made turned up on screen, so the sum below misses none.
    EXPECT_EQ(handedOut.size(), static_cast<std::size_t>(CountingCell::made));
    int prepared = 0;
    for (const auto& [cell, unused] : handedOut) prepared += static_cast<const CountingCell*>(cell)->prepared;
    // Each of the 100 rows is handed out once, by a new cell or by a reused one. If 16 cells were
    // made, the other 84 hand-outs must each have gone through prepareForReuse.
    EXPECT_EQ(prepared, 100 - CountingCell::made);
}

TEST_F(TableViewTest, RowsAreFoundByPointAtTheirEdges) {
    rows.sections = {numbered("Row ", 1000)};
    show();
    struct Case {
        double y;
        std::optional<int> row;
    };
    // A row owns its top edge but not its bottom one: 43.999 is still row 0 and 44 is row 1. The
    // same rule puts 44000, the end of the content, outside the last row.
    for (const Case& c : {Case{0, 0}, {43.999, 0}, {44, 1}, {88, 2}, {43999.5, 999}, {44000, std::nullopt},
                          {-0.5, std::nullopt}}) {
        const auto found = table->indexPathForRowAtPoint({10, c.y});
        EXPECT_EQ(found ? std::optional(found->row) : std::nullopt, c.row) << c.y;
    }
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 3}), (Rect{0, 132, 375, 44}));
    // Row 1000 is one past the end and gives an empty rectangle, not an exception.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1000}), Rect{});
}

TEST_F(TableViewTest, HeightsComeFromTheDelegateTitlesAndCells) {
    rows.sections = {numbered("A", 3), numbered("B", 2)};
    rows.headerTitles = {"First", std::nullopt};
    rows.heights = {{{0, 1}, 77}, {{1, 0}, TableView::kAutomaticDimension}};
    show();
    EXPECT_EQ(table->rectForHeaderInSection(0), (Rect{0, 0, 375, TableView::kPlainHeaderHeight}));
    // The row starts below the 28-point header and the 44 points of row 0, so at 72, and takes its
    // own height of 77 from the delegate.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}), (Rect{0, 28 + 44, 375, 77}));
    // In the plain style a section without a title takes no header space at all.
    EXPECT_EQ(table->rectForHeaderInSection(1).height, 0);
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).height, 44);  // one line sizes to the default
    ASSERT_NE(table->headerViewForSection(0), nullptr);

    // A self-sizing row with wrapping text grows.
    rows.sections[1][0] = "A long text that wraps over several lines in a row that sizes itself to it";
    // A fresh table is built because the text was changed without telling the old one, and because
    // this table needs cells that wrap.
    table = std::make_shared<TableView>(Rect{0, 0, 375, 667});
    table->registerCell("Cell", [](const std::string& id) {
        auto cell = std::make_shared<CountingCell>(TableViewCell::Style::Default, id);
        // Zero lifts the limit on lines, so the label can wrap and the automatic height has
        // something to grow with.
        cell->textLabel().setNumberOfLines(0);
        return cell;
    });
    table->setDelegate(&rows);
    table->setDataSource(&rows);
    // No layout was requested, so asking for the rectangle must itself be enough to measure the
    // row.
    EXPECT_GT(table->rectForRowAtIndexPath({1, 0}).height, 60);

    auto grouped = std::make_shared<TableView>(Rect{0, 0, 375, 667}, TableView::Style::Grouped);
    grouped->registerClass<CountingCell>("Cell");
    grouped->setDataSource(&rows);
    EXPECT_EQ(grouped->rectForHeaderInSection(0).height, TableView::kGroupedTitleHeight);
    // Unlike the plain style, the grouped one keeps a gap where a section has no title, and the
    // same gap below it as a footer.
    EXPECT_EQ(grouped->rectForHeaderInSection(1).height, TableView::kGroupedGap);
    EXPECT_EQ(grouped->rectForFooterInSection(0).height, TableView::kGroupedGap);
    // This table is local and the fixture's destructor does not know of it, so it is detached
    // here.
    grouped->setDataSource(nullptr);
}

TEST_F(TableViewTest, AnUnknownReuseIdentifierRaisesNamingIt) {
    rows.sections = {numbered("Row ", 3)};
    show();
    // Without an index path an unknown identifier is an ordinary null, which lets a caller build
    // its own cell; with one it raises, as checked next.
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("Nothing"), nullptr);
    try {
        table->dequeueReusableCellWithIdentifier("Nothing", {0, 0});
        FAIL() << "no exception";
    } catch (const pf::Exception& e) {
        EXPECT_EQ(e.name(), pf::ui::TableUpdate::kInconsistencyException);
        EXPECT_NE(e.reason().find("Nothing"), std::string::npos);
    }
    // The failed request must leave the table usable, with its counts unchanged.
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
}

TEST_F(TableViewTest, UserSelectionTellsTheDelegateAndProgramSelectionDoesNot) {
    rows.sections = {numbered("Row ", 5)};
    show();
    // Selecting from code stays silent, but it counts as the current selection, so the tap below
    // also has to deselect row 1.
    table->selectRowAtIndexPath(IndexPath{0, 1}, false, TableView::ScrollPosition::None);
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->isSelected());
    EXPECT_TRUE(rows.events.empty());
    // The point is at y 142, which lies within row 3, from 132 to 176.
    table->tapRowAtPoint({100, 44 * 3 + 10});
    EXPECT_EQ(rows.events, (std::vector<std::string>{"willSelect Row 3", "didDeselect Row 1", "didSelect Row 3"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());

    rows.events.clear();
    table->cellForRowAtIndexPath({0, 2})->setAccessoryType(TableViewCell::AccessoryType::DetailDisclosureButton);
    // The accessory needs its place in the cell before a tap can land on it.
    table->cellForRowAtIndexPath({0, 2})->layoutIfNeeded();
    // Both taps hit row 2 at y 108. The one at x 370, near the right edge of the 375-point row,
    // goes to the accessory and leaves the selection alone; the one at x 20 selects the row.
    table->tapRowAtPoint({370, 44 * 2 + 20});
    table->tapRowAtPoint({20, 44 * 2 + 20});
    EXPECT_EQ(rows.events, (std::vector<std::string>{"accessory Row 2", "willSelect Row 2", "didDeselect Row 3",
                                                     "didSelect Row 2"}));
}

TEST_F(TableViewTest, EditingShowsControlsCommitsAndSelectsOnlyWhenAllowed) {
    rows.sections = {numbered("Chosen ", 2), numbered("Offered ", 2)};
    show(TableView::Style::Grouped);
    table->setEditing(true);
    table->layoutIfNeeded();
    auto chosen = table->cellForRowAtIndexPath({0, 0});
    auto offered = table->cellForRowAtIndexPath({1, 0});
    EXPECT_EQ(chosen->editingStyle(), Style::Delete);
    EXPECT_EQ(offered->editingStyle(), Style::Insert);
    // The content moves right by the width of the control, which leaves room for the delete or
    // insert button.
    EXPECT_EQ(chosen->contentView().frame().x, TableViewCell::kEditingControlWidth);

    // The taps are placed from the row's own rectangle, so they stay right whatever space the
    // headers and gaps take above it.
    const Rect row = table->rectForRowAtIndexPath({1, 0});
    table->tapRowAtPoint({row.x + 10, row.midY()});  // the insert control
    table->tapRowAtPoint({row.x + 200, row.midY()});  // the row: no selection while editing
    // One event after two taps: the control committed its insert, and the tap on the row itself
    // was ignored while editing.
    EXPECT_EQ(rows.events, (std::vector<std::string>{"commit insert Offered 0"}));
    table->setAllowsSelectionDuringEditing(true);
    table->tapRowAtPoint({row.x + 200, row.midY()});
    EXPECT_EQ(rows.events.back(), "didSelect Offered 0");
}

TEST_F(TableViewTest, AUserMoveFollowsTheDelegatesTargetAndKeepsTheCell) {
    rows.sections = {numbered("Chosen ", 3), numbered("Offered ", 2)};
    rows.movable = true;
    rows.bendMovesIntoSectionZero = true;
    show();
    table->setEditing(true);
    auto moving = table->cellForRowAtIndexPath({0, 0});
    EXPECT_TRUE(moving->showsReorderControl());
    table->moveRowFromUser({0, 0}, {1, 1});  // bent back: no move
    // The delegate sent the row back to its start, so the data source is not told of any move.
    EXPECT_TRUE(rows.events.empty());
    rows.asked.clear();
    table->moveRowFromUser({0, 0}, {0, 2});
    EXPECT_EQ(rows.events, (std::vector<std::string>{"moved Chosen 0"}));
    // The cell travels with its row, and the empty list below confirms that no new cell was
    // requested for it.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), moving);
    EXPECT_TRUE(rows.asked.empty());
    table->setEditing(false);
    table->moveRowFromUser({0, 2}, {0, 0});
    // Outside editing a user's move is refused, so the single earlier event remains the only one.
    EXPECT_EQ(rows.events.size(), 1u);
}

// Update blocks: what each block does to the data, then the changes it announces.
struct UpdateCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    std::function<void(Rows&)> change;
    std::function<void(TableView&)> announce;
    bool raises;
    std::vector<std::string> firstSection;  // what section 0 shows afterwards
    // Compared in order and with repeats, so a row that is asked for twice fails as well. Cases
    // that raise leave this and firstSection empty, as neither is read.
    std::vector<int> askedRows;             // rows of section 0 asked for
};

// Joins the table fixture to the parameter, so each case starts with its own rows and table.
class TableUpdateTest : public TableViewTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(TableUpdateTest, CountsAreCheckedAndOnlyNewRowsAreAskedFor) {
    const UpdateCase& c = GetParam();
    // Eight rows of 44 points take 352 of the 667, so all are on screen and any later request must
    // come from the update itself.
    rows.sections = {numbered("R", 5), numbered("S", 3)};
    show();
    const auto before = table->visibleCells();
    rows.asked.clear();
    c.change(rows);
    if (c.raises) {
        try {
            c.announce(*table);
            FAIL() << "no exception";
        } catch (const pf::Exception& e) {
            EXPECT_EQ(e.name(), pf::ui::TableUpdate::kInconsistencyException);
            EXPECT_TRUE(e.userInfo().contains("after")) << e.reason();
        }
        // The table keeps its old count even where the data has already changed: after
        // "DeleteOfTooMany" the section holds 4 names, yet the table still reports 5.
        EXPECT_EQ(table->numberOfRowsInSection(0), 5);
        EXPECT_EQ(table->visibleCells(), before);
        return;
    }
    EXPECT_NO_THROW(c.announce(*table));
    std::vector<std::string> shown;
    for (int r = 0; r < table->numberOfRowsInSection(0); ++r) {
        const auto cell = table->cellForRowAtIndexPath({0, r});
        // A missing cell is spelled out, so a failure shows which row lacks one instead of
        // crashing on a null pointer.
        shown.push_back(cell ? cell->textLabel().text() : "(none)");
    }
    EXPECT_EQ(shown, c.firstSection);
    std::vector<int> asked;
    for (const IndexPath& p : rows.asked) {
        // Only section 0 is compared; requests for rows of other sections are not checked here.
        if (p.section == 0) asked.push_back(p.row);
    }
    EXPECT_EQ(asked, c.askedRows);
}

// A raising case announces changes that do not fit the data. One insert turns 5 rows into 6 while
// the data has 5; two deletes leave 3 while it has 4; deleting both sections leaves none while it
// has one.
INSTANTIATE_TEST_SUITE_P(
    Blocks, TableUpdateTest,
    ::testing::Values(
        UpdateCase{"InsertWithoutNewRow", [](Rows&) {},
                   [](TableView& t) { t.insertRowsAtIndexPaths({{0, 1}}); }, true, {}, {}},
        UpdateCase{"DeleteOfTooMany",
                   [](Rows& r) { r.sections[0].pop_back(); },
                   [](TableView& t) { t.deleteRowsAtIndexPaths({{0, 1}, {0, 2}}); }, true, {}, {}},
        UpdateCase{"DeleteInsertAndMoveInOneBlock",
                   [](Rows& r) {
                       // Delete R1, insert N at 0, move R4 to 2: R0 R2 R3 R4 → N R0 R4 R2 R3
                       r.sections[0] = {"N", "R0", "R4", "R2", "R3"};
                   },
                   [](TableView& t) {
                       t.beginUpdates();
                       t.deleteRowsAtIndexPaths({{0, 1}});
                       t.insertRowsAtIndexPaths({{0, 0}});
                       // Deletes and the start of a move count rows as they were before the block;
                       // inserts and the end of a move count them as they are after it. R4 thus
                       // leaves index 4 and ends at 2, whatever the other changes shift.
                       t.moveRowAtIndexPath({0, 4}, {0, 2});
                       t.endUpdates();
                   },
                   false, {"N", "R0", "R4", "R2", "R3"}, {0}},
        UpdateCase{"CrossSectionMoveThenReload",
                   [](Rows& r) {
                       r.sections[0].push_back("S1");
                       r.sections[1].erase(r.sections[1].begin() + 1);
                   },
                   [](TableView& t) {
                       t.beginUpdates();
                       t.moveRowAtIndexPath({1, 1}, {0, 5});
                       t.endUpdates();
                       // The move brings S1's cell along without a request. The single 5 in the
                       // expected list comes from this reload, which runs after the block and so
                       // uses the new index.
                       t.reloadRowsAtIndexPaths({{0, 5}});
                   },
                   false, {"R0", "R1", "R2", "R3", "R4", "S1"}, {5}},
        UpdateCase{"SectionInsertedAbove",
                   [](Rows& r) { r.sections.insert(r.sections.begin(), std::vector<std::string>{"T0", "T1"}); },
                   [](TableView& t) { t.insertSections({0}); }, false, {"T0", "T1"}, {0, 1}},
        UpdateCase{"SectionsThatDoNotAddUp",
                   [](Rows& r) { r.sections.pop_back(); },
                   [](TableView& t) { t.deleteSections({0, 1}); }, true, {}, {}}),
    [](const ::testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

TEST_F(TableViewTest, AScrolledTablesTopRowIsDrawnAtScaleTwo) {
    rows.sections = {numbered("Row ", 40)};
    show(TableView::Style::Plain, 300);
    // The offset is 444. Row 10 spans 440 to 484, so its last 40 points are at the top of the
    // view.
    table->setContentOffset({0, 44 * 10 + 4});  // row 10 is cut 4 points at the top
    table->layoutIfNeeded();
    for (const auto& cell : table->visibleCells()) {
        const bool ten = table->indexPathForCell(*cell) == IndexPath{0, 10};
        // Blue for row 10 and red for the rest, so a single pixel tells which row was drawn there.
        cell->setBackgroundColor(ten ? Color{0, 0, 1} : Color{1, 0, 0});
    }
    const std::optional<pf::Image> picture = pf::ui::snapshot(*table, 2);
    ASSERT_TRUE(picture);
    // 375 points at scale 2.
    EXPECT_EQ(picture->width(), 750u);
    // Row 10 covers the first 40 points (80 pixels), then its separator, then row 11.
    EXPECT_TRUE(testsupport::pixelNear(*picture, 4, 0, testsupport::kBluePixel));
    EXPECT_TRUE(testsupport::pixelNear(*picture, 4, 78, testsupport::kBluePixel));
    EXPECT_TRUE(testsupport::pixelNear(*picture, 4, 80, testsupport::kRedPixel));
    // The separator line is one pixel at the bottom of row 10, from the inset on.
    EXPECT_FALSE(testsupport::pixelNear(*picture, 40, 79, testsupport::kBluePixel, 20));
    // At pixel 20, which is point 10, the separator has not begun yet, so the same line is still
    // blue here; at pixel 40 it is not.
    EXPECT_TRUE(testsupport::pixelNear(*picture, 20, 79, testsupport::kBluePixel));
    pf::ui::testing::Gallery(VELTRANO_GALLERY).write(*table, "table-scrolled", 2);
}

}  // namespace

namespace {

TEST_F(TableViewTest, ADrivenTapSelectsAndADrivenDragScrollsWithoutSelecting) {
    rows.sections = {numbered("Row ", 100)};
    auto window = std::make_shared<pf::ui::Window>();
    // The window and the table share origin and size, so points given to the touch driver are also
    // points in the unscrolled table.
    window->setFrame({0, 0, 375, 667});
    show();
    window->addSubview(table);
    window->makeKeyAndVisible();
    pf::ui::testing::TouchDriver driver(*window);
    driver.down({Point{100, 44 * 2 + 20}});
    // Touching down only highlights. The selection and its events are expected after the finger
    // lifts.
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isHighlighted());
    driver.up();
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isHighlighted());
    EXPECT_EQ(rows.events, (std::vector<std::string>{"willSelect Row 2", "didSelect Row 2"}));
    driver.drag({100, 600}, {100, 300});
    // The drag began at y 600, and 600 / 44 falls in row 13, so that is the row whose highlight a
    // scroll must not leave behind.
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 13})->isHighlighted());
    // Gives the movement time to come to rest before the offset is read.
    driver.wait(6);
    EXPECT_GT(table->contentOffset().y, 280);
    // Still the two events of the tap: a touch that turns into a scroll selects nothing.
    EXPECT_EQ(rows.events.size(), 2u);
    // The top row is the offset divided by the row height and rounded down; at offset 300, for
    // instance, it would be row 6.
    EXPECT_EQ(table->indexPathsForVisibleRows().front().row, static_cast<int>(table->contentOffset().y / 44));
}

}  // namespace

namespace {

// The looks of rows, for people to check: grouped sections with titles, the three cell styles,
// accessories, and a plain table while it edits.
class Looks : public pf::ui::TableViewDataSource, public pf::ui::TableViewDelegate {
public:
    int editingSections = 0;

    std::optional<int> numberOfSectionsInTableView(TableView&) override { return 2; }
    int numberOfRowsInSection(TableView&, int section) override { return section == 0 ? 4 : 3; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) override {
        using A = TableViewCell::AccessoryType;
        const auto style = indexPath.row == 1 ? TableViewCell::Style::Subtitle
                           : indexPath.row == 2 ? TableViewCell::Style::Value1
                                                : TableViewCell::Style::Default;
        // The identifier contains the style, so a reused cell has the style its row needs. With
        // one shared identifier, a subtitle cell could turn up in a row that wants another style.
        const std::string identifier = "style" + std::to_string(static_cast<int>(style));
        auto cell = table.dequeueReusableCellWithIdentifier(identifier);
        // Nothing is registered for these identifiers, so the plain dequeue may give null and the
        // cell is then made here.
        if (!cell) cell = std::make_shared<TableViewCell>(style, identifier);
        const A accessories[] = {A::DisclosureIndicator, A::DetailDisclosureButton, A::Checkmark, A::DetailButton};
        cell->setAccessoryType(accessories[indexPath.row % 4]);
        cell->textLabel().setText(indexPath.section == 0 ? "Wetter in Zürich" : "Ölberg, Süd");
        // Not each style has a second label, so the pointer is tested before use.
        if (auto* detail = cell->detailTextLabel()) detail->setText(indexPath.row == 1 ? "Updated 14:05" : "12 °C");
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(TableView&, int section) override {
        return section == 0 ? "Chosen layers" : "Offered layers";
    }
    std::optional<std::string> titleForFooterInSection(TableView&, int section) override {
        if (section == 1) return "Layers are tried in this order for the preview pictures.";
        return std::nullopt;
    }
    std::optional<bool> canMoveRowAtIndexPath(TableView&, const IndexPath& indexPath) override {
        return indexPath.section == 0;
    }
    std::optional<Style> editingStyleForRowAtIndexPath(TableView&, const IndexPath& indexPath) override {
        return indexPath.section == 0 ? Style::Delete : Style::Insert;
    }
};

TEST(TableViewGalleryTest, GroupedAndEditingTablesAreDrawnForPeople) {
    testsupport::TestEnvironment environment;
    Looks looks;
    const pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    for (const bool editing : {false, true}) {
        auto table = std::make_shared<TableView>(Rect{0, 0, 375, 460},
                                                 editing ? TableView::Style::Plain : TableView::Style::Grouped);
        table->setDataSource(&looks);
        table->setDelegate(&looks);
        table->setEditing(editing);
        // One row is selected, so that the pictures show this look next to the ordinary rows.
        table->selectRowAtIndexPath(IndexPath{0, 2}, false, TableView::ScrollPosition::None);
        EXPECT_FALSE(gallery.write(*table, editing ? "table-editing" : "table-grouped", 2));
        // Four rows and three rows make seven, and all of them have to fit into 460 points to be
        // in the picture.
        EXPECT_EQ(table->visibleCells().size(), 7u);
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

}  // namespace

namespace {

TEST_F(TableViewTest, APlainHeaderSticksToTheTopUntilItsSectionEnds) {
    rows.sections = {numbered("A", 20), numbered("B", 20)};
    rows.headerTitles = {"First", "Second"};
    show(TableView::Style::Plain, 300);
    table->setContentOffset({0, 200});
    table->layoutIfNeeded();
    ASSERT_NE(table->headerViewForSection(0), nullptr);
    // Frames are in content coordinates, so a header stuck to the top of the view has the content
    // offset as its y.
    EXPECT_EQ(table->headerViewForSection(0)->frame().y, 200);
    // Section 0 ends at 28 + 20 × 44 = 908: near its end the next header pushes it up.
    table->setContentOffset({0, 900});
    table->layoutIfNeeded();
    // Stuck at 900, the 28-point header would reach to 928 and cover the next one at 908, so it is
    // held at 880.
    EXPECT_EQ(table->headerViewForSection(0)->frame().y, 908 - 28);
    EXPECT_EQ(table->headerViewForSection(1)->frame().y, 908);
    pf::ui::testing::Gallery(VELTRANO_GALLERY).write(*table, "table-sticky-header", 2);
}

}  // namespace

namespace {

TEST_F(TableViewTest, ScrollingToARowPlacesItAsAskedWithinTheContent) {
    rows.sections = {numbered("Row ", 100)};
    show(TableView::Style::Plain, 440);
    struct Case {
        int row;
        TableView::ScrollPosition position;
        double offset;
    };
    using P = TableView::ScrollPosition;
    // Row 50 spans 2200 to 2244 in a view of 440. Top gives 2200, Middle puts the row's centre,
    // 2222, at 220 and gives 2002, and Bottom gives 1804. The last two cases would leave the
    // content, at 4356 and -396, and are held to 3960 and 0.
    for (const Case& c : {Case{50, P::Top, 2200}, {50, P::Middle, 2200 + 22 - 220}, {50, P::Bottom, 2244 - 440},
                          {99, P::Top, 4400 - 440}, {0, P::Bottom, 0}}) {
        table->scrollToRowAtIndexPath({0, c.row}, c.position, false);
        EXPECT_EQ(table->contentOffset().y, c.offset) << c.row;
    }
    // None moves only as far as it takes to show the row.
    table->setContentOffset({0, 0});
    table->scrollToRowAtIndexPath({0, 20}, P::None, false);
    // Row 20 ends at 924, below the view, so the table scrolls just until that edge meets the
    // bottom: 924 - 440 = 484.
    EXPECT_EQ(table->contentOffset().y, 21 * 44 - 440);
    table->scrollToRowAtIndexPath({0, 12}, P::None, false);
    // Row 12, from 528 to 572, is already inside the visible 484 to 924, so the offset stays.
    EXPECT_EQ(table->contentOffset().y, 21 * 44 - 440);
    table->scrollToRowAtIndexPath({0, 60}, P::Top, true);
    // An animated scroll needs the run loop to advance before its final offset can be read.
    pf::RunLoop::main().advance(1);
    EXPECT_EQ(table->contentOffset().y, 60 * 44);
    EXPECT_EQ(table->indexPathsForVisibleRows().front().row, 60);
}

}  // namespace

namespace {

TEST_F(TableViewTest, DeletingRowsAtTheEndLeavesNoSpaceBelowTheLast) {
    rows.sections = {numbered("Row ", 30)};
    show(TableView::Style::Plain, 440);
    // Thirty rows are 1320 points high, so the view starts at offset 880, exactly where the
    // content will end after the deletion.
    table->setContentOffset(table->maximumContentOffset());
    rows.sections[0].resize(20);
    std::vector<IndexPath> gone;
    // The paths name the rows by their indices before the deletion, although the data has already
    // been shortened.
    for (int r = 20; r < 30; ++r) gone.push_back({0, r});
    table->deleteRowsAtIndexPaths(gone);
    // Twenty rows are 880 points high, so the largest offset is now 440 and the table must move
    // back to it by itself.
    EXPECT_EQ(table->contentOffset().y, 20 * 44 - 440);
    EXPECT_EQ(table->indexPathsForVisibleRows().back().row, 19);
}

}  // namespace
