/*
 * Builds a shared transition animation and sets its type before handing it out.
 */
#include "platform/ui/animation/TransitionAnimation.h"

namespace pf::ui {

std::shared_ptr<TransitionAnimation> TransitionAnimation::animationWithType(AnimationTransition type) {
    auto animation = std::make_shared<TransitionAnimation>();
    animation->setType(type);
    return animation;
}

}  // namespace pf::ui
