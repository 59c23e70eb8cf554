/*
 * Turns the property changes of a keyframe block into keyframe animations. setKeyframe chooses the
 * span that the following record calls file their values under, one track per layer and key.
 * addAnimations then sorts each track's steps, closes gaps and overlaps, and adds the resulting
 * animation to the layer.
 */
#include "platform/ui/animation/KeyframeRecorder.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/animation/AnimationCompletion.h"
#include "platform/ui/animation/KeyframeAnimation.h"
#include "platform/ui/layer/Layer.h"

namespace pf::ui {
namespace {

double unit(double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0; }

}  // namespace

void KeyframeRecorder::setKeyframe(double relativeStart, double relativeDuration) {
    start_ = unit(relativeStart);
    // Cut so that the keyframe ends by 1: start 0.8 with duration 0.5 lasts 0.2.
    duration_ = std::min(unit(relativeDuration), 1 - start_);
}

void KeyframeRecorder::record(const std::shared_ptr<Layer>& layer, const std::string& key, const AnimatableValue& from,
                              const AnimatableValue& to) {
    auto track = std::find_if(tracks_.begin(), tracks_.end(), [&](const Track& t) {
        return t.key == key && t.layer.lock() == layer;
    });
    if (track == tracks_.end()) {
        // Later calls for the same track ignore `from`, so the initial value stays the one from
        // before the first recorded change.
        tracks_.push_back({layer, key, from, {}});
        track = std::prev(tracks_.end());
    }
    // A property set twice in one keyframe ends on the later value.
    if (!track->steps.empty() && track->steps.back().start == start_ && track->steps.back().end == start_ + duration_) {
        track->steps.back().value = to;
        return;
    }
    track->steps.push_back({start_, start_ + duration_, to});
}

void KeyframeRecorder::addAnimations(double beginTime, double duration, const AnimationOptions& options,
                                     const std::shared_ptr<AnimationCompletion>& completion) const {
    for (const Track& track : tracks_) {
        const std::shared_ptr<Layer> layer = track.layer.lock();
        if (!layer) continue;
        std::vector<Step> steps = track.steps;
        // Stable, so steps with the same start keep the order they were recorded in.
        std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.start < b.start; });
        std::vector<AnimatableValue> values{track.initial};
        std::vector<double> times{0};
        AnimatableValue current = track.initial;
        double reached = 0;
        for (const Step& step : steps) {
            // Overlapping keyframes of one property run one after the other.
            const double start = std::max(step.start, reached);
            // A step of 0.2 to 0.5 after one that reached 0.6 starts and ends at 0.6, which makes
            // it a jump.
            const double end = std::max(step.end, start);
            // Without this extra key the blend would begin at the previous key. A lone step from 0
            // to 10 over 0.5 to 1 gives times 0, 0.5, 1 and values 0, 0, 10.
            if (start > reached) {
                values.push_back(current);
                times.push_back(start);
            }
            values.push_back(step.value);
            times.push_back(end);
            current = step.value;
            reached = end;
        }
        // Holds the last value to the end of the pass, so the key times run from 0 to 1.
        if (reached < 1) {
            values.push_back(current);
            times.push_back(1);
        }
        auto animation = KeyframeAnimation::animationWithKeyPath(track.key);
        animation->setValues(std::move(values));
        animation->setKeyTimes(std::move(times));
        animation->setCalculationMode(options.discreteKeyframes ? KeyframeAnimation::CalculationMode::Discrete
                                                                : KeyframeAnimation::CalculationMode::Linear);
        animation->setDuration(duration);
        animation->setBeginTime(beginTime);
        animation->setAllowsUserInteraction(options.allowUserInteraction);
        if (options.repeat) animation->setRepeatCount(options.repeatCount);
        animation->setAutoreverses(options.autoreverse);
        layer->addAnimation(animation, track.key);
        animation->addCompletion(completion);
    }
}

}  // namespace pf::ui
