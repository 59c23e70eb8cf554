/*
 * Counts touches that stay in place until enough taps have come. touchesDown_ holds the most
 * fingers seen in the current tap, starts_ where they landed, and firstTap_ the place later taps
 * must keep near. Between taps the state stays possible and a timer runs: the next touch stops it,
 * or it fires and the gesture fails. That failure is what releases a single tap made to wait for a
 * double one.
 */
#include "platform/ui/input/TapGestureRecognizer.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/input/Touch.h"

namespace pf::ui {
namespace {

double distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

TapGestureRecognizer::~TapGestureRecognizer() {
    if (timer_) timer_->invalidate();
}

bool TapGestureRecognizer::canPrevent(const GestureRecognizer& other) const {
    // A tap leaves a tap of more taps alone: that one is still counting.
    const auto* tap = dynamic_cast<const TapGestureRecognizer*>(&other);
    // A single tap does not prevent a double one, as 2 <= 1 is false, but the double one prevents
    // the single.
    return !tap || tap->tapsRequired_ <= tapsRequired_;
}

void TapGestureRecognizer::touchesBegan(const Touches& touches, const Event*) {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    for (const auto& touch : touches) {
        const Point at = touch->locationInWindow();
        if (firstTap_ && distance(at, *firstTap_) > kMultiTapDistance) {
            setState(State::Failed);
            return;
        }
        starts_[touch.get()] = at;
    }
    // Keeps the peak, because fingers may lift one by one before touchesEnded judges the tap.
    touchesDown_ = std::max(touchesDown_, activeTouches().size());
    if (touchesDown_ > touchesRequired_) setState(State::Failed);
}

void TapGestureRecognizer::touchesMoved(const Touches& touches, const Event*) {
    for (const auto& touch : touches) {
        const auto start = starts_.find(touch.get());
        if (start != starts_.end() && distance(touch->locationInWindow(), start->second) > kAllowableMovement) {
            setState(State::Failed);
            return;
        }
    }
}

void TapGestureRecognizer::touchesEnded(const Touches& touches, const Event* event) {
    // The lift may be at a new place, so it gets the movement check too.
    touchesMoved(touches, event);
    if (state() != State::Possible || !activeTouches().empty()) return;
    if (touchesDown_ != touchesRequired_) {
        setState(State::Failed);
        return;
    }
    if (!firstTap_) firstTap_ = locationInView(nullptr);
    ++taps_;
    // The next tap counts its own fingers, while taps_ and firstTap_ carry over.
    touchesDown_ = 0;
    starts_.clear();
    if (taps_ >= tapsRequired_) {
        setState(Recognized);
        return;
    }
    waitForNextTap();
}

void TapGestureRecognizer::waitForNextTap() {
    // Weak, so a running timer does not keep the recogniser alive.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    timer_ = Timer::timerWithTimeInterval(kMultiTapInterval, false, [weak] {
        if (auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock())) {
            // Dropped first, because outside an event setState can lead to reset at once.
            self->timer_.reset();
            self->setState(State::Failed);
        }
    });
    RunLoop::main().addTimer(timer_, RunLoop::kCommonModes);
}

void TapGestureRecognizer::reset() {
    // Disabling the recogniser between taps leads here with the timer still running.
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    taps_ = 0;
    touchesDown_ = 0;
    firstTap_.reset();
    starts_.clear();
}

}  // namespace pf::ui
