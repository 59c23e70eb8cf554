/*
 * Follows one touch at a time and reports its progress as event bits to registered actions. The
 * touch handlers update the highlight and inside flags, call the overridable tracking hooks, and
 * send the events last, so actions see the new state. Changes to enabled, selected or highlighted
 * go through stateDidChange, where subclasses can react.
 */
#include "platform/ui/controls/Control.h"

#include <algorithm>

#include "platform/ui/input/Touch.h"

namespace pf::ui {

Control::Control(const Rect& frame) : View(frame) {}

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // There is no event behind this cancel, so overrides of cancelTrackingWithEvent must accept
    // null.
    if (!enabled && tracking_) cancelTrackingWithEvent(nullptr);
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    stateDidChange();
}

// Builds the mask afresh on each call: highlighted and selected give 1 | 4 = 5. Focus is asked of
// the view, not stored here.
unsigned Control::state() const {
    unsigned s = Normal;
    if (highlighted_) s |= Highlighted;
    if (!enabled_) s |= Disabled;
    if (selected_) s |= Selected;
    if (isFirstResponder()) s |= Focused;
    return s;
}

void Control::stateDidChange() {
    setNeedsDisplay();
    setNeedsLayout();
}

Control::ActionId Control::addTarget(unsigned events, Action action) {
    // Ids start at 1, so 0 tells the caller that nothing was registered.
    if (!action || events == 0) return 0;
    targets_.push_back({nextId_, events, std::move(action)});
    return nextId_++;
}

void Control::removeTarget(ActionId id) {
    std::erase_if(targets_, [id](const Target& t) { return t.id == id; });
}

unsigned Control::allControlEvents() const {
    unsigned events = 0;
    for (const Target& t : targets_) events |= t.events;
    return events;
}

void Control::sendActionsForControlEvents(unsigned events, const Event* event) {
    // An action may add or remove targets, or let the control go: the list is copied and the
    // control kept alive by its lifetime token being checked.
    const std::vector<Target> targets = targets_;
    const std::weak_ptr<void> alive = lifetime();
    for (const Target& t : targets) {
        // Once an action has released the control, *this is gone and only the local copies may be
        // used.
        if (alive.expired()) return;
        // Matching several bits still runs an action once. One removed by an earlier action in
        // this round still runs, and one added waits for the next send.
        if (t.events & events) t.action(*this, event);
    }
}

bool Control::insideWithSlop(const Point& point) const {
    const Rect b = bounds();
    const Rect grown{b.x - kTrackingSlop, b.y - kTrackingSlop, b.width + 2 * kTrackingSlop, b.height + 2 * kTrackingSlop};
    return grown.contains(point);
}

bool Control::beginTrackingWithTouch(const Touch&, const Event*) { return true; }
bool Control::continueTrackingWithTouch(const Touch&, const Event*) { return true; }
void Control::endTrackingWithTouch(const Touch*, const Event*) {}
void Control::cancelTrackingWithEvent(const Event*) {}

View* Control::hitTest(const Point& point, const Event* event) {
    // Returning before View::hitTest keeps subviews of a disabled control from being hit as well.
    if (!enabled_) return nullptr;
    return View::hitTest(point, event);
}

void Control::touchesBegan(const Touches& touches, const Event* event) {
    if (tracked_ || touches.empty()) return;
    const Touch& touch = *touches.front();
    tracked_ = &touch;
    touchInside_ = true;
    setHighlighted(true);
    // A false answer stops only the tracking hooks; highlight and events continue until the touch
    // ends.
    tracking_ = beginTrackingWithTouch(touch, event);
    sendActionsForControlEvents(touch.tapCount() > 1 ? (TouchDown | TouchDownRepeat) : TouchDown, event);
}

void Control::touchesMoved(const Touches& touches, const Event* event) {
    const auto found = std::ranges::find_if(touches, [this](const auto& t) { return t.get() == tracked_; });
    if (found == touches.end()) return;
    const Touch& touch = **found;
    const bool inside = insideWithSlop(touch.locationInView(this));
    setHighlighted(inside);
    if (tracking_) tracking_ = continueTrackingWithTouch(touch, event);
    unsigned events = inside ? TouchDragInside : TouchDragOutside;
    // Crossing the edge adds to the drag event: leaving sends TouchDragOutside and TouchDragExit
    // together.
    if (inside != touchInside_) events |= inside ? TouchDragEnter : TouchDragExit;
    touchInside_ = inside;
    sendActionsForControlEvents(events, event);
}

void Control::touchesEnded(const Touches& touches, const Event* event) {
    const auto found = std::ranges::find_if(touches, [this](const auto& t) { return t.get() == tracked_; });
    if (found == touches.end()) return;
    const Touch& touch = **found;
    // Cleared before the hooks and actions run, so they do not find the finished touch still being
    // followed.
    tracked_ = nullptr;
    touchInside_ = insideWithSlop(touch.locationInView(this));
    if (tracking_) endTrackingWithTouch(&touch, event);
    tracking_ = false;
    setHighlighted(false);
    // Must stay last, as an action may destroy the control; no member is used afterwards.
    sendActionsForControlEvents(touchInside_ ? TouchUpInside : TouchUpOutside, event);
}

void Control::touchesCancelled(const Touches& touches, const Event* event) {
    const auto found = std::ranges::find_if(touches, [this](const auto& t) { return t.get() == tracked_; });
    if (found == touches.end()) return;
    tracked_ = nullptr;
    if (tracking_) cancelTrackingWithEvent(event);
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(TouchCancel, event);
}

}  // namespace pf::ui
