/*
 * Turns a finished tap into a call of the stored handler, and hides itself from hit testing
 * wherever a visible pass-through view of the same window lies under the point.
 */
#include "platform/ui/presentation/DimmingView.h"

#include "platform/ui/input/TapGestureRecognizer.h"

namespace pf::ui {

DimmingView::DimmingView() : View(Rect{}) {
    addGestureRecognizer(std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& tap) {
        if (tap.state() == GestureRecognizer::Recognized) handleTap();
    }));
}

void DimmingView::handleTap() {
    // Calling a copy keeps the function object alive even when the handler replaces tapHandler_ or
    // releases this view.
    if (const std::function<void()> handler = tapHandler_) handler();
}

View* DimmingView::hitTest(const Point& point, const Event* event) {
    View* hit = View::hitTest(point, event);
    if (hit != this) return hit;
    // Answering no view lets the window's search go on to the views below, where the
    // pass-through view lies.
    return onPassthroughView(point) ? nullptr : this;
}

bool DimmingView::onPassthroughView(const Point& point) const {
    for (const std::weak_ptr<View>& weak : passthrough_) {
        const std::shared_ptr<View> view = weak.lock();
        if (!view || !view->window() || view->window() != window() || view->isHidden()) continue;
        // The point is in this view's coordinates; converting it lets the pass-through view sit in
        // another branch of the window's tree.
        if (view->pointInside(view->convertPointFromView(point, this), nullptr)) return true;
    }
    return false;
}

}  // namespace pf::ui
