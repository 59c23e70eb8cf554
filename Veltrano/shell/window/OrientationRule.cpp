/*
 * Works out the orientation mask from the device kind and the tab bar's current controllers. On a
 * phone a presented screen is asked before the selected tab, and portrait is the answer when there
 * is no controller to ask.
 */
#include "Veltrano/shell/window/OrientationRule.h"

#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/view/Device.h"

namespace app {

namespace {

using namespace pf::ui;

// A navigation controller's first screen speaks for its stack.
const ViewController* deciding(const ViewController* controller) {
    // A null controller fails the cast and comes back as null, which the caller turns into
    // portrait, like an empty stack.
    auto navigation = dynamic_cast<const NavigationController*>(controller);
    if (!navigation) return controller;
    return navigation->viewControllers().empty() ? nullptr : navigation->viewControllers().front().get();
}

}  // namespace

unsigned OrientationRule::supportedInterfaceOrientations(const TabBarController* tabBarController) {
    if (Device::currentDevice().userInterfaceIdiom() != Device::UserInterfaceIdiom::Phone)
        return InterfaceOrientationMaskAll;
    if (!tabBarController) return InterfaceOrientationMaskPortrait;

    const ViewController* presented = tabBarController->presentedViewController();
    // A screen on its way out no longer counts, so the selected tab decides while it is leaving.
    if (presented && !presented->isBeingDismissed() && !presented->isMovingFromParentViewController()) {
        // A presented screen outside a navigation controller gets this fixed mask; its own is not
        // asked.
        if (!dynamic_cast<const NavigationController*>(presented)) return InterfaceOrientationMaskAllButUpsideDown;
        const ViewController* first = deciding(presented);
        return first ? first->supportedInterfaceOrientations() : InterfaceOrientationMaskPortrait;
    }
    const ViewController* selected = deciding(tabBarController->selectedViewController());
    return selected ? selected->supportedInterfaceOrientations() : InterfaceOrientationMaskPortrait;
}

}  // namespace app
