#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/animation/AnimationOptions.h"

namespace pf::ui {

class Layer;
class LayerAction;
class View;

// The view animations behind View's animation calls. A block's changes to the layers of views
// become animations from their old values (or from what the layers show, with
// beginFromCurrentState) to the new ones, with the block's timing; the model values are final at
// once. The completion runs when the last of the block's animations is over — finished unless one
// was removed or replaced first — or on the next turn of the main loop when the block animated
// nothing (no change, no duration, or animations off). Main thread only.
class ViewAnimator {
public:
    // A spring block's damping ratio and initial velocity (whole distances per second).
    struct Spring {
        double dampingRatio;
        double velocity;
    };

    static void animate(double duration, double delay, const AnimationOptions& options, const std::optional<Spring>& spring,
                        const std::function<void()>& animations, AnimationCompletionHandler completion);
    static void animateKeyframes(double duration, double delay, const AnimationOptions& options,
                                 const std::function<void()>& animations, AnimationCompletionHandler completion);
    // Inside a keyframe block: the changes of `animations` happen over that share of its time.
    static void addKeyframe(double relativeStart, double relativeDuration, const std::function<void()>& animations);
    static void transitionWithView(View& view, double duration, const AnimationOptions& options,
                                   const std::function<void()>& animations, AnimationCompletionHandler completion);
    static void transitionFromView(View& from, const std::shared_ptr<View>& to, double duration,
                                   const AnimationOptions& options, AnimationCompletionHandler completion);
    static void performWithoutAnimation(const std::function<void()>& actions);

    // What a view answers for its layer's change of `key`: an animation inside an animating block,
    // else no action at all.
    static std::shared_ptr<LayerAction> actionForLayer(const Layer& layer, const std::string& key);
};

}  // namespace pf::ui
