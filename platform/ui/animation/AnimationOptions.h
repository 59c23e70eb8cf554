#pragma once

#include <functional>
#include <limits>

namespace pf::ui {

// The pace of a view animation.
enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

// How a view transition shows one content giving way to another.
enum class AnimationTransition { None, FlipFromLeft, FlipFromRight, CrossDissolve };

// How a view animation runs; the defaults are the platform's.
struct AnimationOptions {
    AnimationCurve curve = AnimationCurve::EaseInOut;
    // Views being animated take touches meanwhile (otherwise hit tests pass them by).
    bool allowUserInteraction = false;
    // Starts from what the layer shows now, where an animation of the same property runs, rather
    // than from its model value.
    bool beginFromCurrentState = false;
    // Repeats `repeatCount` times (for ever unless given; fractions stop part-way).
    bool repeat = false;
    double repeatCount = std::numeric_limits<double>::infinity();
    // Each pass runs forward, then back.
    bool autoreverse = false;
    // Transitions only.
    AnimationTransition transition = AnimationTransition::None;
    // A transition between views hides the old one and shows the new one instead of removing and
    // adding them.
    bool showHideTransitionViews = false;
    // Keyframe animations only: blended (false) or held until each keyframe (true).
    bool discreteKeyframes = false;
};

// Told once when the animations of a block are over: finished when all ran to their end.
using AnimationCompletionHandler = std::function<void(bool finished)>;

}  // namespace pf::ui
