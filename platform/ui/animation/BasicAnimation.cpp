/*
 * Interpolates between two values, taking a missing one from the layer's model in willRunOn.
 */
#include "platform/ui/animation/BasicAnimation.h"

#include "platform/ui/layer/Layer.h"

namespace pf::ui {

std::shared_ptr<BasicAnimation> BasicAnimation::animationWithKeyPath(std::string keyPath) {
    auto animation = std::make_shared<BasicAnimation>();
    animation->setKeyPath(std::move(keyPath));
    return animation;
}

std::optional<AnimatableValue> BasicAnimation::valueAt(double time) const {
    // With one value known, it is held for the whole run; with neither, the result is empty.
    if (!fromValue_ || !toValue_) return toValue_ ? toValue_ : fromValue_;
    return interpolate(*fromValue_, *toValue_, progressAt(time));
}

void BasicAnimation::willRunOn(const Layer& layer) {
    // Values already set win over the model.
    if (fromValue_ && toValue_) return;
    const std::optional<AnimatableValue> model = layer.valueForKey(keyPath());
    if (!fromValue_) fromValue_ = model;
    if (!toValue_) toValue_ = model;
}

}  // namespace pf::ui
