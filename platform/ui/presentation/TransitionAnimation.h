#pragma once

#include <functional>

namespace pf::ui {

// The one place where transitions between screens (push, pop, present, dismiss, popovers) run
// their animation. The changes are applied at once, so model values are final immediately; an
// animated transition completes on the next turn of the main loop, a transition without
// animation before `run` returns.
class TransitionAnimation {
public:
    static void run(bool animated, double duration, const std::function<void()>& changes,
                    std::function<void(bool finished)> completion);
};

}  // namespace pf::ui
