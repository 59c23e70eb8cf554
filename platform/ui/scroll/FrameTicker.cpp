#include "platform/ui/scroll/FrameTicker.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"

namespace pf::ui {

FrameTicker::~FrameTicker() { stop(); }

void FrameTicker::start(Step step) {
    stop();
    step_ = std::move(step);
    started_ = Environment::current().clock().now();
    // The timer is owned here, so its callback never outlives the ticker.
    timer_ = Timer::timerWithTimeInterval(kFrameInterval, true, [this] { tick(); });
    RunLoop::main().addTimer(timer_, RunLoop::kCommonModes);
}

void FrameTicker::stop() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    step_ = nullptr;
}

void FrameTicker::tick() {
    if (!step_) return;
    const double elapsed = Environment::current().clock().now().timeIntervalSinceDate(started_);
    // The step may start a new motion or stop this one; it runs from a copy.
    const Step step = step_;
    const std::shared_ptr<Timer> running = timer_;
    if (!step(elapsed) && timer_ == running) stop();
}

}  // namespace pf::ui
