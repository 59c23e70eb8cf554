#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/animation/AnimatableValue.h"
#include "platform/ui/animation/AnimationOptions.h"

namespace pf::ui {

class AnimationCompletion;
class Layer;

// Collects the changes of a keyframe block: each layer property's value before the block and the
// values each keyframe (a share of the block's time) sets, then makes one keyframe animation per
// property that holds each value until its keyframe starts and reaches the next by its end.
class KeyframeRecorder {
public:
    // The keyframe whose changes come next; changes outside any keyframe span the whole block.
    void setKeyframe(double relativeStart, double relativeDuration);
    void clearKeyframe() { setKeyframe(0, 1); }
    bool inKeyframe() const { return inKeyframe_; }
    void setInKeyframe(bool inside) { inKeyframe_ = inside; }

    void record(const std::shared_ptr<Layer>& layer, const std::string& key, const AnimatableValue& from,
                const AnimatableValue& to);

    // Adds the animations, starting at `beginTime` and lasting `duration`; each joins `completion`.
    void addAnimations(double beginTime, double duration, const AnimationOptions& options,
                       const std::shared_ptr<AnimationCompletion>& completion) const;

private:
    struct Step {
        double start;
        double end;
        AnimatableValue value;
    };
    struct Track {
        std::weak_ptr<Layer> layer;
        std::string key;
        AnimatableValue initial;
        std::vector<Step> steps;
    };

    double start_ = 0;
    double duration_ = 1;
    bool inKeyframe_ = false;
    std::vector<Track> tracks_;
};

}  // namespace pf::ui
