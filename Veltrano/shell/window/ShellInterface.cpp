/*
 * Creates the window and sets up its root screen in two steps that must run in this order.
 * makeWindow installs an empty tab bar controller or split view controller, depending on the
 * device; setupInterface finds that root again by its type and fills or styles it. A root of
 * another type is left alone.
 */
#include "Veltrano/shell/window/ShellInterface.h"

#include <map>
#include <string>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/OVBadge.h"
#include "platform/foundation/Log.h"
#include "platform/ui/controller/SplitViewController.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/Window.h"

namespace app {

using namespace pf::ui;

namespace {

bool isPhone() { return Device::currentDevice().userInterfaceIdiom() == Device::UserInterfaceIdiom::Phone; }

std::shared_ptr<ViewController> initialControllerOf(const std::string& name) {
    auto storyboard = Storyboard::named(name);
    // A missing storyboard gives null, which setupInterface logs and leaves out of the tabs.
    return storyboard ? storyboard->instantiateInitialViewController() : nullptr;
}

}  // namespace

std::shared_ptr<Window> ShellInterface::makeWindow() {
    auto window = std::make_shared<Window>();
    if (isPhone())
        window->setRootViewController(std::make_shared<TabBarController>());
    else
        window->setRootViewController(std::make_shared<SplitViewController>());
    return window;
}

std::shared_ptr<TabBarController> ShellInterface::setupInterface(Window& window,
                                                                 std::weak_ptr<TabBarControllerDelegate> delegate) {
    // The interface files the screens load by name and that code builds.
    OVBadge::registerNib();
    if (!isPhone()) {
        if (auto split = std::dynamic_pointer_cast<SplitViewController>(window.rootViewControllerPtr())) {
            split->setPresentsWithGesture(false);
            split->view().setBackgroundColor(Colors::tableSeparator());
        }
        return nullptr;
    }
    auto tabs = std::dynamic_pointer_cast<TabBarController>(window.rootViewControllerPtr());
    if (!tabs) return nullptr;
    // The delegate is in place before the tab bar receives its controllers below.
    tabs->setDelegate(std::move(delegate));

    // The tabs' storyboards are instantiated in the order the original interface did.
    std::map<std::string, std::shared_ptr<ViewController>> byName;
    // Creation order and tab order differ, so the map holds the controllers in between. A tab name
    // missing from this list would be found as null below and reported as having no storyboard.
    for (const char* name : {"graphs", "weather", "more", "maps"}) byName[name] = initialControllerOf(name);

    TabBarController::Controllers controllers;
    for (const char* name : kTabStoryboards) {
        // A tab left out moves the later ones forward: without "graphs" the tabs are weather, maps
        // and more at indexes 0, 1 and 2.
        if (auto controller = byName[name])
            controllers.push_back(controller);
        else
            pf::Log::write(std::string("interface: no storyboard \"") + name + "\" for its tab");
    }
    tabs->setViewControllers(std::move(controllers));
    return tabs;
}

}  // namespace app
