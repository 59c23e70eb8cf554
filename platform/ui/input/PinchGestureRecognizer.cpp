/*
 * Derives a scale from the distance between the first two touches down. The second finger fixes
 * startSpread_ and baseScale_, moves compute scale_ from them, and a lift that leaves fewer than
 * two ends a pinch that has begun. samples_ carries the scale in a point's x, where velocity()
 * reads it.
 */
#include "platform/ui/input/PinchGestureRecognizer.h"

#include <cmath>

#include "platform/ui/input/Touch.h"

namespace pf::ui {

double PinchGestureRecognizer::spread() const {
    const Touches& touches = activeTouches();
    if (touches.size() < 2) return 0;
    const Point a = touches[0]->locationInWindow();
    const Point b = touches[1]->locationInWindow();
    return std::hypot(a.x - b.x, a.y - b.y);
}

void PinchGestureRecognizer::setScale(double scale) {
    baseScale_ = scale;
    scale_ = scale;
    // Later moves count from the present distance: after setScale(1) at 200 apart, 300 apart gives
    // 1.5.
    startSpread_ = spread();
    samples_.clear();
}

void PinchGestureRecognizer::touchesBegan(const Touches& touches, const Event*) {
    if (activeTouches().size() > 2) {
        // A third finger rules out a pinch that has not begun; one under way goes on.
        if (state() == State::Possible) setState(State::Failed);
        return;
    }
    if (activeTouches().size() < 2) return;
    startSpread_ = spread();
    baseScale_ = scale_;
    samples_.clear();
    samples_.add(touches.front()->timestamp(), Point{scale_, 0});
}

void PinchGestureRecognizer::touchesMoved(const Touches& touches, const Event*) {
    // A starting distance of zero would break the division below.
    if (activeTouches().size() < 2 || startSpread_ <= 0) return;
    const double now = spread();
    scale_ = baseScale_ * now / startSpread_;
    lastTime_ = touches.front()->timestamp();
    samples_.add(lastTime_, Point{scale_, 0});
    if (state() == State::Possible) {
        // The threshold is a distance, not a scale: from 100 to 105 apart is enough, with a first
        // scale of 1.05 from a base of 1.
        if (std::abs(now - startSpread_) >= kHysteresis) setState(State::Began);
        return;
    }
    setState(State::Changed);
}

void PinchGestureRecognizer::touchesEnded(const Touches&, const Event*) {
    if (activeTouches().size() >= 2) return;
    if (state() == State::Possible) {
        // While one finger is left, another may still come and make a pair.
        if (activeTouches().empty()) setState(State::Failed);
        return;
    }
    setState(State::Ended);
}

void PinchGestureRecognizer::reset() {
    startSpread_ = 0;
    baseScale_ = 1;
    scale_ = 1;
    samples_.clear();
}

}  // namespace pf::ui
