#pragma once

#include "platform/ui/view/View.h"

namespace pf::ui {

class ViewController;

// The view a controller makes for itself: its layout runs inside the controller's layout
// callbacks, containers place the views they manage there, and its controller follows it in the
// responder chain.
class ControllerRootView : public View {
public:
    ControllerRootView(const Rect& frame, ViewController& controller) : View(frame), controller_(&controller) {}

    ViewController* controller() const { return controller_; }
    // The controller going away cuts the link; the view may live on in someone's tree.
    void detach() { controller_ = nullptr; }

    void layoutSubviews() override;
    // Events this view leaves go to its controller, then on up the tree.
    Responder* nextResponder() const override;

private:
    ViewController* controller_;
};

}  // namespace pf::ui
