/*
 * Keeps a list of tabs and a selected index, and mirrors both into a tab bar that exists only once
 * the view is loaded. Selections made in code and taps on the bar meet in setSelectedIndex(); that
 * and replacing the list both go through switchTab(), which swaps the screens' views and sends
 * their appearance calls. selected_ is updated before the switch, so callers note the former
 * controller first. Layout then puts the selected screen above the bar, or over the full height
 * when the bar is hidden.
 */
#include "platform/ui/controller/TabBarController.h"

#include <algorithm>

#include "platform/ui/appearance/Appearance.h"
#include "platform/ui/bars/TabBar.h"
#include "platform/ui/controller/ControllerRootView.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/view/Screen.h"

namespace pf::ui {

TabBarController::TabBarController() = default;

TabBarController::~TabBarController() {
    // The handler captures a raw `this`, and the bar is shared and may outlive the controller, so
    // the handler is cleared here.
    if (bar_) bar_->setSelectionHandler({});
}

void TabBarController::loadView() {
    auto root = std::make_shared<ControllerRootView>(Screen::mainScreen().bounds(), *this);
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setBackgroundColor(Color::whiteColor());
    bar_ = std::make_shared<TabBar>();
    bar_->setSelectionHandler([this](std::size_t index) { selectTabByUser(index); });
    root->addSubview(bar_);
    setView(root);
    // Tabs set before loading could not reach the bar, so its items and selection are filled in
    // now.
    tabBarItemsChanged();
    if (ViewController* selected = selectedViewController()) {
        // Index 0 puts the screen beneath the bar added above.
        root->insertSubview(selected->viewPtr(), 0);
    }
}

TabBar& TabBarController::tabBar() {
    // bar_ is made in loadView(), so the view has to be loaded before the bar can be handed out.
    loadViewIfNeeded();
    return *bar_;
}

void TabBarController::tabBarItemsChanged() {
    if (!bar_) return;
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (const std::shared_ptr<ViewController>& tab : tabs_) items.push_back(tab->tabBarItemPtr());
    bar_->setItems(std::move(items));
    bar_->setSelectedIndex(selected_ == npos ? std::nullopt : std::optional<std::size_t>(selected_));
}

ViewController* TabBarController::selectedViewController() const {
    // npos is the largest size_t, so this one range test also covers having no selection.
    return selected_ < tabs_.size() ? tabs_[selected_].get() : nullptr;
}

// The selected controller stays selected if it is in the new list, even at another index: with B
// selected, {A, B, C} to {B, D} moves the index from 1 to 0 without a switch. If it is gone, the
// index is kept but limited to the list: with C selected at 2, going to {A, D} selects D at 1. A
// first list selects 0, an empty one npos.
void TabBarController::setViewControllers(Controllers controllers, bool) {
    std::erase(controllers, nullptr);
    ViewController* before = selectedViewController();
    for (const std::shared_ptr<ViewController>& old : tabs_) {
        if (std::find(controllers.begin(), controllers.end(), old) != controllers.end()) continue;
        if (old.get() == before) continue;  // leaves with the switch below
        old->willMoveToParentViewController(nullptr);
        old->removeFromParentViewController();
    }
    // A strong reference, since tabs_ is about to be replaced while the former controller is still
    // needed for the switch and for detaching it.
    const std::shared_ptr<ViewController> keepBefore = before ? before->shared_from_this() : nullptr;
    for (const std::shared_ptr<ViewController>& tab : controllers) {
        if (tab->parentViewController() == this) continue;
        addChildViewController(tab);
        tab->didMoveToParentViewController(this);
    }
    tabs_ = std::move(controllers);
    const auto same = std::find(tabs_.begin(), tabs_.end(), keepBefore);
    if (same != tabs_.end()) {
        selected_ = static_cast<std::size_t>(same - tabs_.begin());
    } else {
        selected_ = tabs_.empty() ? npos : std::min(selected_ == npos ? 0 : selected_, tabs_.size() - 1);
    }
    switchTab(before, selectedViewController());
    // The former tab is detached only now, after switchTab() has removed its view and ended its
    // appearance calls.
    if (keepBefore && same == tabs_.end()) {
        keepBefore->willMoveToParentViewController(nullptr);
        keepBefore->removeFromParentViewController();
    }
    tabBarItemsChanged();
}

void TabBarController::setSelectedIndex(std::size_t index) {
    // An index out of range, npos included, leaves the selection as it is.
    if (index >= tabs_.size()) return;
    ViewController* before = selectedViewController();
    selected_ = index;
    switchTab(before, selectedViewController());
    if (bar_) bar_->setSelectedIndex(selected_);
}

void TabBarController::setSelectedViewController(const ViewController* controller) {
    const auto at = std::find_if(tabs_.begin(), tabs_.end(), [&](const auto& c) { return c.get() == controller; });
    if (at != tabs_.end()) setSelectedIndex(static_cast<std::size_t>(at - tabs_.begin()));
}

void TabBarController::selectTabByUser(std::size_t index) {
    if (index >= tabs_.size()) return;
    ViewController& chosen = *tabs_[index];
    if (const auto asked = delegate()) {
        if (asked->shouldSelectViewController(*this, chosen) == false) return;
    }
    // A tap on the selected tab switches nothing; it only pops a navigation controller to its
    // root. The delegate still hears of the choice.
    if (index == selected_) {
        if (auto* navigation = dynamic_cast<NavigationController*>(&chosen)) navigation->popToRootViewController(true);
    } else {
        setSelectedIndex(index);
    }
    if (const auto told = delegate()) told->didSelectViewController(*this, chosen);
}

void TabBarController::switchTab(ViewController* from, ViewController* to) {
    if (from == to) return;
    // Read once, so the begin calls before the swap and the end calls after it stay paired.
    const bool visible = appearanceState() == AppearanceState::Appearing || appearanceState() == AppearanceState::Appeared;
    if (visible && from) from->beginAppearanceTransition(false, false);
    if (visible && to) to->beginAppearanceTransition(true, false);
    // Without a loaded view there is nothing to swap; loadView() inserts the selected screen
    // later.
    if (View* root = viewIfLoaded()) {
        if (from && from->viewIfLoaded() && from->viewIfLoaded()->superview() == root) from->view().removeFromSuperview();
        if (to) {
            root->insertSubview(to->viewPtr(), 0);
            if (root->window()) Appearance::shared().applyToTree(to->view());
            // The new screen needs its frame, and its navigation controller may hide or show the
            // bar differently from the last one.
            root->setNeedsLayout();
        }
    }
    if (visible && from) from->endAppearanceTransition();
    if (visible && to) to->endAppearanceTransition();
}

bool TabBarController::tabBarHiddenByTop() const {
    const auto* navigation = dynamic_cast<const NavigationController*>(selectedViewController());
    // The root screen of a navigation controller never hides the bar; only a screen pushed on top
    // of it can.
    if (!navigation || navigation->viewControllers().size() < 2) return false;
    return navigation->topViewController()->hidesBottomBarWhenPushed();
}

void TabBarController::layoutContainedViews() {
    View& root = view();
    const Rect b = root.bounds();
    const EdgeInsets safe = root.safeAreaInsets();
    const bool hidden = tabBarHiddenByTop();
    // The bar sits above the bottom safe area. If kHeight were 50, a height of 800 with an inset
    // of 30 would put the bar at 720, give the screen 0 to 720 and pass the 30 below on as the
    // background extension. With the bar hidden the screen gets all 800.
    const double barTop = b.height - safe.bottom - TabBar::kHeight;
    bar_->setHidden(hidden);
    bar_->setFrame({0, barTop, b.width, TabBar::kHeight});
    bar_->setBackgroundExtension(safe.bottom);
    if (ViewController* selected = selectedViewController()) {
        selected->view().setFrame({0, 0, b.width, hidden ? b.height : barTop});
        selected->view().setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    }
    root.bringSubviewToFront(bar_.get());
}

// The selected screen decides, and a container used as a tab can pass the question on in turn;
// without a selection the base class answers.
ViewController::StatusBarStyle TabBarController::preferredStatusBarStyle() const {
    const ViewController* selected = selectedViewController();
    return selected ? selected->preferredStatusBarStyle() : ViewController::preferredStatusBarStyle();
}

unsigned TabBarController::supportedInterfaceOrientations() const {
    const ViewController* selected = selectedViewController();
    return selected ? selected->supportedInterfaceOrientations() : ViewController::supportedInterfaceOrientations();
}

}  // namespace pf::ui
