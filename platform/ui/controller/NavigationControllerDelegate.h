#pragma once

namespace pf::ui {

class NavigationController;
class ViewController;

// Hears a navigation controller change its top screen: before the change and once it is done.
class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController& navigation, ViewController& controller, bool animated) {
        (void)navigation, (void)controller, (void)animated;
    }
    virtual void didShowViewController(NavigationController& navigation, ViewController& controller, bool animated) {
        (void)navigation, (void)controller, (void)animated;
    }
};

}  // namespace pf::ui
