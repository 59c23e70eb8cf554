/*
 * Makes and runs the default animation of a layer property: forLayer captures the shown value
 * before the change, and runActionForKey pairs it with the model value after it.
 */
#include "platform/ui/animation/ImplicitAnimationAction.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/animation/BasicAnimation.h"
#include "platform/ui/animation/Transaction.h"
#include "platform/ui/layer/Layer.h"

namespace pf::ui {

std::shared_ptr<LayerAction> ImplicitAnimationAction::forLayer(const Layer& layer, const std::string& key) {
    if (!RunLoop::isMainThread() || !layer.superlayer()) return nullptr;
    if (Transaction::animationDuration() <= 0) return nullptr;
    // Starting from the shown value keeps a change made during a running animation from jumping.
    std::optional<AnimatableValue> from = layer.presentationValueForKey(key);
    if (!from) return nullptr;
    return std::make_shared<ImplicitAnimationAction>(std::move(*from));
}

void ImplicitAnimationAction::runActionForKey(const std::string& key, Layer& layer) {
    auto animation = BasicAnimation::animationWithKeyPath(key);
    animation->setFromValue(from_);
    // The change has been made by now, so this reads the new value.
    animation->setToValue(layer.valueForKey(key));
    animation->setDuration(Transaction::animationDuration());
    animation->setTimingFunction(Transaction::animationTimingFunction());
    layer.addAnimation(std::move(animation), key);
}

}  // namespace pf::ui
