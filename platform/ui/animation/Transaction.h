#pragma once

#include <functional>

#include "platform/ui/animation/TimingFunction.h"

namespace pf::ui {

// Groups layer changes: how long their implicit animations run, with which timing, whether they
// run at all, and what to do when the animations added meanwhile are over. Transactions nest;
// a value set in an inner one wins, the rest come from the ones around it. Setting a value with
// none open opens one that ends with the current turn of the main loop. Main thread only (off it,
// reads answer the defaults and writes are ignored).
//
// Implicit animations are those of layers that no view owns (a view's layer animates only inside
// view animation blocks); turning actions off also stops the views' block animations and a
// layer's own actions.
class Transaction {
public:
    static constexpr double kDefaultDuration = 0.25;

    static void begin();
    // Ends the innermost transaction opened with begin; without one it is logged and ignored.
    static void commit();

    static double animationDuration();
    static void setAnimationDuration(double seconds);
    static TimingFunction animationTimingFunction();
    static void setAnimationTimingFunction(const TimingFunction& function);
    static bool disableActions();
    static void setDisableActions(bool disable);
    // Runs once all animations added from now until the transaction ends are over (removed ones
    // count as over); with none, on the next turn of the main loop after it ends.
    static void setCompletionBlock(std::function<void()> completion);

    // The end of the implicit transaction of a turn of the main loop.
    static void commitImplicit();
};

}  // namespace pf::ui
