/*
 * Hands layout passes and responder lookups to the controller; once detached, layout does nothing
 * and lookups fall back to the plain view's.
 */
#include "platform/ui/controller/ControllerRootView.h"

#include "platform/ui/controller/ViewController.h"

namespace pf::ui {

void ControllerRootView::layoutSubviews() {
    if (!controller_) return;
    controller_->viewWillLayoutSubviews();
    controller_->layoutContainedViews();
    controller_->viewDidLayoutSubviews();
}

Responder* ControllerRootView::nextResponder() const {
    if (controller_) return controller_;
    return View::nextResponder();
}

}  // namespace pf::ui
