#include "platform/ui/animation/Animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/animation/AnimationCompletion.h"
#include "platform/ui/animation/AnimationContext.h"
#include "platform/ui/layer/Layer.h"

namespace pf::ui {
namespace {

// Pass counts this close to a whole number are whole: sums of seconds differ in the last bits.
constexpr double kWholeTolerance = 1e-9;

}  // namespace

Animation::~Animation() = default;

void Animation::setBeginTime(double seconds) {
    if (std::isfinite(seconds)) beginTime_ = seconds;
}

void Animation::setDuration(double seconds) { duration_ = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0; }

void Animation::setRepeatCount(double count) { repeatCount_ = std::isnan(count) ? 0 : std::max(count, 0.0); }

double Animation::activeDuration() const {
    const double passes = repeatCount_ > 0 ? repeatCount_ : 1;
    if (std::isinf(passes)) return std::numeric_limits<double>::infinity();
    return duration() * passes * (autoreverses_ ? 2 : 1);
}

void Animation::addCompletion(std::shared_ptr<AnimationCompletion> completion) {
    if (!completion || state_ == State::Stopped) return;
    completion->animationWillRun();
    completions_.push_back(std::move(completion));
}

double Animation::progressAt(double time) const {
    const double elapsed = time - beginTime_;
    if (!(elapsed > 0)) return easedProgress(0);
    const double active = activeDuration();
    const bool ended = elapsed >= active;
    double passes = (ended ? active : elapsed) / duration();
    if (std::abs(passes - std::round(passes)) < kWholeTolerance) passes = std::round(passes);
    double fraction = 0;
    if (autoreverses_) {
        // Forward on even halves, back on odd ones.
        const double phase = std::fmod(passes, 2.0);
        fraction = phase <= 1 ? phase : 2 - phase;
    } else {
        fraction = std::fmod(passes, 1.0);
        if (ended && fraction == 0) fraction = 1;
    }
    return easedProgress(fraction);
}

void Animation::run(const std::shared_ptr<Layer>& layer) {
    willRunOn(*layer);
    state_ = State::Running;
    const double end = endTime();
    if (!std::isfinite(end)) return;
    AnimationContext::main().scheduler().add(end, shared_from_this(), layer);
    scheduledEnd_ = end;
}

void Animation::unschedule() {
    if (!scheduledEnd_) return;
    // Off the main thread the entry stays: the scheduler skips a stopped animation when its time comes.
    if (RunLoop::isMainThread() && AnimationContext::mainExists()) {
        AnimationContext::main().scheduler().remove(*scheduledEnd_, *this);
    }
    scheduledEnd_.reset();
}

void Animation::stop(bool finished, bool later) {
    if (state_ == State::Stopped) return;
    state_ = State::Stopped;
    unschedule();
    if (!later) {
        tellStopped(finished);
        return;
    }
    // With nobody to tell nothing is posted: a screen dropping hundreds of fading views posted as
    // many turns of the loop.
    std::erase_if(completions_, [](const std::shared_ptr<AnimationCompletion>& c) { return !c->hasHandler(); });
    if (!didStop_ && completions_.empty()) return;
    // Whoever removed it finishes its own work before it hears of the stop.
    auto didStop = std::move(didStop_);
    auto completions = std::move(completions_);
    RunLoop::main().post([didStop = std::move(didStop), completions = std::move(completions), finished] {
        if (didStop) didStop(finished);
        for (const std::shared_ptr<AnimationCompletion>& completion : completions) {
            completion->animationDidStop(finished);
        }
    });
}

void Animation::tellStopped(bool finished) {
    const auto didStop = std::move(didStop_);
    const auto completions = std::move(completions_);
    if (didStop) didStop(finished);
    for (const std::shared_ptr<AnimationCompletion>& completion : completions) completion->animationDidStop(finished);
}

}  // namespace pf::ui
