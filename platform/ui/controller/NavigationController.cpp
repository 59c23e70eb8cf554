/*
 * Keeps a stack of child controllers and shows the last one's view between a navigation bar and a
 * toolbar. Push, pop and replacement edit the stack first and then go through changeTop, which
 * installs the incoming view, refreshes the bars and starts the transition. Its finish step takes
 * out the outgoing view, ends the appearance calls and completes the containment changes begun
 * earlier. The stack can also change before the view exists; loadView then installs whatever is on
 * top.
 */
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/NavigationControllerStyle.h"

#include <algorithm>

#include "platform/foundation/Exception.h"
#include "platform/ui/appearance/Appearance.h"
#include "platform/ui/bars/NavigationBar.h"
#include "platform/ui/bars/Toolbar.h"
#include "platform/ui/controller/ControllerRootView.h"
#include "platform/ui/presentation/TransitionAnimation.h"
#include "platform/ui/view/Screen.h"

namespace pf::ui {
namespace {

constexpr double kDuration = 0.35;

bool contains(const NavigationController::Controllers& list, const ViewController* controller) {
    return std::any_of(list.begin(), list.end(), [controller](const auto& c) { return c.get() == controller; });
}

}  // namespace

NavigationController::NavigationController() = default;

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
    if (!root) return;
    // There is no view yet and so no transition to wait for: containment is completed at once, and
    // loadView installs the root's view later.
    addChildViewController(root);
    stack_.push_back(root);
    root->didMoveToParentViewController(this);
}

NavigationController::~NavigationController() {
    // The back action captures this, and the shared bar may outlive the controller.
    if (bar_) bar_->setBackAction({});
}

ViewController* NavigationController::visibleViewController() const {
    ViewController* top = topViewController();
    if (presentedViewController()) return presentedViewController();
    return top;
}

NavigationBar& NavigationController::navigationBar() {
    // The bars are created in loadView, so asking for one forces the view to load.
    loadViewIfNeeded();
    return *bar_;
}

Toolbar& NavigationController::toolbar() {
    loadViewIfNeeded();
    return *toolbar_;
}

void NavigationController::loadView() {
    auto root = std::make_shared<ControllerRootView>(Screen::mainScreen().bounds(), *this);
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setBackgroundColor(Color::whiteColor());
    bar_ = std::make_shared<NavigationBar>();
    bar_->setBackAction([this] { popViewController(true); });
    toolbar_ = std::make_shared<Toolbar>();
    root->addSubview(bar_);
    root->addSubview(toolbar_);
    setView(root);
    // installView works on the loaded root and inserts beneath bar_, so this has to follow setView
    // and the adding of the bars.
    if (!stack_.empty()) installView(*stack_.back(), true);
    updateBars();
}

Rect NavigationController::contentFrame() const {
    const View* root = viewIfLoaded();
    if (!root) return {};
    const Rect b = root->bounds();
    const EdgeInsets safe = root->safeAreaInsets();
    double top = 0;
    // Say the root is 480 high, the top safe inset 20 and the bar 44: content starts at 64 and,
    // with the toolbar hidden, is 416 high. With the bar hidden too, it starts at 0, not 20, and
    // runs under the safe area.
    if (!barHidden_) top = safe.top + NavigationBar::kHeight;
    double bottom = b.height;
    if (!toolbarHidden_) bottom -= Toolbar::kHeight + safe.bottom;
    // Clamped so that a root too short for its bars gives a height of zero, not a negative one.
    return {0, top, b.width, std::max(0.0, bottom - top)};
}

void NavigationController::layoutContainedViews() {
    View& root = view();
    const Rect b = root.bounds();
    const EdgeInsets safe = root.safeAreaInsets();
    bar_->setHidden(barHidden_);
    bar_->setFrame({0, safe.top, b.width, NavigationBar::kHeight});
    bar_->setBackgroundExtension(safe.top);
    toolbar_->setHidden(toolbarHidden_);
    toolbar_->setFrame({0, b.height - safe.bottom - Toolbar::kHeight, b.width, Toolbar::kHeight});
    const Rect content = contentFrame();
    for (const std::shared_ptr<ViewController>& child : stack_) {
        View* childView = child->viewIfLoaded();
        // Screens whose views are not attached to this root are left alone. A covered screen stays
        // attached until its push finishes, so it is still resized here.
        if (childView && childView->superview() == &root) childView->setFrame(content);
    }
    root.bringSubviewToFront(bar_.get());
    root.bringSubviewToFront(toolbar_.get());
}

void NavigationController::installView(ViewController& controller, bool above) {
    View& root = *viewIfLoaded();
    View& childView = controller.view();
    childView.setFrame(contentFrame());
    childView.setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    if (childView.superview() == &root) return;
    // A pushed screen goes over the one it covers. One uncovered by a pop goes to the very back,
    // so that the leaving view stays in front of it until finish removes it.
    if (above) {
        root.insertSubviewBelow(controller.viewPtr(), bar_.get());
    } else {
        root.insertSubview(controller.viewPtr(), 0);
    }
    if (root.window()) Appearance::shared().applyToTree(childView);
}

void NavigationController::updateBars() {
    // The stack can change before the bars exist; loadView calls this again once it has made them.
    if (!bar_) return;
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (const std::shared_ptr<ViewController>& controller : stack_) items.push_back(controller->navigationItemPtr());
    bar_->setItems(std::move(items));
    toolbar_->setItems(stack_.empty() ? NavigationItem::Items{} : stack_.back()->toolbarItems());
    if (View* root = viewIfLoaded()) root->setNeedsLayout();
}

void NavigationController::toolbarItemsChanged(const ViewController& controller) {
    // The toolbar shows the top screen's items, so a change further down waits for the updateBars
    // call that comes when that screen reaches the top.
    if (topViewController() == &controller) updateBars();
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
    if (!controller) return;
    if (contains(stack_, controller.get())) {
        throw Exception("NSInvalidArgumentException", "Pushing the same view controller instance (" +
                                                          controller->description() + ") more than once is not supported");
    }
    if (dynamic_cast<NavigationController*>(controller.get())) {
        throw Exception("NSInvalidArgumentException", "Pushing a navigation controller is not supported");
    }
    const std::shared_ptr<ViewController> from = stack_.empty() ? nullptr : stack_.back();
    addChildViewController(controller);
    // The flag stays set until finish, which uses it to find the controllers still owed
    // didMoveToParentViewController.
    controller->setMovingToParent(true);
    stack_.push_back(controller);
    changeTop(from, controller, animated, true, {});
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    if (stack_.size() < 2) return nullptr;
    // With A, B, C on the stack this targets B, so the result holds just C.
    Controllers popped = popToViewController(stack_[stack_.size() - 2].get(), animated);
    return popped.empty() ? nullptr : popped.back();
}

NavigationController::Controllers NavigationController::popToRootViewController(bool animated) {
    if (stack_.empty()) return {};
    return popToViewController(stack_.front().get(), animated);
}

NavigationController::Controllers NavigationController::popToViewController(const ViewController* controller,
                                                                            bool animated) {
    const auto at = std::find_if(stack_.begin(), stack_.end(), [&](const auto& c) { return c.get() == controller; });
    // An unknown controller or the current top leaves the stack untouched and makes no callbacks.
    if (at == stack_.end() || at + 1 == stack_.end()) return {};
    // Copied before the erase, which keeps the popped controllers alive. Popping A, B, C, D to B
    // gives C, D in stack order, and the old top D becomes the outgoing screen.
    Controllers popped(at + 1, stack_.end());
    stack_.erase(at + 1, stack_.end());
    const std::shared_ptr<ViewController> from = popped.back();
    for (const std::shared_ptr<ViewController>& leaving : popped) {
        leaving->setMovingFromParent(true);
        leaving->willMoveToParentViewController(nullptr);
    }
    changeTop(from, stack_.back(), animated, false, popped);
    return popped;
}

void NavigationController::setViewControllers(Controllers controllers, bool animated) {
    std::erase(controllers, nullptr);
    // The whole list is checked before anything changes, so a duplicate raises with the old stack
    // intact.
    for (std::size_t i = 0; i < controllers.size(); ++i) {
        if (std::count(controllers.begin(), controllers.end(), controllers[i]) > 1) {
            throw Exception("NSInvalidArgumentException", "A view controller (" + controllers[i]->description() +
                                                              ") appears more than once in the stack");
        }
    }
    const std::shared_ptr<ViewController> from = stack_.empty() ? nullptr : stack_.back();
    Controllers leaving;
    for (const std::shared_ptr<ViewController>& old : stack_) {
        if (contains(controllers, old.get())) continue;
        old->setMovingFromParent(true);
        old->willMoveToParentViewController(nullptr);
        leaving.push_back(old);
    }
    for (const std::shared_ptr<ViewController>& coming : controllers) {
        // This compares with the old stack, so stack_ must not be replaced until the loop is done.
        // Controllers in both lists keep their containment and get no calls.
        if (contains(stack_, coming.get())) continue;
        addChildViewController(coming);
        coming->setMovingToParent(true);
    }
    stack_ = std::move(controllers);
    const std::shared_ptr<ViewController> to = stack_.empty() ? nullptr : stack_.back();
    changeTop(from, to, animated, !contains(leaving, from.get()), std::move(leaving));
}

void NavigationController::changeTop(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                                     bool animated, bool pushing, Controllers leaving) {
    // While this controller is itself off screen, its children get no appearance calls and the
    // change runs without animation.
    const bool visible = appearanceState() == AppearanceState::Appearing || appearanceState() == AppearanceState::Appeared;
    const bool changes = from != to;
    const auto delegate = this->delegate();
    if (to && delegate) delegate->willShowViewController(*this, *to, animated);
    if (changes && visible && from) from->beginAppearanceTransition(false, animated);
    if (changes && visible && to) to->beginAppearanceTransition(true, animated);
    if (isViewLoaded() && to) installView(*to, pushing);
    updateBars();
    // A count, not a flag, because another change can start before this one finishes;
    // isInTransition holds until the last is done.
    ++transitions_;
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    auto finish = [this, weakSelf, from, to, animated, visible, changes, leaving = std::move(leaving)](bool) {
        // The closure holds this as a plain pointer, so nothing may be touched before this check
        // shows the controller still exists.
        if (weakSelf.expired()) return;
        --transitions_;
        // A later change may have brought the outgoing screen back to the top before this runs,
        // and then its view must stay. Checking contains first also keeps back() from being called
        // on an empty stack.
        const bool fromStays = from && contains(stack_, from.get()) && from == stack_.back();
        if (changes && from && !fromStays && from->viewIfLoaded() && from->viewIfLoaded()->superview() == viewIfLoaded()) {
            from->view().removeFromSuperview();
        }
        if (changes && visible && from) from->endAppearanceTransition();
        if (changes && visible && to) to->endAppearanceTransition();
        for (const std::shared_ptr<ViewController>& gone : leaving) {
            // The captured list has kept these controllers alive, and they lose their parent only
            // after the transition.
            gone->removeFromParentViewController();
            gone->setMovingFromParent(false);
        }
        for (const std::shared_ptr<ViewController>& controller : stack_) {
            // Controllers that settled earlier have the flag cleared, so they are not told again.
            if (!controller->isMovingToParentViewController()) continue;
            controller->setMovingToParent(false);
            controller->didMoveToParentViewController(this);
        }
        if (ViewController* parent = parentViewController(); parent && parent->isViewLoaded()) {
            parent->view().setNeedsLayout();  // a tab bar hides under screens that ask it to
        }
        // Looked up again, since the delegate may have been replaced or destroyed since the change
        // began.
        if (const auto later = this->delegate(); later && to) later->didShowViewController(*this, *to, animated);
    };
    TransitionAnimation::run(animated && visible, kDuration, {}, std::move(finish));
}

// The second argument has no effect. The next layout pass hides or shows the bar and resizes the
// content to match; before the view loads, the choice is simply remembered.
void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    barHidden_ = hidden;
    if (View* root = viewIfLoaded()) root->setNeedsLayout();
}

void NavigationController::setToolbarHidden(bool hidden, bool) {
    toolbarHidden_ = hidden;
    if (View* root = viewIfLoaded()) root->setNeedsLayout();
}

ViewController::StatusBarStyle NavigationController::preferredStatusBarStyle() const {
    // A style from NavigationControllerStyle takes precedence over the top screen's own choice,
    // and the base class answers for an empty stack.
    if (const auto style = NavigationControllerStyle::preferredStatusBarStyle()) return *style;
    return stack_.empty() ? ViewController::preferredStatusBarStyle() : stack_.back()->preferredStatusBarStyle();
}

unsigned NavigationController::supportedInterfaceOrientations() const {
    return stack_.empty() ? ViewController::supportedInterfaceOrientations()
                          : stack_.back()->supportedInterfaceOrientations();
}

// Returns true even for a null controller, which the push ignores; an exception from the push
// passes through to the caller.
bool NavigationController::showAsContainer(std::shared_ptr<ViewController> controller) {
    pushViewController(std::move(controller), true);
    return true;
}

}  // namespace pf::ui
