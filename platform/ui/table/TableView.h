#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/appearance/AppearanceTarget.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/table/IndexPath.h"
#include "platform/ui/table/TableLayout.h"
#include "platform/ui/table/TableUpdate.h"
#include "platform/ui/table/TableViewCell.h"

namespace pf::ui {

class TableViewDataSource;
class TableViewDelegate;

// A vertical list of rows in sections, plain or grouped. Only the rows in view have cells: the
// table asks its data source for them as they come into view (at the next layout pass, or at
// once when asked about them) and keeps the cells of rows that leave in per-identifier reuse
// queues. Heights come from the row height, the delegate, or the cells themselves
// (kAutomaticDimension); header and footer views from the delegate or the data source's titles.
// A plain table's section header sticks to the top while its section scrolls under it.
//
// Changes go through update blocks (beginUpdates … endUpdates; a change outside a block is a
// block of its own): the new counts must follow from the old ones and the changes, or the block
// raises TableUpdate::kInconsistencyException and the table keeps its rows. Rows that stay keep
// their cells; only inserted and reloaded rows in view are asked for.
//
// The touch handling reports the user's actions through tapRowAtPoint and moveRowFromUser;
// programs select with selectRowAtIndexPath, which tells the delegate nothing, as on the platform.
// The data source and delegate are not owned.
class TableView : public ScrollView, public AppearanceTarget {
public:
    enum class Style { Plain, Grouped };
    enum class ScrollPosition { None, Top, Middle, Bottom };
    enum class SeparatorStyle { None, SingleLine };
    // Recorded only: changes show at once.
    enum class RowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };

    static constexpr double kAutomaticDimension = -1;
    static constexpr double kDefaultRowHeight = 44;
    static constexpr double kPlainHeaderHeight = 28;
    static constexpr double kGroupedTitleHeight = 38;
    static constexpr double kGroupedGap = 18;

    using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& reuseIdentifier)>;

    explicit TableView(const Rect& frame = {}, Style style = Style::Plain);
    ~TableView() override;

    Style style() const { return style_; }
    TableViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* delegate() const { return tableDelegate_; }
    // Also the scroll view's delegate. It hides the scroll view's own setter on purpose: this view
    // takes only its own kind of delegate.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    void setDelegate(TableViewDelegate* delegate);
#pragma GCC diagnostic pop

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    // Recorded only: heights are known exactly, rows that size themselves are measured.
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double height);
    // The height of a header or footer that has neither title nor view: the style's gap when left
    // automatic.
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height);
    // Space above every header shown (one with a title or a view), outside the header itself;
    // none unless set here or through the appearance.
    double sectionHeaderTopPadding() const { return sectionHeaderTopPadding_; }
    void setSectionHeaderTopPadding(double padding);
    // The appearance's padding, unless the table has its own.
    void applyAppearance(const AppearanceValues& values) override;
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height);
    SeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(SeparatorStyle style);
    const Color& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& color);
    // The cells' separator inset unless a cell has its own.
    const EdgeInsets& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& inset);
    const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);
    // Fills the visible area behind the rows.
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);

    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool allows) { allowsSelectionDuringEditing_ = allows; }

    // Cells by reuse identifier: classes, nibs and storyboard prototypes all register a factory.
    void registerCell(const std::string& identifier, CellFactory factory);
    template <class Cell>
    void registerClass(const std::string& identifier) {
        registerCell(identifier, [](const std::string& id) { return std::make_shared<Cell>(TableViewCell::Style::Default, id); });
    }
    // A waiting cell (prepared for reuse), else a new one from the registered factory, else null.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // The same, raising kInconsistencyException naming the identifier when none is registered.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                    const IndexPath& indexPath);

    // Forgets the rows, cells in view and selection, and asks for everything again.
    void reloadData();
    int numberOfSections();
    int numberOfRowsInSection(int section);

    // In the table's content coordinates; empty for rows that are not there.
    Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    Rect rectForSection(int section);
    Rect rectForHeaderInSection(int section);
    Rect rectForFooterInSection(int section);
    std::optional<IndexPath> indexPathForRowAtPoint(const Point& point);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
    // Null for rows out of view.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::shared_ptr<View> headerViewForSection(int section);
    void scrollToRowAtIndexPath(const IndexPath& indexPath, ScrollPosition position, bool animated);
    // Where scrollToRowAtIndexPath puts the content offset (within the content); none for rows
    // that are not there.
    std::optional<Point> contentOffsetForRowAtIndexPath(const IndexPath& indexPath, ScrollPosition position);

    std::optional<IndexPath> indexPathForSelectedRow() const;
    // None deselects all.
    void selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated, ScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);

    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false);

    void beginUpdates();
    void endUpdates();
    void performBatchUpdates(const std::function<void()>& updates);
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& rows, RowAnimation animation = RowAnimation::Automatic);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& rows, RowAnimation animation = RowAnimation::Automatic);
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& rows, RowAnimation animation = RowAnimation::Automatic);
    void moveRowAtIndexPath(const IndexPath& from, const IndexPath& to);
    void insertSections(const std::vector<int>& sections, RowAnimation animation = RowAnimation::Automatic);
    void deleteSections(const std::vector<int>& sections, RowAnimation animation = RowAnimation::Automatic);
    void reloadSections(const std::vector<int>& sections, RowAnimation animation = RowAnimation::Automatic);

    // The user's actions. A tap (in content coordinates) on a row's detail button tells the
    // delegate; on its editing control commits the row's editing style; elsewhere on a row
    // selects it as the user would (willSelect, didDeselect of the old row, didSelect, then the
    // cell's selection segue).
    void tapRowAtPoint(const Point& point);
    void selectRowFromUser(const IndexPath& indexPath);
    void commitEditingFromUser(const IndexPath& indexPath);
    // A reorder drag let go over `proposed`: the delegate may bend the target; the row moves
    // there and the data source hears of it.
    void moveRowFromUser(const IndexPath& from, const IndexPath& proposed);

    void layoutSubviews() override;
    // A touch on a table at rest highlights the row under it and, lifting, taps it; touches a
    // drag took over arrive cancelled and only take the highlight away.
    void touchesBegan(const Touches& touches, const Event* event) override;
    void touchesEnded(const Touches& touches, const Event* event) override;
    void touchesCancelled(const Touches& touches, const Event* event) override;

private:
    void performSelectionSegue(const IndexPath& indexPath);
    void setHighlightedRow(const std::optional<IndexPath>& indexPath);
    void loadCountsIfNeeded();
    std::vector<int> askCounts();
    void rebuildLayout();
    void ensureLayout();
    void ensureTiled();
    double heightForRow(const IndexPath& indexPath);
    double measureRow(const IndexPath& indexPath);
    // With the top padding; shownHeaderHeight without it.
    double headerHeight(int section);
    double shownHeaderHeight(int section);
    double footerHeight(int section);
    void tile();
    void tileSupplementaryViews(const Rect& visible);
    Rect headerFrame(int section, const Rect& visible) const;
    std::shared_ptr<TableViewCell> makeCell(const IndexPath& indexPath);
    void configure(TableViewCell& cell, const IndexPath& indexPath);
    void recycle(const IndexPath& indexPath, const std::shared_ptr<TableViewCell>& cell);
    void retire(const IndexPath& indexPath, TableViewCell& cell);
    void pool(const std::shared_ptr<TableViewCell>& cell);
    void recycleAll();
    void applyUpdate(const TableUpdate& update, const std::vector<int>& after);
    TableUpdate& pendingUpdate();
    IndexPath clampedMoveTarget(const IndexPath& from, const IndexPath& proposed) const;
    TableViewCell::EditingStyle editingStyleFor(const IndexPath& indexPath);
    bool canMove(const IndexPath& indexPath);
    void setSelection(std::set<IndexPath> selection);

    const Style style_;
    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    double rowHeight_ = kDefaultRowHeight;
    double estimatedRowHeight_ = 0;
    double sectionHeaderHeight_ = kAutomaticDimension;
    double sectionFooterHeight_ = kAutomaticDimension;
    double sectionHeaderTopPadding_ = 0;
    bool ownHeaderTopPadding_ = false;
    SeparatorStyle separatorStyle_ = SeparatorStyle::SingleLine;
    Color separatorColor_{0.78, 0.78, 0.8};
    EdgeInsets separatorInset_{0, TableViewCell::kMargin, 0, 0};
    bool separatorInsetSet_ = false;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    std::shared_ptr<View> backgroundView_;
    bool allowsSelection_ = true;
    bool allowsSelectionDuringEditing_ = false;
    bool editing_ = false;

    std::map<std::string, CellFactory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reusable_;

    std::optional<std::vector<int>> counts_;
    bool layoutValid_ = false;
    bool tiling_ = false;
    TableLayout layout_;
    std::map<IndexPath, double> measured_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<std::pair<int, bool>, std::shared_ptr<View>> supplementary_;
    std::set<IndexPath> selected_;
    bool touchOnMovingTable_ = false;
    std::optional<IndexPath> highlighted_;
    int updateDepth_ = 0;
    std::optional<TableUpdate> pending_;
};

}  // namespace pf::ui
