#pragma once

#include <functional>
#include <vector>

#include "platform/graphics/Size.h"

namespace pf::ui {

class Window;

// Handed to controllers whose space changes size (a rotation, a window resize): they add
// changes to run along with the new layout, and work for when it has finished. The changes run
// at once, as the new frames are set; the completions run after them, in the order added.
class TransitionCoordinator {
public:
    using Step = std::function<void(const TransitionCoordinator&)>;

    explicit TransitionCoordinator(double duration = 0.3) : duration_(duration) {}

    double transitionDuration() const { return duration_; }
    bool isAnimated() const { return duration_ > 0; }
    bool isCancelled() const { return false; }
    // Answers true: the changes will run.
    bool animateAlongsideTransition(Step animation, Step completion = {});

    // Resizes `window` to `size`: its controllers hear viewWillTransitionToSize first (the root,
    // then what it presents), then the window takes the size, lays out and hands out new traits,
    // then the changes and completions the controllers added run.
    static void transitionWindowToSize(Window& window, const Size& size, double duration = 0.3);

private:
    void runAnimations() const;
    void runCompletions() const;

    double duration_;
    std::vector<Step> animations_;
    std::vector<Step> completions_;
};

}  // namespace pf::ui
