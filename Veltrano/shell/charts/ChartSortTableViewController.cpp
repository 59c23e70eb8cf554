/*
 * Shows a list of chart keys as rows that can be dragged into a new order, keeping the order in a
 * vector and the titles and icons in a map looked up by key. The table asks for counts and cells,
 * and a finished drag comes back as a move that edits the vector and marks it changed. Row height
 * is worked out again on appearing and on layout. Separately, the screen becomes delegate of its
 * own presentation, so that a close button is present in full screen and absent in a popover.
 * Subclasses must fill the vector and the map before rows can show anything.
 */
#include "Veltrano/shell/charts/ChartSortTableViewController.h"

#include <algorithm>
#include <cmath>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/charts/SettingsCell.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/presentation/PopoverPresentationController.h"
#include "platform/ui/presentation/PresentationController.h"

namespace app {

ChartSortTableViewController::ChartSortTableViewController(double minimumRowHeight)
    : TableViewController(pf::ui::TableView::Style::Plain), minimumRowHeight_(minimumRowHeight) {}

void ChartSortTableViewController::setUpTable() {
    tableView().setBackgroundColor(Colors::background());
    tableView().setSeparatorColor(Colors::tableSeparator());
    // Editing mode goes together with the answers given further down, which allow moving and rule
    // out the editing controls.
    setEditing(true);
}

// Runs at each appearance; a repeated call merely sets the same delegate again. The popover style
// is tested as well because a navigation controller prepared for a popover may not have a
// presenting screen yet.
void ChartSortTableViewController::becomePresentationDelegate() {
    auto* navigation = navigationController();
    // Pushed onto the chart screen's stack there is no presentation to adapt.
    if (!navigation || (!navigation->presentingViewController() && navigation->modalPresentationStyle() !=
                                                                         pf::ui::ViewController::ModalPresentationStyle::Popover))
        return;
    // Needs a shared_ptr that already owns this screen, so it can't be called from a constructor.
    // The cast turns the base pointer into one that also serves as delegate.
    const auto self = std::dynamic_pointer_cast<ChartSortTableViewController>(shared_from_this());
    navigation->presentationController().setDelegate(self);
    if (auto* popover = navigation->popoverPresentationController()) {
        popover->setDelegate(self);
        popover->setBackgroundColor(Colors::background());
    }
}

void ChartSortTableViewController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    // A screen loaded before it was wrapped and presented missed the presentation's questions.
    becomePresentationDelegate();
}

void ChartSortTableViewController::viewDidAppear(bool animated) {
    TableViewController::viewDidAppear(animated);
    // A table screen's view is its table, which passes on no layout: the height is known here.
    setRowHeight();
}

void ChartSortTableViewController::viewDidLayoutSubviews() {
    TableViewController::viewDidLayoutSubviews();
    setRowHeight();
}

void ChartSortTableViewController::setRowHeight() {
    // No rows: nothing to share the height between, the least height stands.
    const double rows = static_cast<double>(chartOrderArray_.size());
    // With a least height of 44, a table 479 high and 6 rows give 480 / 6 = 80; with 12 rows the
    // share is 40 and 44 is used, so the rows outgrow the table. The zero test comes first to
    // avoid dividing by zero.
    const double height =
        rows == 0 ? minimumRowHeight_
                  : std::max(static_cast<double>(std::round(static_cast<float>((tableView().bounds().height + 1) / rows))),
                             minimumRowHeight_);
    // Layout may run often; without this test each pass would reload the whole table, even with
    // the height unchanged.
    if (height == tableView().rowHeight()) return;
    tableView().setRowHeight(height);
    tableView().reloadData();
}

unsigned ChartSortTableViewController::supportedInterfaceOrientations() const {
    return pf::ui::InterfaceOrientationMaskAllButUpsideDown;
}

int ChartSortTableViewController::numberOfRowsInSection(pf::ui::TableView&, int) {
    return static_cast<int>(chartOrderArray_.size());
}

std::shared_ptr<pf::ui::TableViewCell> ChartSortTableViewController::cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                                          const pf::ui::IndexPath& indexPath) {
    // A reused cell still carries its former row's content, which is why title and icon are both
    // set below in either case.
    auto cell = std::dynamic_pointer_cast<SettingsCell>(table.dequeueReusableCellWithIdentifier(SettingsCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<SettingsCell>(pf::ui::TableViewCell::Style::Default, SettingsCell::kReuseIdentifier);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // Points into the map instead of copying the entry; null stands for both a row out of range
    // and a key without an entry. A negative row turns into a huge unsigned number and fails the
    // range test too.
    const Config* config = nullptr;
    if (row < chartOrderArray_.size()) {
        const auto found = chartConfigDict_.find(chartOrderArray_[row]);
        if (found != chartConfigDict_.end()) config = &found->second;
    }
    // A row the screen does not know keeps an empty title and no icon.
    cell->textLabel()->setText(config ? config->title : std::string());
    cell->icon()->setImage(config ? iconNamed(config->icon) : nullptr);
    return cell;
}

std::optional<bool> ChartSortTableViewController::canMoveRowAtIndexPath(pf::ui::TableView&, const pf::ui::IndexPath&) {
    return true;
}

// Keeps the vector in step with what the table shows. Rows outside the list change nothing and do
// not count as a change.
void ChartSortTableViewController::moveRowAtIndexPath(pf::ui::TableView&, const pf::ui::IndexPath& from,
                                                      const pf::ui::IndexPath& to) {
    const auto size = chartOrderArray_.size();
    if (from.row < 0 || to.row < 0 || static_cast<std::size_t>(from.row) >= size || static_cast<std::size_t>(to.row) >= size) return;
    // Has to be a copy: erasing shifts the elements, so a reference would no longer name the moved
    // key.
    const std::string moved = chartOrderArray_[static_cast<std::size_t>(from.row)];
    chartOrderArray_.erase(chartOrderArray_.begin() + from.row);
    // The target row counts positions after the removal, so it needs no correction. Moving row 0
    // to 2 in A B C D leaves B C D, then gives B C A D.
    chartOrderArray_.insert(chartOrderArray_.begin() + to.row, moved);
    // Nothing in this class clears the flag again, and moving a row back to its old place leaves
    // it set.
    wasChanged_ = true;
}

std::optional<pf::ui::TableViewCell::EditingStyle> ChartSortTableViewController::editingStyleForRowAtIndexPath(
    pf::ui::TableView&, const pf::ui::IndexPath&) {
    // No delete or insert control appears, which leaves moving as the one edit.
    return pf::ui::TableViewCell::EditingStyle::None;
}

std::optional<bool> ChartSortTableViewController::shouldIndentWhileEditingRowAtIndexPath(pf::ui::TableView&,
                                                                                        const pf::ui::IndexPath&) {
    // With no control at the left edge there is nothing to make room for.
    return false;
}

// Finds the screen whose bar takes the close button: the bottom of a navigation stack, or the
// presented controller itself. Null means an empty stack, and callers must test for it. The
// pointer doesn't own the screen.
pf::ui::ViewController* ChartSortTableViewController::firstScreenOf(pf::ui::ViewController& presented) {
    if (auto* navigation = dynamic_cast<pf::ui::NavigationController*>(&presented)) {
        return navigation->viewControllers().empty() ? nullptr : navigation->viewControllers().front().get();
    }
    return &presented;
}

// Answers full screen in each case and adds the close button on the way. The button is added only
// if the left side is empty, so being asked again doesn't replace one already there.
std::optional<pf::ui::AdaptivePresentationControllerDelegate::Style> ChartSortTableViewController::adaptivePresentationStyle(
    pf::ui::PresentationController& controller, const pf::ui::TraitCollection&) {
    pf::ui::ViewController* first = firstScreenOf(controller.presentedViewController());
    if (first && first->navigationItem().leftBarButtonItems().empty()) {
        // The button may sit on this very screen, so a strong pointer in its handler would form a
        // cycle and keep the screen alive. Once the screen is gone, a tap does nothing.
        std::weak_ptr<pf::ui::ViewController> weak = shared_from_this();
        first->navigationItem().setLeftBarButtonItem(
            pf::ui::BarButtonItem::withSystemItem(pf::ui::BarButtonItem::SystemItem::Stop, [weak](pf::ui::BarButtonItem&) {
                if (auto screen = std::dynamic_pointer_cast<ChartSortTableViewController>(weak.lock())) screen->dismiss();
            }));
    }
    return Style::FullScreen;
}

// Undoes what the full-screen answer added, since the same screen may be shown either way. It
// clears the left button whoever set it.
void ChartSortTableViewController::prepareForPopoverPresentation(pf::ui::PopoverPresentationController& controller) {
    if (pf::ui::ViewController* first = firstScreenOf(controller.presentedViewController())) {
        first->navigationItem().setLeftBarButtonItem(nullptr);
    }
}

void ChartSortTableViewController::dismiss() {
    dismissViewController(true);
}

}  // namespace app
