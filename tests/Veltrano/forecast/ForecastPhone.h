/*
 * Puts a controller on a simulated screen the way an app would, inside a navigation controller in
 * a key window, and offers a driver for touches and time. Construction already settles the layout;
 * after later scrolling or navigation, tests call settle() themselves before looking at views.
 */
#pragma once

#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"

namespace forecasttest {

// A phone (or tablet) window showing `root` in a navigation controller, with a driver.
class Phone {
public:
    explicit Phone(std::shared_ptr<pf::ui::ViewController> root, bool tablet = false, double width = 375)
        : screen_(std::make_shared<pf::ui::Screen>(tablet ? pf::Rect{0, 0, 768, 1024} : pf::Rect{0, 0, width, 667}, 2,
                                                   pf::EdgeInsets{20, 0, 0, 0})),
          window_(std::make_shared<pf::ui::Window>(screen_)),
          navigation_(std::make_shared<pf::ui::NavigationController>(std::move(root))),
          driver_(*window_) {
        // Set before the window gets its controller, so that views loaded from then on see the
        // right kind of device. The width parameter has no effect for a tablet.
        pf::ui::Device::currentDevice().setUserInterfaceIdiom(tablet ? pf::ui::Device::UserInterfaceIdiom::Pad
                                                                     : pf::ui::Device::UserInterfaceIdiom::Phone);
        window_->setRootViewController(navigation_);
        window_->makeKeyAndVisible();
        settle();
    }
    // The device is shared, so a tablet test has to hand it back as a phone.
    ~Phone() {
        window_->setRootViewController(nullptr);
        pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone);
    }
    // Queued work can change the layout and layout can queue work, hence three rounds of both.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            pf::RunLoop::main().runUntilIdle();
            window_->layoutIfNeeded();
        }
    }
    pf::ui::Window& window() { return *window_; }
    pf::ui::NavigationController& navigation() { return *navigation_; }
    pf::ui::testing::Driver& driver() { return driver_; }

private:
    std::shared_ptr<pf::ui::Screen> screen_;
    // Must stay ahead of driver_, which is constructed from the window.
    std::shared_ptr<pf::ui::Window> window_;
    std::shared_ptr<pf::ui::NavigationController> navigation_;
    pf::ui::testing::Driver driver_;
};

}  // namespace forecasttest
