#pragma once

#include "platform/ui/view/View.h"

namespace pf::ui {

class ViewController;

// The view a controller makes for itself: its layout runs inside the controller's layout
// callbacks, and containers place the views they manage there.
class ControllerRootView : public View {
public:
    ControllerRootView(const Rect& frame, ViewController& controller) : View(frame), controller_(&controller) {}

    ViewController* controller() const { return controller_; }
    // The controller going away cuts the link; the view may live on in someone's tree.
    void detach() { controller_ = nullptr; }

    void layoutSubviews() override;

private:
    ViewController* controller_;
};

}  // namespace pf::ui
