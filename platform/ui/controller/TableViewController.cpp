/*
 * Makes a table the controller's view and plugs the controller in as its data source and delegate,
 * then unplugs itself on destruction. Access through tableView() goes by viewPtr(), so the first
 * use loads the view; the destructor and isEditing() look only at a view that is already loaded.
 * The default data source answers give an empty table until a subclass overrides them.
 */
#include "platform/ui/controller/TableViewController.h"

#include "platform/foundation/Exception.h"
#include "platform/ui/view/Screen.h"

namespace pf::ui {

TableViewController::TableViewController(TableView::Style style) : style_(style) {}

TableViewController::~TableViewController() {
    // The table may outlive this controller in someone's tree: it must not call back.
    if (auto* table = dynamic_cast<TableView*>(viewIfLoaded())) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

void TableViewController::loadView() {
    auto table = std::make_shared<TableView>(Screen::mainScreen().bounds(), style_);
    table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    setView(std::move(table));
}

TableView& TableViewController::tableView() { return *tableViewPtr(); }

std::shared_ptr<TableView> TableViewController::tableViewPtr() {
    // The cast is checked on every call because setView or an overriding loadView can install
    // another kind of view, which ends here in an exception.
    std::shared_ptr<TableView> table = std::dynamic_pointer_cast<TableView>(viewPtr());
    if (!table) throw Exception("NSInternalInconsistencyException", description() + " loaded a view that is no table");
    return table;
}

void TableViewController::setEditing(bool editing, bool animated) { tableView().setEditing(editing, animated); }

bool TableViewController::isEditing() const {
    // Asking does not load the view: before the first load the answer is false.
    const auto* table = dynamic_cast<const TableView*>(viewIfLoaded());
    return table && table->isEditing();
}

void TableViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (!clearsSelection_) return;
    // With nothing selected the optional is empty and no deselect is sent.
    if (const std::optional<IndexPath> selected = tableView().indexPathForSelectedRow()) {
        tableView().deselectRowAtIndexPath(*selected, animated);
    }
}

int TableViewController::numberOfRowsInSection(TableView&, int) { return 0; }

std::shared_ptr<TableViewCell> TableViewController::cellForRowAtIndexPath(TableView&, const IndexPath&) {
    return nullptr;
}

}  // namespace pf::ui
