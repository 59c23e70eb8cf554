/*
 * Finds things on a window by title, index path or point, then acts on them. Searches walk either
 * the view tree or the chain of controllers, and a failed one ends in an exception listing what
 * was found instead. Bar buttons, tabs and rows are tapped through the touch driver, whereas alert
 * actions and the back button are called directly. A firm press leaves its preview and context in
 * two members, which a later commit uses up. Some actions finish by running the loop and layout
 * until settled, so the next lookup sees their result.
 */
#include "platform/ui/testing/Driver.h"

#include <algorithm>

#include "platform/foundation/Exception.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/bars/BarButtonItemView.h"
#include "platform/ui/bars/NavigationBar.h"
#include "platform/ui/bars/TabBar.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/PageViewController.h"
#include "platform/ui/controller/PreviewingContext.h"
#include "platform/ui/controller/SplitViewController.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/view/Window.h"

namespace pf::ui::testing {
namespace {

// Never returns, so callers can use the pointer they have just checked without a further branch.
[[noreturn]] void missing(const std::string& what, const std::vector<std::string>& there) {
    std::string list;
    for (const std::string& title : there) list += (list.empty() ? "" : ", ") + ("\"" + title + "\"");
    throw Exception("DriverMissingElement", what + "; on screen: " + (list.empty() ? "nothing" : list));
}

// A view counts as shown only if neither it nor an ancestor is hidden or nearly transparent, and
// the chain is in a window. Each alpha is tested alone: 0.1 inside 0.05 still passes, though the
// product is 0.005.
bool shows(const View& view) {
    for (const View* v = &view; v; v = v->superview()) {
        if (v->isHidden() || v->alpha() < 0.01) return false;
    }
    return view.window() != nullptr;
}

// Visits a view before its subviews and siblings in list order. Only hidden branches are cut here;
// transparency is not tested, so visitors call shows() themselves.
template <class T, class Visit>
void eachShown(View& root, const Visit& visit) {
    if (root.isHidden()) return;
    if (auto* found = dynamic_cast<T*>(&root)) visit(*found);
    // Iterates over a copy because a visit may change the tree: tapTab taps from inside its
    // visitor, and whatever that tap triggers can add or remove subviews. The copied pointers also
    // keep the siblings alive until the loop ends.
    for (const std::shared_ptr<View>& subview : std::vector(root.subviews())) eachShown<T>(*subview, visit);
}

}  // namespace

std::vector<ViewController*> Driver::controllersOnScreen() const {
    std::vector<ViewController*> found;
    // Passes itself as an argument because a lambda cannot name itself. A controller that is not
    // loaded or not shown cuts off its children too.
    const auto walk = [&found](auto& self, ViewController& controller) -> void {
        if (!controller.isViewLoaded() || !shows(controller.view())) return;
        found.push_back(&controller);
        for (const std::shared_ptr<ViewController>& child : controller.childViewControllers()) self(self, *child);
    };
    // Presenters come before what they present, and parents before their children, so reading the
    // result backwards gives the topmost screen first.
    for (ViewController* c = window_.rootViewController(); c; c = c->presentedPtr().get()) walk(walk, *c);
    return found;
}

std::shared_ptr<ViewController> Driver::firmPress(const Point& at) {
    // An earlier preview is dropped before asking, so a press that finds none cannot leave an old
    // one for commitPreview to commit.
    previewed_ = nullptr;
    previewContext_ = nullptr;
    if (std::shared_ptr<ViewController> preview = askForPreview(at)) return preview;
    // Nothing to preview: the press is an ordinary one.
    touches_.tap(at);
    return nullptr;
}

std::shared_ptr<ViewController> Driver::askForPreview(const Point& at) {
    std::vector<ViewController*> screens = controllersOnScreen();
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        for (const std::shared_ptr<PreviewingContext>& context : (*it)->previewingContexts()) {
            View& source = context->sourceView();
            if (!shows(source)) continue;
            // The point arrives in window coordinates, and both the bounds test and the delegate
            // need it in the source view's own.
            const Point local = source.convertPointFromView(at, nullptr);
            if (!source.bounds().contains(local)) continue;
            const auto delegate = context->delegate();
            if (!delegate) continue;
            std::shared_ptr<ViewController> preview = delegate->viewControllerForLocation(*context, local);
            // A null answer from the delegate ends the search; sources further down are not asked,
            // and firmPress falls back to a tap. A registration without a delegate, by contrast,
            // is merely skipped.
            if (!preview) return nullptr;
            previewed_ = preview;
            previewContext_ = context;
            return preview;
        }
    }
    return nullptr;
}

void Driver::commitPreview() {
    if (!previewed_ || !previewContext_) missing("no preview is shown to commit", {});
    const auto delegate = previewContext_->delegate();
    // Both members are emptied before the delegate runs, so code it calls already sees no preview,
    // and a second commit raises instead of repeating the first.
    std::shared_ptr<ViewController> committed = std::move(previewed_);
    std::shared_ptr<PreviewingContext> context = std::move(previewContext_);
    if (delegate) delegate->commitViewController(*context, std::move(committed));
    runUntilIdle();
}

void Driver::tapBarButton(const std::string& title) {
    std::vector<std::string> there;
    const BarButtonItemView* target = nullptr;
    eachShown<BarButtonItemView>(window_, [&](BarButtonItemView& view) {
        if (!shows(view)) return;
        const std::string shown = view.item()->displayTitle();
        there.push_back(shown);
        // The first match in tree order wins, but the walk goes on so that the error can list
        // every title shown.
        if (!target && shown == title) target = &view;
    });
    if (!target) missing("no bar button \"" + title + "\"", there);
    touches_.tap(*target);
}

void Driver::tapTab(const std::string& title) {
    std::vector<std::string> there;
    bool tapped = false;
    eachShown<TabBar>(window_, [&](TabBar& bar) {
        if (tapped || !shows(bar)) return;
        for (std::size_t i = 0; i < bar.items().size(); ++i) {
            there.push_back(bar.items()[i]->title());
            if (bar.items()[i]->title() != title) continue;
            touches_.tap(bar.convertRectToView(*bar.frameForItemAt(i), nullptr).center());
            tapped = true;
            return;
        }
    });
    if (!tapped) missing("no tab \"" + title + "\"", there);
}

void Driver::selectRow(const IndexPath& indexPath) {
    TableView* table = nullptr;
    if (ViewController* visible = visibleController(); visible && visible->isViewLoaded()) {
        // Within the visible controller the first shown table is kept, while the fallback over the
        // whole window keeps the last.
        eachShown<TableView>(visible->view(), [&](TableView& found) {
            if (!table && shows(found)) table = &found;
        });
    }
    if (!table) {
        eachShown<TableView>(window_, [&](TableView& found) {
            if (shows(found)) table = &found;  // the last one found lies on top
        });
    }
    const std::string row = "row " + std::to_string(indexPath.row) + " of section " + std::to_string(indexPath.section);
    if (!table) missing("no table to select " + row + " in", {});
    // The section is tested first, so the row count is never requested for a section past the end.
    if (indexPath.section >= table->numberOfSections() || indexPath.row >= table->numberOfRowsInSection(indexPath.section)) {
        missing("the table has no " + row, {std::to_string(table->numberOfSections()) + " sections"});
    }
    // Scrolling without animation and laying out at once put the row in its final place before its
    // rectangle is converted to window coordinates for the tap.
    table->scrollToRowAtIndexPath(indexPath, TableView::ScrollPosition::None, false);
    table->layoutIfNeeded();
    const Rect rect = table->convertRectToView(table->rectForRowAtIndexPath(indexPath), nullptr);
    touches_.tap(rect.center());
    runUntilIdle();
}

void Driver::pressAlertAction(const std::string& title) {
    ViewController* top = window_.rootViewController();
    while (top && top->presentedPtr()) top = top->presentedPtr().get();
    // Only the last controller in the presentation chain is considered, so an alert that has
    // itself presented something is not found.
    auto* alert = dynamic_cast<AlertController*>(top);
    if (!alert) missing("no alert is shown (action \"" + title + "\")", {});
    const std::shared_ptr<AlertAction> action = alert->actionWithTitle(title);
    if (!action) missing("the alert \"" + alert->alertTitle() + "\" has no action \"" + title + "\"", alert->actionTitles());
    alert->pressAction(*action);
    runUntilIdle();
}

void Driver::goBack() {
    std::vector<std::string> there;
    NavigationBar* target = nullptr;
    eachShown<NavigationBar>(window_, [&](NavigationBar& bar) {
        if (!shows(bar) || !bar.showsBackButton()) return;
        there.push_back(bar.backButtonTitle());
        target = &bar;  // the last one found lies on top
    });
    if (!target) missing("no back button", there);
    target->tapBackButton();
    runUntilIdle();
}

void Driver::advance(double seconds) {
    RunLoop::main().advance(seconds);
    runUntilIdle();
}

// Layout may queue work on the loop, hence the second run after it.
void Driver::runUntilIdle() {
    RunLoop::main().runUntilIdle();
    window_.layoutIfNeeded();
    RunLoop::main().runUntilIdle();
}

ViewController* Driver::visibleController() const {
    ViewController* c = window_.rootViewController();
    while (c) {
        // At every level a presented controller takes precedence over the container's own child.
        // For tabs whose selected navigation controller presents a sheet, the walk goes tabs,
        // navigation controller, sheet.
        if (ViewController* presented = c->presentedPtr().get()) {
            c = presented;
            continue;
        }
        ViewController* next = nullptr;
        if (auto* navigation = dynamic_cast<NavigationController*>(c)) {
            next = navigation->topViewController();
        } else if (auto* tabs = dynamic_cast<TabBarController*>(c)) {
            next = tabs->selectedViewController();
        } else if (auto* split = dynamic_cast<SplitViewController*>(c)) {
            if (!split->viewControllers().empty()) {
                // With a list and a detail controller, a collapsed split answers the list and an
                // expanded one the detail.
                next = split->isCollapsed() ? split->viewControllers().front().get() : split->viewControllers().back().get();
            }
        } else if (auto* pages = dynamic_cast<PageViewController*>(c)) {
            next = pages->viewControllers().empty() ? nullptr : pages->viewControllers().front().get();
        }
        // A plain controller or an empty container has nothing further down, so it is the answer
        // itself.
        if (!next) return c;
        c = next;
    }
    return nullptr;
}

}  // namespace pf::ui::testing
