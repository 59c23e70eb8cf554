/*
 * Builds the shared layer transition that ViewAnimator then times and adds to a layer.
 */
#include "platform/ui/animation/LayerTransition.h"

namespace pf::ui {

std::shared_ptr<LayerTransition> LayerTransition::animationWithType(AnimationTransition type) {
    auto animation = std::make_shared<LayerTransition>();
    animation->setType(type);
    return animation;
}

}  // namespace pf::ui
