/*
 * Shows a scrolling list of rows in sections and builds views only for what is in view. Row counts
 * come from the data source and heights from the delegate, the data source or the table's own
 * settings; together they make layout_, which tile() compares with the bounds to fetch, place and
 * recycle cells. Changes that affect geometry clear layoutValid_ and ask for a layout pass, and
 * the next pass or geometry question rebuilds it. Blocks of inserts, deletes, reloads and moves
 * collect in one TableUpdate, which applyUpdate() checks and then uses to renumber shown cells and
 * selection. Data source and delegate may call back into the table, so several loops run over
 * copies or detached maps.
 */
#include "platform/ui/table/TableView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Exception.h"
#include "platform/foundation/FlagScope.h"
#include "platform/ui/appearance/AppearanceValues.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/table/TableViewDelegate.h"
#include "platform/ui/table/TableViewHeaderFooterView.h"

namespace pf::ui {
namespace {

const Color kGroupedBackground{0.937, 0.937, 0.957};

// Rejects NaN, infinities and negative heights, except kAutomaticDimension. The setters call it
// before they store anything, so a refused value leaves the table as it was.
void requireFiniteHeight(double height, const char* what) {
    if (!std::isfinite(height) || (height < 0 && height != TableView::kAutomaticDimension)) {
        throw Exception(Layer::kInvalidGeometryException, std::string("table ") + what + " is no height");
    }
}

}  // namespace

TableView::TableView(const Rect& frame, Style style) : ScrollView(frame), style_(style) {
    setBackgroundColor(style == Style::Grouped ? kGroupedBackground : Color::whiteColor());
    setAlwaysBounceVertical(true);
}

TableView::~TableView() = default;

// The table does not own its data source, so the object must stay alive while it is set.
// Everything learned from the previous one, selection included, is dropped by the reload.
void TableView::setDataSource(TableViewDataSource* dataSource) {
    dataSource_ = dataSource;
    reloadData();
}

// The scroll view is given the same object for its own delegate calls. The layout is invalidated
// because row, header and footer heights may come from the delegate.
void TableView::setDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    ScrollView::setDelegate(delegate);
    layoutValid_ = false;
    setNeedsLayout();
}

void TableView::setRowHeight(double height) {
    requireFiniteHeight(height, "row height");
    rowHeight_ = height;
    // Measured heights are dropped too, so that rows which size themselves are measured afresh if
    // the new height is the automatic one.
    measured_.clear();
    layoutValid_ = false;
    setNeedsLayout();
}

void TableView::setEstimatedRowHeight(double height) {
    requireFiniteHeight(height, "estimated row height");
    estimatedRowHeight_ = height;
}

void TableView::setSectionHeaderTopPadding(double padding) {
    requireFiniteHeight(padding, "header top padding");
    // Marks the padding as set by hand, which makes applyAppearance() leave it alone from now on.
    ownHeaderTopPadding_ = true;
    sectionHeaderTopPadding_ = std::max(0.0, padding);
    layoutValid_ = false;
    setNeedsLayout();
}

// An appearance value applies only while nobody has set the padding directly. The setter raises
// the ownership flag, so it is lowered again afterwards; otherwise the first appearance value
// would block later ones.
void TableView::applyAppearance(const AppearanceValues& values) {
    if (ownHeaderTopPadding_ || !values.sectionHeaderTopPadding) return;
    setSectionHeaderTopPadding(*values.sectionHeaderTopPadding);
    ownHeaderTopPadding_ = false;
}

void TableView::setSectionHeaderHeight(double height) {
    requireFiniteHeight(height, "header height");
    // A negative value that passed the check means no fixed height: shownHeaderHeight() then
    // answers zero in a plain table and kGroupedGap in a grouped one, unless the delegate or a
    // title decides.
    sectionHeaderHeight_ = height;
    layoutValid_ = false;
    setNeedsLayout();
}

void TableView::setSectionFooterHeight(double height) {
    requireFiniteHeight(height, "footer height");
    sectionFooterHeight_ = height;
    layoutValid_ = false;
    setNeedsLayout();
}

void TableView::setSeparatorStyle(SeparatorStyle style) {
    separatorStyle_ = style;
    // Loops over a copy because configure() asks the delegate and data source about the row, and
    // they may reload the table and change visible_ meanwhile. The copy also keeps the cells
    // alive.
    for (const auto& [indexPath, cell] : std::map(visible_)) configure(*cell, indexPath);
}

void TableView::setSeparatorColor(const Color& color) {
    separatorColor_ = color;
    for (const auto& [indexPath, cell] : std::map(visible_)) configure(*cell, indexPath);
}

void TableView::setSeparatorInset(const EdgeInsets& inset) {
    separatorInset_ = inset;
    // Until this is set, configure() leaves the separator inset of each cell as the cell has it.
    separatorInsetSet_ = true;
    for (const auto& [indexPath, cell] : std::map(visible_)) configure(*cell, indexPath);
}

// The view's height is read from its frame when the layout is rebuilt, and tiling then sets the
// frame from the layout. A view that changes height later needs to be set again, or the layout
// invalidated in another way, before the rows make room.
void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_) addSubview(tableHeaderView_);
    layoutValid_ = false;
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (tableFooterView_) addSubview(tableFooterView_);
    layoutValid_ = false;
    setNeedsLayout();
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Goes to the very back; tile() relies on this when it inserts cells at index 1 to keep them
    // above it.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    // The layout stays valid, since the background takes no room in the content and just follows
    // the visible bounds.
    setNeedsLayout();
}

// Reuse.

void TableView::registerCell(const std::string& identifier, CellFactory factory) {
    factories_[identifier] = std::move(factory);
}

// Takes the most recently pooled cell for the identifier, or else makes one with the registered
// factory. Only a pooled cell gets prepareForReuse(), and the answer is null when the pool is
// empty and no factory is registered.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    if (auto pool = reusable_.find(identifier); pool != reusable_.end() && !pool->second.empty()) {
        std::shared_ptr<TableViewCell> cell = std::move(pool->second.back());
        pool->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    const auto factory = factories_.find(identifier);
    return factory != factories_.end() ? factory->second(identifier) : nullptr;
}

// Unlike the form without an index path, this one never answers null: an identifier with neither a
// pooled cell nor a working factory raises an exception.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                           const IndexPath&) {
    if (std::shared_ptr<TableViewCell> cell = dequeueReusableCellWithIdentifier(identifier)) return cell;
    throw Exception(TableUpdate::kInconsistencyException,
                    "unable to dequeue a cell with identifier " + identifier +
                        " - must register a nib or a class for the identifier or connect a prototype cell in a storyboard",
                    Dictionary{{"identifier", Value(identifier)}});
}

void TableView::recycle(const IndexPath& indexPath, const std::shared_ptr<TableViewCell>& cell) {
    retire(indexPath, *cell);
    pool(cell);
}

// The delegate is told while the cell is still in the table, and the cell is removed afterwards.
// Callers take the cell out of visible_ first, so a delegate that reloads the table here does not
// retire it twice.
void TableView::retire(const IndexPath& indexPath, TableViewCell& cell) {
    if (tableDelegate_) tableDelegate_->didEndDisplayingCell(*this, cell, indexPath);
    cell.removeFromSuperview();
}

// Pools by the identifier the cell itself carries. A cell with an empty identifier is not kept for
// reuse and goes away with its last owner.
void TableView::pool(const std::shared_ptr<TableViewCell>& cell) {
    if (!cell->reuseIdentifier().empty()) reusable_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::recycleAll() {
    // Detached into a local map before the delegate hears of the rows, so that a reload from
    // within didEndDisplayingCell() finds visible_ empty instead of changing the map being walked.
    // With rows 0, 1 and 2 shown, the pool receives 2, 1, 0 and hands out 0 first.
    auto shown = std::move(visible_);
    visible_.clear();
    for (const auto& [indexPath, cell] : shown) retire(indexPath, *cell);
    // Pooled from the last row up, so that rows asked for again from the top get their own cells
    // back: a cell shown with the same content keeps the texts it has laid out.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) pool(it->second);
    for (const auto& [key, view] : supplementary_) {
        if (view) view->removeFromSuperview();
    }
    supplementary_.clear();
}

// Counts and geometry.

void TableView::reloadData() {
    // Comes first, while the delegate can still be told which rows its cells belonged to. The
    // counts are only forgotten here; the data source is asked again when something needs them.
    recycleAll();
    counts_.reset();
    selected_.clear();
    measured_.clear();
    layoutValid_ = false;
    setNeedsLayout();
}

// Asks the data source afresh without touching counts_, so that endUpdates() can compare old and
// new. Without a data source there are no sections; one that gives no section count has one
// section, and negative counts become zero.
std::vector<int> TableView::askCounts() {
    if (!dataSource_) return {};
    const int sections = std::max(0, dataSource_->numberOfSectionsInTableView(*this).value_or(1));
    std::vector<int> counts;
    counts.reserve(static_cast<std::size_t>(sections));
    for (int s = 0; s < sections; ++s) counts.push_back(std::max(0, dataSource_->numberOfRowsInSection(*this, s)));
    return counts;
}

// Counts are asked for once and kept until a reload or an update block replaces them. An unset
// counts_ means not asked yet, which differs from an empty list, a table with no sections.
void TableView::loadCountsIfNeeded() {
    if (!counts_) counts_ = askCounts();
}

int TableView::numberOfSections() {
    loadCountsIfNeeded();
    return static_cast<int>(counts_->size());
}

// A section outside the table has zero rows rather than being an error.
int TableView::numberOfRowsInSection(int section) {
    loadCountsIfNeeded();
    if (section < 0 || section >= static_cast<int>(counts_->size())) return 0;
    return (*counts_)[static_cast<std::size_t>(section)];
}

// The delegate's height wins over rowHeight_. The automatic value is tested before the clamp, so
// it leads to measuring; other negative answers become 0, and NaN or infinity falls back to
// rowHeight_.
double TableView::heightForRow(const IndexPath& indexPath) {
    double height = rowHeight_;
    if (tableDelegate_) height = tableDelegate_->heightForRowAtIndexPath(*this, indexPath).value_or(rowHeight_);
    if (height == kAutomaticDimension) return measureRow(indexPath);
    return std::isfinite(height) ? std::max(0.0, height) : rowHeight_;
}

// A row that sizes itself: its cell is asked for, configured, measured at the table's width and
// put back in its queue.
double TableView::measureRow(const IndexPath& indexPath) {
    if (auto known = measured_.find(indexPath); known != measured_.end()) return known->second;
    // A shown cell is measured directly. Asking the data source for the row again would take a
    // second cell for it.
    if (auto shown = visible_.find(indexPath); shown != visible_.end()) {
        return measured_[indexPath] = shown->second->sizeThatFits({bounds().width, 0}).height;
    }
    std::shared_ptr<TableViewCell> cell = dataSource_ ? dataSource_->cellForRowAtIndexPath(*this, indexPath) : nullptr;
    // Nothing is stored in measured_ in this case, so the row is asked for again at the next
    // rebuild.
    if (!cell) return kDefaultRowHeight;
    // Configured before measuring because editing controls and indentation can change how much
    // width the content has, and with it the height.
    configure(*cell, indexPath);
    cell->setFrame({0, 0, bounds().width, kDefaultRowHeight});
    const double height = cell->sizeThatFits({bounds().width, 0}).height;
    // Pooled directly rather than through recycle(): the cell was never displayed, so the delegate
    // must not hear that its display ended.
    if (!cell->reuseIdentifier().empty()) reusable_[cell->reuseIdentifier()].push_back(cell);
    return measured_[indexPath] = height;
}

// The layout's header height includes the padding above the header, which headerFrame() takes off
// again. With a header of 28 and a padding of 22 the layout reserves 50. A header of zero height
// gets no padding, so that sections without a header leave no gap.
double TableView::headerHeight(int section) {
    const double height = shownHeaderHeight(section);
    return height > 0 ? height + sectionHeaderTopPadding_ : height;
}

// The height of the header view alone. A delegate's answer counts if it is zero or more; a
// negative or absent one falls through to the title and then to sectionHeaderHeight_.
double TableView::shownHeaderHeight(int section) {
    if (tableDelegate_) {
        if (auto height = tableDelegate_->heightForHeaderInSection(*this, section); height && *height >= 0) return *height;
    }
    const bool titled = dataSource_ && dataSource_->titleForHeaderInSection(*this, section);
    // In a plain table a title decides the height even when sectionHeaderHeight_ is set, and a
    // negative setting counts as no header.
    if (style_ == Style::Plain) return titled ? kPlainHeaderHeight : std::max(0.0, sectionHeaderHeight_);
    if (titled) return kGroupedTitleHeight;
    return sectionHeaderHeight_ >= 0 ? sectionHeaderHeight_ : kGroupedGap;
}

double TableView::footerHeight(int section) {
    if (tableDelegate_) {
        if (auto height = tableDelegate_->heightForFooterInSection(*this, section); height && *height >= 0) return *height;
    }
    const std::optional<std::string> title = dataSource_ ? dataSource_->titleForFooterInSection(*this, section) : std::nullopt;
    // The probe is a throwaway view of the kind used for display, so the text is measured with the
    // font it will be shown in.
    if (title) {
        // A footer's text wraps: as tall as it needs, with the title's gaps above and below.
        const TableViewHeaderFooterView probe(TableViewHeaderFooterView::Kind::Footer, *title);
        const double text = probe.textLabel().sizeThatFits({bounds().width - 2 * TableViewCell::kMargin, 0}).height;
        return std::max(style_ == Style::Plain ? kPlainHeaderHeight : kGroupedTitleHeight,
                        text + 2 * TableViewHeaderFooterView::kTitleGap);
    }
    if (style_ == Style::Plain) return std::max(0.0, sectionFooterHeight_);
    return sectionFooterHeight_ >= 0 ? sectionFooterHeight_ : kGroupedGap;
}

// Asks for the height of every row and both ends of every section, so its cost grows with the
// whole table and not with what is in view. Rows that size themselves make it call the data source
// for cells.
void TableView::rebuildLayout() {
    loadCountsIfNeeded();
    std::vector<TableLayout::Section> sections;
    sections.reserve(counts_->size());
    for (int s = 0; s < static_cast<int>(counts_->size()); ++s) {
        TableLayout::Section section{headerHeight(s), {}, footerHeight(s)};
        const int rows = (*counts_)[static_cast<std::size_t>(s)];
        section.rows.reserve(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r) section.rows.push_back(heightForRow({s, r}));
        sections.push_back(std::move(section));
    }
    // Read from the views' current frames, since these two views bring their own height.
    const double header = tableHeaderView_ ? tableHeaderView_->frame().height : 0;
    const double footer = tableFooterView_ ? tableFooterView_->frame().height : 0;
    layout_ = TableLayout(header, std::move(sections), footer, bounds().width);
    layoutValid_ = true;
    setContentSize({bounds().width, layout_.height()});
    // Rows gone from the end leave no empty space below the last one, unless the user holds it there.
    const Point offset = contentOffset();
    const double bottom = maximumContentOffset().y;
    // For example, if deletions bring the largest offset down to 200 while the table stands at
    // 500, it moves to 200. During a drag or a deceleration the offset is left to the scroll in
    // progress.
    if (!isDragging() && !isDecelerating() && offset.y > bottom) applyContentOffset({offset.x, bottom});
}

// A changed width also forces a rebuild, because wrapped footers and self-sizing rows depend on it
// and the layout's rects are as wide as the table.
void TableView::ensureLayout() {
    if (!layoutValid_ || layout_.width() != bounds().width) rebuildLayout();
}

// Cells in view.

void TableView::layoutSubviews() { tile(); }

void TableView::ensureTiled() { tile(); }

// Brings the cells in line with the bounds: rows out of view leave first, so that their cells are
// in the pool when the data source is asked for the rows that came in. Rows that stay keep their
// cell and only get a new frame.
void TableView::tile() {
    if (tiling_) return;
    const FlagScope guard(tiling_);  // a pass does not run inside itself
    ensureLayout();
    // Read after ensureLayout(), which can move the content offset when the content has become
    // shorter.
    const Rect visible = bounds();
    const std::vector<IndexPath> wanted = layout_.rowsIn(visible.minY(), visible.maxY());
    const std::set<IndexPath> wantedSet(wanted.begin(), wanted.end());
    // Delegates hear of leaving rows only once the map is settled: they may reload the table.
    std::vector<std::pair<IndexPath, std::shared_ptr<TableViewCell>>> leaving;
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (wantedSet.contains(it->first)) {
            ++it;
            continue;
        }
        leaving.emplace_back(*it);
        it = visible_.erase(it);
    }
    for (const auto& [indexPath, cell] : leaving) recycle(indexPath, cell);
    for (const IndexPath& indexPath : wanted) {
        if (auto shown = visible_.find(indexPath); shown != visible_.end()) {
            shown->second->setFrame(layout_.rowRect(indexPath));
            continue;
        }
        std::shared_ptr<TableViewCell> cell = makeCell(indexPath);
        // Entered in the map before configure() and willDisplayCell(), so a delegate that asks for
        // the row's cell from within those calls gets this one. Such a question does not start
        // another pass, as tiling_ is set.
        visible_[indexPath] = cell;
        configure(*cell, indexPath);
        cell->setFrame(layout_.rowRect(indexPath));
        if (tableDelegate_) tableDelegate_->willDisplayCell(*this, *cell, indexPath);
        // Inserted at the back, above the background view if there is one, so that rows stay
        // beneath the headers and the other subviews.
        insertSubview(cell, backgroundView_ ? 1 : 0);
    }
    tileSupplementaryViews(visible);
}

// Places the background, the table's own header and footer, and the section headers and footers in
// view. Relies on a layout that is up to date, which tile() sees to.
void TableView::tileSupplementaryViews(const Rect& visible) {
    if (backgroundView_) backgroundView_->setFrame(visible);
    if (tableHeaderView_) tableHeaderView_->setFrame(layout_.tableHeaderRect());
    if (tableFooterView_) tableFooterView_->setFrame(layout_.tableFooterRect());
    const auto wanted = [&](int section, bool header) {
        const Rect r = header ? layout_.headerRect(section) : layout_.footerRect(section);
        // A header or footer without height is never asked for, even if the delegate would answer
        // a view for it.
        if (r.height <= 0) return false;
        // A plain table's header stays while any of its section is in view.
        return (header && style_ == Style::Plain ? layout_.sectionRect(section) : r).intersects(visible);
    };
    for (auto it = supplementary_.begin(); it != supplementary_.end();) {
        const auto [section, header] = it->first;
        // The bound is tested first because the layout may have fewer sections now than when the
        // entry was made.
        if (section < layout_.numberOfSections() && wanted(section, header)) {
            ++it;
            continue;
        }
        if (it->second) it->second->removeFromSuperview();
        it = supplementary_.erase(it);
    }
    for (int s = 0; s < layout_.numberOfSections(); ++s) {
        for (const bool header : {true, false}) {
            if (!wanted(s, header)) continue;
            // An entry is made even when no view comes of it. The empty entry remembers that the
            // delegate and data source were asked, so they are not asked again on each scroll
            // step; it goes when the header or footer leaves view.
            auto [slot, made] = supplementary_.try_emplace({s, header});
            if (made) {
                std::shared_ptr<View> view;
                if (tableDelegate_) {
                    view = header ? tableDelegate_->viewForHeaderInSection(*this, s)
                                  : tableDelegate_->viewForFooterInSection(*this, s);
                }
                // The title is a fallback for when the delegate gives no view.
                if (!view && dataSource_) {
                    const auto title = header ? dataSource_->titleForHeaderInSection(*this, s)
                                              : dataSource_->titleForFooterInSection(*this, s);
                    using Kind = TableViewHeaderFooterView::Kind;
                    const Kind kind = !header ? Kind::Footer : style_ == Style::Plain ? Kind::PlainHeader : Kind::GroupedHeader;
                    if (title) view = std::make_shared<TableViewHeaderFooterView>(kind, *title);
                }
                slot->second = view;
                if (view) addSubview(view);
            }
            if (!slot->second) continue;
            slot->second->setFrame(header ? headerFrame(s, visible) : layout_.footerRect(s));
            // Cells inserted or headers added in this pass must not cover a header that sticks
            // over the rows, so headers are raised each time.
            if (header) bringSubviewToFront(slot->second.get());
        }
    }
}

// In a plain table the header of the section at the top sticks to the top edge until the
// section's end pushes it away.
Rect TableView::headerFrame(int section, const Rect& visible) const {
    Rect r = layout_.headerRect(section);
    // Limited to the rect's height, so that a header without height does not get a negative one.
    const double padding = std::min(sectionHeaderTopPadding_, r.height);
    r.y += padding;
    r.height -= padding;
    if (style_ != Style::Plain) return r;
    const Rect whole = layout_.sectionRect(section);
    const double top = visible.y + contentInset().top;
    // The header goes no higher than its own place and no lower than the section's end. For a
    // section from 0 to 300 with a header of 28 and no padding, a top edge at 100 puts it at 100;
    // at 290 it stops at 272, so 18 of it have been pushed out of view.
    r.y = std::max(r.y, std::min(top, whole.maxY() - r.height));
    return r;
}

// A row in view must have a cell, so a missing data source or a null answer raises an exception
// naming the row. measureRow() is more lenient and uses the default height.
std::shared_ptr<TableViewCell> TableView::makeCell(const IndexPath& indexPath) {
    std::shared_ptr<TableViewCell> cell = dataSource_ ? dataSource_->cellForRowAtIndexPath(*this, indexPath) : nullptr;
    if (cell) return cell;
    throw Exception(TableUpdate::kInconsistencyException,
                    "the data source answered no cell for row " + std::to_string(indexPath.row) + " of section " +
                        std::to_string(indexPath.section),
                    Dictionary{{"section", Value(indexPath.section)}, {"row", Value(indexPath.row)}});
}

// Brings a cell in line with the table's state for its row. It runs for new cells, for cells about
// to be measured and again for shown cells when editing, separators or row numbers change, so it
// must be harmless to repeat.
void TableView::configure(TableViewCell& cell, const IndexPath& indexPath) {
    cell.setEditing(editing_);
    if (editing_) {
        cell.setEditingStyle(editingStyleFor(indexPath));
        cell.setShowsReorderControl(canMove(indexPath));
        if (tableDelegate_) {
            cell.setShouldIndentWhileEditing(
                tableDelegate_->shouldIndentWhileEditingRowAtIndexPath(*this, indexPath).value_or(true));
        }
    }
    if (tableDelegate_) {
        // Without an answer the cell keeps the indentation it already has.
        if (auto level = tableDelegate_->indentationLevelForRowAtIndexPath(*this, indexPath)) cell.setIndentationLevel(*level);
    }
    cell.setSelected(selected_.contains(indexPath));
    cell.setSeparator(separatorStyle_ != SeparatorStyle::None, separatorColor_);
    if (separatorInsetSet_) cell.setSeparatorInset(separatorInset_);
}

// Questions about rows.

Rect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) {
    ensureLayout();
    return layout_.rowRect(indexPath);
}

Rect TableView::rectForSection(int section) {
    ensureLayout();
    return layout_.sectionRect(section);
}

Rect TableView::rectForHeaderInSection(int section) {
    ensureLayout();
    return layout_.headerRect(section);
}

Rect TableView::rectForFooterInSection(int section) {
    ensureLayout();
    return layout_.footerRect(section);
}

// The point is in the table's own coordinates, which scroll with the content. The right edge is
// outside: at a width of 320, x = 319 can hit a row and x = 320 cannot.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(const Point& point) {
    ensureLayout();
    if (point.x < 0 || point.x >= layout_.width()) return std::nullopt;
    return layout_.rowAt(point.y);
}

// Finds the cell by identity among the shown ones, so a cell that has scrolled away or waits in
// the pool has no index path.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) {
    ensureTiled();
    for (const auto& [indexPath, shown] : visible_) {
        if (shown.get() == &cell) return indexPath;
    }
    return std::nullopt;
}

// Answers null for a row that is not in view; it never makes a cell for the sake of the question.
// Tiling first makes the answer match the current offset even before a layout pass has run.
std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) {
    ensureTiled();
    const auto shown = visible_.find(indexPath);
    return shown != visible_.end() ? shown->second : nullptr;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    ensureTiled();
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (const auto& [indexPath, cell] : visible_) cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    ensureTiled();
    std::vector<IndexPath> rows;
    for (const auto& [indexPath, cell] : visible_) rows.push_back(indexPath);
    return rows;
}

// Null both when the header is out of view and when the section has neither a header view nor a
// title.
std::shared_ptr<View> TableView::headerViewForSection(int section) {
    ensureTiled();
    const auto shown = supplementary_.find({section, true});
    return shown != supplementary_.end() ? shown->second : nullptr;
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, ScrollPosition position, bool animated) {
    if (const std::optional<Point> offset = contentOffsetForRowAtIndexPath(indexPath, position)) {
        setContentOffset(*offset, animated);
    }
}

// Works out where to scroll without scrolling; there is no answer for a row that is not in the
// table.
std::optional<Point> TableView::contentOffsetForRowAtIndexPath(const IndexPath& indexPath, ScrollPosition position) {
    ensureLayout();
    if (!layout_.contains(indexPath)) return std::nullopt;
    const Rect row = layout_.rowRect(indexPath);
    const Rect b = bounds();
    double y = b.y;
    switch (position) {
        case ScrollPosition::Top: y = row.y; break;
        // Puts the row's middle at the middle of the view: a row from 500 to 540 in a view 400
        // high gives 520 - 200 = 320.
        case ScrollPosition::Middle: y = row.midY() - b.height / 2; break;
        case ScrollPosition::Bottom: y = row.maxY() - b.height; break;
        case ScrollPosition::None:
            // Moves only as far as needed. With 100 to 500 in view, a row from 480 to 520 gives
            // 120, and a row wholly in view leaves the offset as it is.
            if (row.y < b.y) y = row.y;
            else if (row.maxY() > b.maxY()) y = row.maxY() - b.height;
            break;
    }
    // Rows near either end cannot always reach the wanted position, since the offset stays within
    // the scroll range.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    return Point{b.x, y};
}

// Selection.

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    return *selected_.begin();
}

// Replaces the whole selection and updates the shown cells. Rows out of view need nothing here, as
// configure() reads selected_ when their cells are made.
void TableView::setSelection(std::set<IndexPath> selection) {
    selected_ = std::move(selection);
    for (const auto& [indexPath, cell] : visible_) cell->setSelected(selected_.contains(indexPath));
}

// Selection from code: the delegate is not told and no segue runs, unlike in selectRowFromUser().
// No index path clears the selection, while a row outside the table leaves it unchanged.
void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated, ScrollPosition position) {
    if (!indexPath) {
        setSelection({});
        return;
    }
    ensureLayout();
    if (!layout_.contains(*indexPath)) return;
    setSelection({*indexPath});
    if (position != ScrollPosition::None) scrollToRowAtIndexPath(*indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool) {
    if (!selected_.erase(indexPath)) return;
    if (auto shown = visible_.find(indexPath); shown != visible_.end()) shown->second->setSelected(false);
}

// The full path of a tap: the delegate may refuse or redirect, then the old rows are deselected,
// the new one is selected and reported, and the segue runs last.
void TableView::selectRowFromUser(const IndexPath& indexPath) {
    if (!allowsSelection_ || (editing_ && !allowsSelectionDuringEditing_)) return;
    ensureLayout();
    if (!layout_.contains(indexPath)) return;
    IndexPath target = indexPath;
    if (tableDelegate_) {
        // The answer has two levels. No answer at all keeps the tapped row, an answer holding no
        // row refuses the selection, and an answer holding a row selects that one instead,
        // provided it is in the table.
        if (auto answer = tableDelegate_->willSelectRowAtIndexPath(*this, indexPath)) {
            if (!*answer || !layout_.contains(**answer)) return;
            target = **answer;
        }
    }
    // Walks a copy because deselectRowAtIndexPath() erases from selected_. A target that is
    // already selected is skipped, so it gets no deselect call but is still reported as selected
    // below.
    for (const IndexPath& previous : std::set<IndexPath>(selected_)) {
        if (previous == target) continue;
        deselectRowAtIndexPath(previous, false);
        if (tableDelegate_) tableDelegate_->didDeselectRowAtIndexPath(*this, previous);
    }
    // Set before the delegate is told, so that it sees the new selection if it asks for it.
    setSelection({target});
    if (tableDelegate_) tableDelegate_->didSelectRowAtIndexPath(*this, target);
    performSelectionSegue(target);
}

void TableView::performSelectionSegue(const IndexPath& indexPath) {
    // Looked up again here because didSelectRowAtIndexPath() may have reloaded or changed the
    // table, in which case the row may have no cell any more.
    const auto shown = visible_.find(indexPath);
    if (shown == visible_.end() || shown->second->selectionSegue().empty()) return;
    // Held: the segue's preparation may reload the table.
    const std::shared_ptr<TableViewCell> cell = shown->second;
    // The segue starts from the delegate, and so only when that is a view controller that came
    // from a storyboard. With no delegate the cast gives null and nothing happens.
    auto* source = dynamic_cast<ViewController*>(tableDelegate_);
    if (!source || !source->storyboard()) return;
    Storyboard::triggerSegueWithIdentifier(*source, cell->selectionSegue(), static_cast<const TableViewCell*>(cell.get()));
}

// Decides what a tap means, in order: the detail button, then the editing control while editing,
// then selection of the row. The first two end the tap, so they do not select the row as well.
void TableView::tapRowAtPoint(const Point& point) {
    ensureTiled();
    const std::optional<IndexPath> indexPath = indexPathForRowAtPoint(point);
    if (!indexPath) return;
    if (auto shown = visible_.find(*indexPath); shown != visible_.end()) {
        // Held for the rest of the block, because the delegate or data source may drop the cell
        // from the table while handling the tap.
        const std::shared_ptr<TableViewCell> cell = shown->second;
        const Point local = cell->convertPointFromView(point, this);
        if (cell->hasDetailButton() && cell->accessoryRect().contains(local)) {
            if (tableDelegate_) tableDelegate_->accessoryButtonTappedForRowWithIndexPath(*this, *indexPath);
            return;
        }
        if (editing_ && cell->editingControlRect().contains(local)) {
            commitEditingFromUser(*indexPath);
            return;
        }
    }
    selectRowFromUser(*indexPath);
}

// At most one row is highlighted. The previous one is cleared first, if it still has a cell, and
// passing no row just clears.
void TableView::setHighlightedRow(const std::optional<IndexPath>& indexPath) {
    if (highlighted_ && highlighted_ != indexPath) {
        if (auto shown = visible_.find(*highlighted_); shown != visible_.end()) shown->second->setHighlighted(false);
    }
    highlighted_ = indexPath;
    if (!indexPath) return;
    if (auto shown = visible_.find(*indexPath); shown != visible_.end()) shown->second->setHighlighted(true);
}

void TableView::touchesBegan(const Touches& touches, const Event*) {
    // Recorded before the early return because touchesEnded() reads it: a touch that lands on a
    // moving table stops or steers the scroll and must not select a row when it lifts.
    touchOnMovingTable_ = isDragging() || isDecelerating();
    if (touchOnMovingTable_ || touches.size() != 1 || !allowsSelection_ || (editing_ && !allowsSelectionDuringEditing_)) return;
    setHighlightedRow(indexPathForRowAtPoint(touches.front()->locationInView(this)));
}

void TableView::touchesEnded(const Touches& touches, const Event*) {
    // Cleared before any return, so that a touch which turned into a drag leaves no row
    // highlighted.
    setHighlightedRow(std::nullopt);
    if (touches.size() != 1 || touchOnMovingTable_ || isDragging()) return;
    tapRowAtPoint(touches.front()->locationInView(this));
}

void TableView::touchesCancelled(const Touches&, const Event*) { setHighlightedRow(std::nullopt); }

// Editing.

TableViewCell::EditingStyle TableView::editingStyleFor(const IndexPath& indexPath) {
    using Style = TableViewCell::EditingStyle;
    // The data source can rule out editing for a row. Otherwise the delegate chooses the style,
    // with Delete when it says nothing or is not there.
    if (dataSource_ && !dataSource_->canEditRowAtIndexPath(*this, indexPath).value_or(true)) return Style::None;
    if (!tableDelegate_) return Style::Delete;
    return tableDelegate_->editingStyleForRowAtIndexPath(*this, indexPath).value_or(Style::Delete);
}

// Rows do not move unless the data source says so, whereas editing is allowed unless it says no.
bool TableView::canMove(const IndexPath& indexPath) {
    return dataSource_ && dataSource_->canMoveRowAtIndexPath(*this, indexPath).value_or(false);
}

void TableView::setEditing(bool editing, bool) {
    if (editing_ == editing) return;
    editing_ = editing;
    for (const auto& [indexPath, cell] : std::map(visible_)) configure(*cell, indexPath);
    // Cells are measured in their configured state, which includes editing, so heights from the
    // other mode no longer hold.
    measured_.clear();
    layoutValid_ = false;
    setNeedsLayout();
}

// Only passes the action on. The table removes or adds no row itself; that takes an update call or
// a reload from the data source's side.
void TableView::commitEditingFromUser(const IndexPath& indexPath) {
    if (!dataSource_ || !editing_) return;
    ensureLayout();
    if (!layout_.contains(indexPath)) return;
    const TableViewCell::EditingStyle style = editingStyleFor(indexPath);
    if (style == TableViewCell::EditingStyle::None) return;
    dataSource_->commitEditingStyle(*this, style, indexPath);
}

// A target inside the table: a row of the section, or one past its end in another section.
IndexPath TableView::clampedMoveTarget(const IndexPath& from, const IndexPath& proposed) const {
    const auto sections = static_cast<int>(counts_->size());
    const int section = std::clamp(proposed.section, 0, std::max(0, sections - 1));
    const int count = (*counts_)[static_cast<std::size_t>(section)];
    // With counts 3 and 2 and a row from section 0, a proposed row 9 becomes 2 in section 0, its
    // last place, and also 2 in section 1, just past that section's rows 0 and 1. Within its own
    // section the moved row is already counted, hence the one less.
    const int last = section == from.section ? count - 1 : count;
    return {section, std::clamp(proposed.row, 0, std::max(0, last))};
}

void TableView::moveRowFromUser(const IndexPath& from, const IndexPath& proposed) {
    if (!editing_ || !dataSource_) return;
    ensureLayout();
    if (!layout_.contains(from) || !canMove(from)) return;
    IndexPath target = clampedMoveTarget(from, proposed);
    if (tableDelegate_) {
        // The delegate's answer is clamped like the first proposal, since it may name a place
        // outside the table.
        target = clampedMoveTarget(from, tableDelegate_->targetIndexPathForMoveFromRowAtIndexPath(*this, from, target).value_or(target));
    }
    if (target == from) return;
    TableUpdate move;
    move.moveRow(from, target);
    // The counts after the move are worked out here, not asked for, because the data source hears
    // of the move only after the table has applied it. Counts 3 and 2 become 2 and 3; within one
    // section the two steps cancel out.
    std::vector<int> after = *counts_;
    --after[static_cast<std::size_t>(from.section)];
    ++after[static_cast<std::size_t>(target.section)];
    applyUpdate(move, after);
    dataSource_->moveRowAtIndexPath(*this, from, target);
}

// Update blocks.

TableUpdate& TableView::pendingUpdate() {
    if (!pending_) pending_.emplace();
    return *pending_;
}

void TableView::beginUpdates() {
    // The old counts must be known before the data source changes. Loaded later they would already
    // include the changes, and the check in applyUpdate() would count them twice.
    loadCountsIfNeeded();
    ++updateDepth_;
}

// Blocks nest: only the outermost end applies the collected changes and asks for the new counts,
// so by then the data source must already reflect them all. An end without a begin is ignored.
void TableView::endUpdates() {
    if (updateDepth_ == 0) return;
    if (--updateDepth_ > 0) return;
    std::optional<TableUpdate> update = std::move(pending_);
    // Emptied before applying, as moving from an optional leaves it engaged. A block that a
    // delegate starts during applyUpdate() then collects its own changes.
    pending_.reset();
    if (!update || update->isEmpty()) return;
    applyUpdate(*update, askCounts());
}

void TableView::performBatchUpdates(const std::function<void()>& updates) {
    beginUpdates();
    try {
        if (updates) updates();
    } catch (...) {
        // An exception ends every open block, outer ones included, and drops what they collected.
        // Otherwise the depth would stay above zero and later updates would never be applied.
        updateDepth_ = 0;
        pending_.reset();
        throw;
    }
    endUpdates();
}

// Checked before anything changes, so that a block that does not add up leaves the table as it was.
void TableView::applyUpdate(const TableUpdate& update, const std::vector<int>& after) {
    const TableUpdate::Outcome outcome = update.resolve(*counts_, after);
    counts_ = outcome.counts;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> kept;
    const auto shown = std::move(visible_);
    visible_.clear();
    for (const auto& [indexPath, cell] : shown) {
        if (auto moved = outcome.kept.find(indexPath); moved != outcome.kept.end()) {
            // Collected apart from the old map, since a new index path can equal the old one of a
            // row not yet handled.
            kept[moved->second] = cell;
        } else {
            recycle(indexPath, cell);
        }
    }
    visible_.insert(kept.begin(), kept.end());
    std::set<IndexPath> selection;
    for (const IndexPath& indexPath : selected_) {
        // Selection follows the rows: with rows 3 and 1 of a section selected and row 1 deleted,
        // the first stays selected as row 2 and the other drops out. Reloaded rows are not in the
        // kept map and lose their selection.
        if (auto moved = outcome.kept.find(indexPath); moved != outcome.kept.end()) selection.insert(moved->second);
    }
    selected_ = std::move(selection);
    for (const auto& [key, view] : supplementary_) {
        if (view) view->removeFromSuperview();
    }
    supplementary_.clear();
    // Heights are stored by index path, and those may now name other rows.
    measured_.clear();
    layoutValid_ = false;
    // Shown cells are configured again because the answers about editing, moving and indentation
    // depend on the row's position. Counts and selection are already the new ones at this point.
    for (const auto& [indexPath, cell] : std::map(visible_)) configure(*cell, indexPath);
    tile();
}

// Outside a block this is a block of its own, applied before it returns, so the data source must
// already hold the new rows. Inside one it only adds to the pending changes. The other change
// methods below work the same way.
void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& rows, RowAnimation) {
    beginUpdates();
    pendingUpdate().insertRows(rows);
    endUpdates();
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& rows, RowAnimation) {
    beginUpdates();
    pendingUpdate().deleteRows(rows);
    endUpdates();
}

// A reload keeps the number of rows. The cell is recycled and the data source asked for the row
// again if it is in view.
void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& rows, RowAnimation) {
    beginUpdates();
    pendingUpdate().reloadRows(rows);
    endUpdates();
}

// The source is numbered as before the block and the target as after it, so within a larger block
// the two may count different rows.
void TableView::moveRowAtIndexPath(const IndexPath& from, const IndexPath& to) {
    beginUpdates();
    pendingUpdate().moveRow(from, to);
    endUpdates();
}

void TableView::insertSections(const std::vector<int>& sections, RowAnimation) {
    beginUpdates();
    pendingUpdate().insertSections(sections);
    endUpdates();
}

void TableView::deleteSections(const std::vector<int>& sections, RowAnimation) {
    beginUpdates();
    pendingUpdate().deleteSections(sections);
    endUpdates();
}

void TableView::reloadSections(const std::vector<int>& sections, RowAnimation) {
    beginUpdates();
    pendingUpdate().reloadSections(sections);
    endUpdates();
}

}  // namespace pf::ui
