/*
 * Holds a list of pages and shows the front one in its root view. The front page changes in two
 * ways: code replaces the list, or a finished pan becomes a swipe that asks the data source for a
 * neighbour. Both attach the new page, begin the appearance calls, place its view, then take the
 * old view out, end the calls and detach the old page. A swipe does all of this at once, while a
 * replacement leaves the second half to the animation's completion.
 */
#include "platform/ui/controller/PageViewController.h"

#include <cmath>

#include "platform/ui/controller/ControllerRootView.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/presentation/TransitionAnimation.h"
#include "platform/ui/view/Screen.h"

namespace pf::ui {
namespace {

constexpr double kDuration = 0.3;
constexpr double kFlickSpeed = 500;

// Appearing counts too, so pages swapped while this controller is still coming up get their
// appearance calls; in any other state the swap sends none.
bool onScreen(const ViewController& controller) {
    const auto state = controller.appearanceState();
    return state == ViewController::AppearanceState::Appearing || state == ViewController::AppearanceState::Appeared;
}

}  // namespace

PageViewController::PageViewController(TransitionStyle style, NavigationOrientation orientation)
    : style_(style), orientation_(orientation) {}

// Pages set before the view was loaded were passed over by show(), so the front one is added here.
void PageViewController::loadView() {
    auto root = std::make_shared<ControllerRootView>(Screen::mainScreen().bounds(), *this);
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setClipsToBounds(true);
    setView(root);
    if (!pages_.empty()) root->addSubview(pages_.front()->viewPtr());
}

void PageViewController::viewDidLoad() {
    // The handler captures a raw `this`; the weak pointer makes it do nothing once the controller
    // is gone. The controller must be owned by a shared_ptr, as otherwise the weak pointer starts
    // out expired and pans are ignored.
    std::weak_ptr<ViewController> weak = weak_from_this();
    view().addGestureRecognizer(std::make_shared<PanGestureRecognizer>([this, weak](GestureRecognizer& recognizer) {
        if (weak.expired()) return;
        if (auto* pan = dynamic_cast<PanGestureRecognizer*>(&recognizer)) panned(*pan);
    }));
}

// Acts only when the pan ends, so nothing moves under the finger. With a width of 320, a pan of
// -170 goes forward and completes, since 170 > 160; exactly 160 does not complete.
void PageViewController::panned(PanGestureRecognizer& pan) {
    if (pan.state() != GestureRecognizer::State::Ended) return;
    const bool horizontal = orientation_ == NavigationOrientation::Horizontal;
    const Point moved = pan.translationInView(&view());
    const Point speed = pan.velocityInView(&view());
    const double distance = horizontal ? moved.x : moved.y;
    const double velocity = horizontal ? speed.x : speed.y;
    const double extent = horizontal ? view().bounds().width : view().bounds().height;
    // No movement along the paging axis, such as a purely vertical drag over horizontal pages,
    // gives no direction to turn.
    if (distance == 0) return;
    // Moving the finger towards the start (left or up) brings the next page.
    const auto direction = distance < 0 ? NavigationDirection::Forward : NavigationDirection::Reverse;
    // A flick must run the same way as the pan: -40 at speed -600 turns the page, but -40 at +600
    // is a finger heading back and counts as let go short.
    const bool flick = std::fabs(velocity) > kFlickSpeed && (velocity < 0) == (distance < 0);
    swipe(direction, flick || std::fabs(distance) > extent / 2);
}

void PageViewController::show(const std::shared_ptr<ViewController>& page) {
    View* root = viewIfLoaded();
    if (!root || !page) return;
    page->view().setFrame(root->bounds());
    page->view().setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // Beneath whatever the owner lays over its pages.
    if (page->view().superview() != root) root->insertSubview(page->viewPtr(), 0);
}

// The direction is ignored. Only the front page becomes a child and is shown; any others are just
// kept in the list. If the front page stays the same, no views or appearance calls change, but the
// completion still runs.
void PageViewController::setViewControllers(Pages pages, NavigationDirection, bool animated,
                                            std::function<void(bool finished)> completion) {
    std::erase(pages, nullptr);
    const std::shared_ptr<ViewController> from = pages_.empty() ? nullptr : pages_.front();
    const std::shared_ptr<ViewController> to = pages.empty() ? nullptr : pages.front();
    // Read once and reused in the completion, so each begin call gets its matching end call even
    // if the state changes in between.
    const bool visible = onScreen(*this);
    if (to && to->parentViewController() != this) addChildViewController(to);
    pages_ = std::move(pages);
    if (from != to) {
        if (visible && from) from->beginAppearanceTransition(false, animated);
        if (visible && to) to->beginAppearanceTransition(true, animated);
        show(to);
    }
    std::weak_ptr<ViewController> weak = weak_from_this();
    TransitionAnimation::run(animated && visible, kDuration, {}, [this, weak, from, to, visible,
                                                                  completion = std::move(completion)](bool finished) {
        // Once the controller is gone, the caller's completion is dropped as well.
        if (weak.expired()) return;
        if (from != to) {
            // The old view is removed only if it still sits in this root, so a view moved
            // elsewhere in the meantime stays there.
            if (from && from->viewIfLoaded() && from->viewIfLoaded()->superview() == viewIfLoaded()) {
                from->view().removeFromSuperview();
            }
            if (visible && from) from->endAppearanceTransition();
            if (visible && to) to->endAppearanceTransition();
            if (from) {
                from->willMoveToParentViewController(nullptr);
                from->removeFromParentViewController();
            }
            if (to) to->didMoveToParentViewController(this);
        }
        if (completion) completion(finished);
    });
}

// Answers false, before the delegate hears anything, when there is no source, no page, or the
// source gives null or the current page. The delegate's will call comes before the new page is
// attached.
bool PageViewController::swipe(NavigationDirection direction, bool completes) {
    const auto source = dataSource();
    if (!source || pages_.empty()) return false;
    const std::shared_ptr<ViewController> current = pages_.front();
    std::shared_ptr<ViewController> next = direction == NavigationDirection::Forward
                                               ? source->viewControllerAfter(*this, *current)
                                               : source->viewControllerBefore(*this, *current);
    if (!next || next == current) return false;
    // A copy, because pages_ may be replaced before the delegate is told which pages were shown.
    const Pages previous = pages_;
    if (const auto told = delegate()) told->willTransitionTo(*this, {next});
    const bool visible = onScreen(*this);
    if (next->parentViewController() != this) addChildViewController(next);
    if (visible) current->beginAppearanceTransition(false, true);
    if (visible) next->beginAppearanceTransition(true, true);
    show(next);
    if (completes) {
        pages_ = {next};
        current->view().removeFromSuperview();
        if (visible) current->endAppearanceTransition();
        if (visible) next->endAppearanceTransition();
        current->willMoveToParentViewController(nullptr);
        current->removeFromParentViewController();
        next->didMoveToParentViewController(this);
    } else {
        // Let go short of the middle: the page slides back and the old one stays.
        if (visible) next->beginAppearanceTransition(false, true);
        // Both pages get a second begin call in the opposite direction before the single end call,
        // and pages_ is left untouched.
        if (visible) current->beginAppearanceTransition(true, true);
        next->view().removeFromSuperview();
        if (visible) next->endAppearanceTransition();
        if (visible) current->endAppearanceTransition();
        next->willMoveToParentViewController(nullptr);
        next->removeFromParentViewController();
    }
    // The delegate is held weakly, so it is looked up again after the turn. `finished` is true
    // either way; `completes` tells a turn from a cancelled one.
    if (const auto told = delegate()) told->didFinishAnimating(*this, true, previous, completes);
    return true;
}

void PageViewController::layoutContainedViews() {
    for (const std::shared_ptr<ViewController>& page : pages_) {
        // Pages further down the list may have no view or not be shown; asking viewIfLoaded()
        // avoids loading them just to size them.
        if (page->viewIfLoaded() && page->viewIfLoaded()->superview() == viewIfLoaded()) {
            page->view().setFrame(view().bounds());
        }
    }
}

}  // namespace pf::ui
