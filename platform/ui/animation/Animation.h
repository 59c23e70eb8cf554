#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/animation/AnimatableValue.h"
#include "platform/ui/animation/TimingFunction.h"

namespace pf::ui {

class AnimationCompletion;
class Layer;

// A change of one layer property over time on the environment's clock. The layer's model value is
// already final when an animation runs: the animation only says what the layer shows meanwhile
// (its presentation) and when it is over. Added to a layer (Layer::addAnimation) it runs once;
// when the clock passes its end it leaves the layer and is told it finished; removed earlier it is
// told it did not. Main thread only.
//
// Times are seconds on the environment's clock (seconds since 1970). One pass lasts `duration`;
// with `autoreverses` each repeat runs forward and back; a fractional repeat count stops part-way
// through the last pass.
class Animation : public std::enable_shared_from_this<Animation> {
public:
    // What a duration of 0 stands for, as on the platform.
    static constexpr double kDefaultDuration = 0.25;

    virtual ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // The layer property it changes ("opacity", "position"…); empty for a transition.
    const std::string& keyPath() const { return keyPath_; }
    void setKeyPath(std::string keyPath) { keyPath_ = std::move(keyPath); }
    // 0 until it is added without one: then the time it was added.
    double beginTime() const { return beginTime_; }
    void setBeginTime(double seconds);
    double duration() const { return duration_ > 0 ? duration_ : kDefaultDuration; }
    void setDuration(double seconds);
    const TimingFunction& timingFunction() const { return timingFunction_; }
    void setTimingFunction(const TimingFunction& function) { timingFunction_ = function; }
    // 0 runs one pass; infinity runs until removed.
    double repeatCount() const { return repeatCount_; }
    void setRepeatCount(double count);
    bool autoreverses() const { return autoreverses_; }
    void setAutoreverses(bool autoreverses) { autoreverses_ = autoreverses; }
    // While an animation that does not allow it runs, its view takes no touches.
    bool allowsUserInteraction() const { return allowsUserInteraction_; }
    void setAllowsUserInteraction(bool allows) { allowsUserInteraction_ = allows; }

    // Every pass, repeats and reversals counted.
    double activeDuration() const;
    double endTime() const { return beginTime_ + activeDuration(); }

    // Told once when it stops: finished when its time ran out, not when it was removed first.
    void setDidStop(std::function<void(bool finished)> didStop) { didStop_ = std::move(didStop); }
    // Joins a group that waits for all its animations.
    void addCompletion(std::shared_ptr<AnimationCompletion> completion);

    // Added to a layer and not yet stopped.
    bool isRunning() const { return state_ == State::Running; }
    bool hasStopped() const { return state_ == State::Stopped; }

    // What the layer shows at `time`: the start value before the begin time, the value the last
    // pass reached after the end; none for animations without a value of their own.
    virtual std::optional<AnimatableValue> valueAt(double time) const = 0;
    // The eased progress of the pass under way at `time` (0 at the start value, 1 at the end one).
    double progressAt(double time) const;

protected:
    Animation() = default;
    // Progress at `fraction` of one pass; springs bring their own curve.
    virtual double easedProgress(double fraction) const { return timingFunction_.valueAt(fraction); }
    // Called when the animation is added, before it runs: fills in what the layer knows.
    virtual void willRunOn(const Layer& layer) { (void)layer; }

private:
    friend class Layer;
    friend class AnimationScheduler;
    enum class State { Idle, Running, Stopped };

    // The layer's side: has the scheduler end it when its time is over, and stops it (the stop
    // told at once, or on the next turn of the main loop when `later`).
    void run(const std::shared_ptr<Layer>& layer);
    void stop(bool finished, bool later);
    void unschedule();
    void tellStopped(bool finished);

    std::string keyPath_;
    double beginTime_ = 0;
    double duration_ = 0;
    TimingFunction timingFunction_ = TimingFunction::linear();
    double repeatCount_ = 0;
    bool autoreverses_ = false;
    bool allowsUserInteraction_ = true;
    std::function<void(bool)> didStop_;
    std::vector<std::shared_ptr<AnimationCompletion>> completions_;
    State state_ = State::Idle;
    // The end it was scheduled for, to be taken off the schedule when it stops earlier.
    std::optional<double> scheduledEnd_;
};

}  // namespace pf::ui
