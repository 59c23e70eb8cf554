#pragma once

#include <cstddef>
#include <functional>

namespace pf::ui {

// Waits for a group of animations (those of one animation block or transaction) and runs its
// handler once, when the last has stopped: finished only when all of them ran to their end. A
// group sealed with nothing to wait for runs its handler, finished, on the next turn of the main
// loop.
class AnimationCompletion {
public:
    explicit AnimationCompletion(std::function<void(bool finished)> handler) : handler_(std::move(handler)) {}

    void animationWillRun() { ++pending_; }
    void animationDidStop(bool finished);
    // No animation joins after this.
    void seal();
    // Runs the handler on the next turn of the main loop whatever is pending (a block that ran
    // without animating anything).
    void finishLater(bool finished);
    // Whether a stop can still be heard: a group without handler, or one that has run it, tells
    // nobody.
    bool hasHandler() const { return !fired_ && static_cast<bool>(handler_); }

private:
    void fire();

    std::function<void(bool)> handler_;
    std::size_t pending_ = 0;
    bool allFinished_ = true;
    bool sealed_ = false;
    bool fired_ = false;
};

}  // namespace pf::ui
