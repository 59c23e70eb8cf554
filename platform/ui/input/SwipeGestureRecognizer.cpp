/*
 * Judges a stroke while the fingers are still moving, not when they lift. touchesBegan marks the
 * start, and touchesMoved tests time, length and straightness against it with the help of
 * strokeDirection.
 */
#include "platform/ui/input/SwipeGestureRecognizer.h"

#include <cmath>

#include "platform/ui/input/Touch.h"

namespace pf::ui {

void SwipeGestureRecognizer::touchesBegan(const Touches& touches, const Event*) {
    if (activeTouches().size() > touchesRequired_) {
        setState(State::Failed);
        return;
    }
    // A further finger restarts place and time, so the stroke counts from the last one to land.
    start_ = locationInView(nullptr);
    startTime_ = touches.front()->timestamp();
}

unsigned SwipeGestureRecognizer::strokeDirection(const Point& moved) const {
    const double ax = std::abs(moved.x);
    const double ay = std::abs(moved.y);
    // (60, 20) is a stroke to the right, as 20 is within half of 60; (60, 40) is too crooked and
    // gives 0.
    if (ax >= kMinimumDistance && ay <= ax * kMaximumSlope) return moved.x > 0 ? Right : Left;
    if (ay >= kMinimumDistance && ax <= ay * kMaximumSlope) return moved.y > 0 ? Down : Up;
    return 0;
}

void SwipeGestureRecognizer::touchesMoved(const Touches& touches, const Event*) {
    if (activeTouches().size() != touchesRequired_) return;
    if (touches.front()->timestamp() - startTime_ > kMaximumDuration) {
        setState(State::Failed);
        return;
    }
    const Point here = locationInView(nullptr);
    const Point moved{here.x - start_.x, here.y - start_.y};
    const unsigned stroke = strokeDirection(moved);
    if (stroke == 0) {
        // Far off every axis: no swipe can come of it any more.
        if (std::hypot(moved.x, moved.y) >= kMinimumDistance) setState(State::Failed);
        return;
    }
    // direction_ is a set of bits, so Left | Right accepts both; a straight stroke another way
    // fails.
    setState((stroke & direction_) ? Recognized : State::Failed);
}

void SwipeGestureRecognizer::touchesEnded(const Touches&, const Event*) {
    if (activeTouches().empty()) setState(State::Failed);
}

}  // namespace pf::ui
