#pragma once

#include <functional>
#include <memory>

namespace pf::ui {

class AnimatedTransitioning;
class ViewController;

// Presents and dismisses controllers: adapts the style, makes the container view in the window,
// sends the appearance calls, runs the animator (the delegate's, else the platform's through
// the transition animation) and, once the animator reports, settles the bookkeeping and runs
// the completion.
class ModalTransition {
public:
    static void present(ViewController& source, std::shared_ptr<ViewController> controller, bool animated,
                        std::function<void()> completion);
    static void dismiss(ViewController& source, bool animated, std::function<void()> completion);
    // The platform's own animator for a presented controller's transition style.
    static std::shared_ptr<AnimatedTransitioning> defaultAnimator(bool presenting);
};

}  // namespace pf::ui
