/*
 * Applies the changes first and ignores the duration: `animated` decides just when the completion
 * runs, and it is told true either way.
 */
#include "platform/ui/presentation/TransitionAnimation.h"

#include "platform/foundation/RunLoop.h"

namespace pf::ui {

void TransitionAnimation::run(bool animated, double, const std::function<void()>& changes,
                              std::function<void(bool finished)> completion) {
    if (changes) changes();
    if (!completion) return;
    if (!animated) {
        completion(true);
        return;
    }
    RunLoop::main().post([completion = std::move(completion)] { completion(true); });
}

}  // namespace pf::ui
