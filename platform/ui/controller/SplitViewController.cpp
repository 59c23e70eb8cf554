/*
 * Manages up to two columns and works out which of them show from the size class, the preferred
 * mode and the number of columns. shows() holds that rule; placing the views, laying them out and
 * reporting children for appearance all go by it. Changes to the columns, mode, width or traits
 * end in placeColumns(), which brings the view tree into line and asks for a new layout.
 */
#include "platform/ui/controller/SplitViewController.h"

#include <algorithm>

#include "platform/ui/controller/ControllerRootView.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/view/Screen.h"

namespace pf::ui {
namespace {

constexpr double kSeparator = 1;

bool onScreen(const ViewController* controller) {
    const auto state = controller->appearanceState();
    return state == ViewController::AppearanceState::Appearing || state == ViewController::AppearanceState::Appeared;
}

}  // namespace

SplitViewController::SplitViewController() = default;

void SplitViewController::loadView() {
    auto root = std::make_shared<ControllerRootView>(Screen::mainScreen().bounds(), *this);
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // This grey shows through the kSeparator gap between the columns and so draws the dividing
    // line.
    root->setBackgroundColor(Color::colorWithWhite(0.8));
    setView(root);
    // Must follow setView(), since placeColumns() returns early without a loaded root; columns set
    // earlier get their views added here.
    placeColumns();
}

// Drops nulls and everything past the second column. Going from {A, B} to {A, C}, A is left alone,
// B is taken out and detached, and C is attached and then placed by placeColumns().
void SplitViewController::setViewControllers(Controllers controllers) {
    std::erase(controllers, nullptr);
    if (controllers.size() > 2) controllers.resize(2);
    const bool visible = onScreen(this);
    for (const std::shared_ptr<ViewController>& old : columns_) {
        if (std::find(controllers.begin(), controllers.end(), old) != controllers.end()) continue;
        // shows() still judges by the old columns_ here, which is why the list is replaced only
        // after this loop.
        if (visible && shows(*old)) old->beginAppearanceTransition(false, false);
        old->willMoveToParentViewController(nullptr);
        if (old->viewIfLoaded()) old->view().removeFromSuperview();
        if (visible && shows(*old)) old->endAppearanceTransition();
        old->removeFromParentViewController();
    }
    for (const std::shared_ptr<ViewController>& column : controllers) {
        if (column->parentViewController() == this) continue;
        addChildViewController(column);
        column->didMoveToParentViewController(this);
    }
    columns_ = std::move(controllers);
    placeColumns();
}

bool SplitViewController::isCollapsed() const {
    return traitCollection().horizontalSizeClass == TraitCollection::SizeClass::Compact;
}

void SplitViewController::setPreferredDisplayMode(DisplayMode mode) {
    preferredMode_ = mode;
    placeColumns();
}

// Collapsed answers PrimaryHidden although the primary is then the column on screen, so shows()
// has to test isCollapsed() before it looks at the mode.
SplitViewController::DisplayMode SplitViewController::displayMode() const {
    if (isCollapsed()) return DisplayMode::PrimaryHidden;
    return preferredMode_ == DisplayMode::Automatic ? DisplayMode::AllVisible : preferredMode_;
}

void SplitViewController::setPreferredPrimaryColumnWidth(double width) {
    // Zero or negative widths are ignored and the former width stays.
    if (width > 0) primaryWidth_ = width;
    placeColumns();
}

bool SplitViewController::shows(const ViewController& column) const {
    if (columns_.empty()) return false;
    const bool primary = columns_.front().get() == &column;
    if (isCollapsed()) return primary;
    // A lone primary shows even in PrimaryHidden mode, as the screen would otherwise be empty.
    if (primary) return displayMode() != DisplayMode::PrimaryHidden || columns_.size() == 1;
    return true;
}

// When collapsed, the detail goes onto the primary and columns_ does not change. Otherwise, or
// with no columns yet, it joins the list: {} becomes {C}, {A} becomes {A, C} and {A, B} becomes
// {A, C}.
void SplitViewController::showDetail(std::shared_ptr<ViewController> controller) {
    if (!controller) return;
    if (isCollapsed() && !columns_.empty()) {
        if (auto* navigation = dynamic_cast<NavigationController*>(columns_.front().get())) {
            navigation->pushViewController(std::move(controller), true);
        } else {
            columns_.front()->presentViewController(std::move(controller), true);
        }
        return;
    }
    Controllers next = columns_;
    if (next.size() < 2) {
        next.push_back(std::move(controller));
    } else {
        next[1] = std::move(controller);
    }
    setViewControllers(std::move(next));
}

void SplitViewController::placeColumns() {
    View* root = viewIfLoaded();
    if (!root) return;
    const bool visible = onScreen(this);
    for (const std::shared_ptr<ViewController>& column : columns_) {
        const bool wanted = shows(*column);
        const bool there = column->viewIfLoaded() && column->viewIfLoaded()->superview() == root;
        // Only columns whose place differs from what is wanted are touched, so repeated calls send
        // no extra appearance calls.
        if (wanted == there) continue;
        if (visible) column->beginAppearanceTransition(wanted, false);
        if (wanted) {
            root->addSubview(column->viewPtr());
        } else {
            column->view().removeFromSuperview();
        }
        if (visible) column->endAppearanceTransition();
    }
    // Asked for even when no view moved, since a new width or a change between side by side and
    // overlay alters only the frames.
    root->setNeedsLayout();
}

void SplitViewController::layoutContainedViews() {
    const Rect b = view().bounds();
    if (columns_.empty()) return;
    ViewController& primary = *columns_.front();
    if (isCollapsed() || columns_.size() == 1) {
        if (shows(primary)) primary.view().setFrame(b);
        return;
    }
    // The primary takes at most half the width. With 320 preferred, bounds 1024 wide give columns
    // of 320 and 703 with the second starting at 321; bounds 600 wide give 300 and 299.
    const double width = std::min(primaryWidth_, b.width / 2);
    if (shows(primary)) primary.view().setFrame({0, 0, width, b.height});
    // With the primary hidden or overlaid, the secondary starts at 0 and fills the full width; an
    // overlaid primary is then raised above it.
    const double left = shows(primary) && displayMode() == DisplayMode::AllVisible ? width + kSeparator : 0;
    columns_[1]->view().setFrame({left, 0, b.width - left, b.height});
    if (displayMode() == DisplayMode::PrimaryOverlay) view().bringSubviewToFront(&primary.view());
}

TraitCollection SplitViewController::traitsForChild(const ViewController& child) const {
    TraitCollection traits = ViewController::traitsForChild(child);
    // Beside each other, the primary column is narrow.
    if (!isCollapsed() && !columns_.empty() && columns_.front().get() == &child) {
        traits.horizontalSizeClass = TraitCollection::SizeClass::Compact;
    }
    return traits;
}

// Goes by the same rule as placeColumns(), so a column that is not shown is left out.
std::vector<ViewController*> SplitViewController::childrenForAppearance() const {
    std::vector<ViewController*> shown;
    for (const std::shared_ptr<ViewController>& column : columns_) {
        if (shows(*column)) shown.push_back(column.get());
    }
    return shown;
}

// A change of size class can collapse or expand the columns, which adds or removes the secondary's
// view.
void SplitViewController::traitCollectionDidChange(const TraitCollection&) { placeColumns(); }

}  // namespace pf::ui
