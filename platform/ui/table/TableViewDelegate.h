#pragma once

#include <memory>
#include <optional>

#include "platform/ui/scroll/ScrollViewDelegate.h"
#include "platform/ui/table/IndexPath.h"
#include "platform/ui/table/TableViewCell.h"

namespace pf::ui {

class TableView;

// What a table asks and tells its owner beyond scrolling, all optional: std::nullopt (or a null
// view) leaves the table's default.
class TableViewDelegate : public ScrollViewDelegate {
public:
    // The table's row height unless answered; TableView::kAutomaticDimension sizes the row to its cell.
    virtual std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
        return std::nullopt;
    }
    virtual std::optional<double> heightForHeaderInSection(TableView& tableView, int section) {
        (void)tableView;
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<double> heightForFooterInSection(TableView& tableView, int section) {
        (void)tableView;
        (void)section;
        return std::nullopt;
    }
    // Shown instead of the section's title.
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) {
        (void)tableView;
        (void)section;
        return nullptr;
    }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView& tableView, int section) {
        (void)tableView;
        (void)section;
        return nullptr;
    }

    // Once each time a row comes into view, and when it leaves.
    virtual void willDisplayCell(TableView& tableView, TableViewCell& cell, const IndexPath& indexPath) {
        (void)tableView;
        (void)cell;
        (void)indexPath;
    }
    virtual void didEndDisplayingCell(TableView& tableView, TableViewCell& cell, const IndexPath& indexPath) {
        (void)tableView;
        (void)cell;
        (void)indexPath;
    }

    // The row the user's choice selects: the same, another, or none (an empty inner answer).
    virtual std::optional<std::optional<IndexPath>> willSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
        return std::nullopt;
    }
    virtual void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
    }
    virtual void didDeselectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
    }
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
    }

    // Delete for editable rows unless answered.
    virtual std::optional<TableViewCell::EditingStyle> editingStyleForRowAtIndexPath(TableView& tableView,
                                                                                    const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
        return std::nullopt;
    }
    virtual std::optional<bool> shouldIndentWhileEditingRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
        return std::nullopt;
    }
    virtual std::optional<int> indentationLevelForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
        return std::nullopt;
    }
    // Where a row the user drags over `proposed` would land; the proposal unless answered.
    virtual std::optional<IndexPath> targetIndexPathForMoveFromRowAtIndexPath(TableView& tableView, const IndexPath& from,
                                                                             const IndexPath& proposed) {
        (void)tableView;
        (void)from;
        (void)proposed;
        return std::nullopt;
    }
};

}  // namespace pf::ui
