#pragma once

#include <memory>

#include "platform/ui/animation/Animation.h"
#include "platform/ui/animation/AnimationOptions.h"

namespace pf::ui {

// A change of a layer's whole content shown as one movement (a flip, a cross-fade) rather than
// per property: it carries no value of its own. Runs under the key "transition".
class LayerTransition : public Animation {
public:
    static constexpr const char* kTransitionKey = "transition";

    static std::shared_ptr<LayerTransition> animationWithType(AnimationTransition type);
    LayerTransition() = default;

    AnimationTransition type() const { return type_; }
    void setType(AnimationTransition type) { type_ = type; }

    std::optional<AnimatableValue> valueAt(double time) const override {
        (void)time;
        return std::nullopt;
    }

private:
    AnimationTransition type_ = AnimationTransition::CrossDissolve;
};

}  // namespace pf::ui
