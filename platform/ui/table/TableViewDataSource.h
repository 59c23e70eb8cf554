#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/table/IndexPath.h"
#include "platform/ui/table/TableViewCell.h"

namespace pf::ui {

class TableView;

// Where a table's rows come from. The row count and the cells are required; an optional question
// answering std::nullopt leaves the table's own default (one section, no titles, rows editable,
// rows not movable).
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual std::optional<int> numberOfSectionsInTableView(TableView& tableView) {
        (void)tableView;
        return std::nullopt;
    }
    virtual int numberOfRowsInSection(TableView& tableView, int section) = 0;
    // Usually a dequeued cell; a null answer is a programming error the table raises.
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;

    virtual std::optional<std::string> titleForHeaderInSection(TableView& tableView, int section) {
        (void)tableView;
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<std::string> titleForFooterInSection(TableView& tableView, int section) {
        (void)tableView;
        (void)section;
        return std::nullopt;
    }

    virtual std::optional<bool> canEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
        return std::nullopt;
    }
    // Rows show the reorder grip while editing only when this answers true.
    virtual std::optional<bool> canMoveRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
        return std::nullopt;
    }
    // The user asked for the row's editing style (its delete or insert control).
    virtual void commitEditingStyle(TableView& tableView, TableViewCell::EditingStyle style, const IndexPath& indexPath) {
        (void)tableView;
        (void)style;
        (void)indexPath;
    }
    // The user moved a row; the table has already moved it.
    virtual void moveRowAtIndexPath(TableView& tableView, const IndexPath& from, const IndexPath& to) {
        (void)tableView;
        (void)from;
        (void)to;
    }
};

}  // namespace pf::ui
