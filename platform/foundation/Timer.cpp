/*
 * Builds timers with a limited interval, from which the first fire date is computed, and takes
 * them off the main run loop when they are invalidated or destroyed.
 */
#include "platform/foundation/Timer.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"

namespace pf {

namespace {

// A repeating 0 becomes 0.0001, a one-shot -5 becomes 0.
double effectiveInterval(double interval, bool repeats) {
    return repeats ? std::max(interval, Timer::kMinimumRepeatInterval) : std::max(interval, 0.0);
}

}  // namespace

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, std::function<void()> callback) {
    auto timer = timerWithTimeInterval(interval, repeats, std::move(callback));
    RunLoop::main().addTimer(timer);
    return timer;
}

std::shared_ptr<Timer> Timer::timerWithTimeInterval(double interval, bool repeats, std::function<void()> callback) {
    return std::make_shared<Timer>(Private{}, interval, repeats, std::move(callback));
}

Timer::Timer(Private, double interval, bool repeats, std::function<void()> callback)
    : interval_(effectiveInterval(interval, repeats)),
      repeats_(repeats),
      callback_(std::move(callback)),
      fireDate_(Date::now().timeIntervalSince1970() + interval_) {}

Timer::~Timer() { invalidate(); }

void Timer::invalidate() {
    // The exchange lets one caller through, so destruction after an explicit invalidate asks for
    // no second removal.
    if (!valid_.exchange(false)) return;
    RunLoop::main().removeTimer(this);
}

}  // namespace pf
