#pragma once

#include <memory>

#include "platform/ui/controller/ViewController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/table/TableViewDelegate.h"

namespace pf::ui {

// A screen whose view is a table, with the controller as the table's data source and delegate
// (no rows until a subclass says otherwise). Each time it is about to appear it clears the
// selection (unless told not to), so a row the user opened is no longer selected on the way back.
class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit TableViewController(TableView::Style style = TableView::Style::Plain);
    ~TableViewController() override;

    TableView& tableView();
    std::shared_ptr<TableView> tableViewPtr();
    TableView::Style style() const { return style_; }
    bool clearsSelectionOnViewWillAppear() const { return clearsSelection_; }
    void setClearsSelectionOnViewWillAppear(bool clears) { clearsSelection_ = clears; }
    // Puts the table in or out of editing.
    void setEditing(bool editing, bool animated = false);
    bool isEditing() const;

    void loadView() override;
    void viewWillAppear(bool animated) override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

private:
    TableView::Style style_;
    bool clearsSelection_ = true;
};

}  // namespace pf::ui
