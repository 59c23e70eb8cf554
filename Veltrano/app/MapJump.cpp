/*
 * Brings the map to the front and centres it on a place. tabContainer first finds the tab bar
 * controller, then the tabs are walked in order until one yields a map screen. That tab is
 * selected, and the zoom waits for the map's refresh to report success.
 */
#include "Veltrano/app/MapJump.h"

#include "Veltrano/maps/screen/OVMapViewController.h"
#include "Veltrano/maps/tab/OVMapViewContainer.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/SplitViewController.h"
#include "platform/ui/controller/TabBarController.h"

namespace app {

using namespace pf::ui;

namespace {

// The map screen a tab holds: a container's once its view is loaded, or the top of a navigation stack.
std::shared_ptr<OVMapViewController> mapScreenOf(ViewController& tab) {
    // The container is tested first; only other tabs are searched as navigation stacks, where just
    // the top controller counts.
    if (auto* container = dynamic_cast<OVMapViewContainer*>(&tab)) {
        container->loadViewIfNeeded();
        return container->mapViewController();
    }
    auto* navigation = dynamic_cast<NavigationController*>(&tab);
    if (!navigation || navigation->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<OVMapViewController>(navigation->viewControllers().back());
}

}  // namespace

TabBarController* MapJump::tabContainer(TabBarController* tabs, ViewController* root) {
    if (tabs) return tabs;
    auto* split = dynamic_cast<SplitViewController*>(root);
    if (!split || split->viewControllers().empty()) return nullptr;
    // A collapsed split view shows its first controller, an expanded one its last.
    ViewController* shown = split->isCollapsed() ? split->viewControllers().front().get()
                                                 : split->viewControllers().back().get();
    auto* navigation = dynamic_cast<NavigationController*>(shown);
    // When collapsed, the top of the stack may itself be a navigation controller. For example, an
    // outer stack whose top is an inner stack yields the inner stack here, and the next step takes
    // that one's first controller.
    if (navigation && split->isCollapsed())
        shown = navigation->topViewController();
    if (auto* stack = dynamic_cast<NavigationController*>(shown))
        shown = stack->viewControllers().empty() ? nullptr : stack->viewControllers().front().get();
    // A cast of null gives null, so an empty stack needs no test of its own.
    return dynamic_cast<TabBarController*>(shown);
}

void MapJump::jumpToMapEngineCenteredOnLocation(TabBarController* tabs, ViewController* root,
                                                std::shared_ptr<vbase::LocationResult> location,
                                                const std::string& parameter) {
    auto* container = tabContainer(tabs, root);
    if (!container) return;
    // A copy: selecting a tab must not disturb the walk.
    const auto controllers = container->viewControllers();
    for (const auto& tab : controllers) {
        auto map = tab ? mapScreenOf(*tab) : nullptr;
        if (!map) continue;
        container->setSelectedViewController(tab.get());
        // The callback holds the map and the place by shared pointer, so both live until the
        // refresh answers. Without a place the tab is still selected and refreshed, only the zoom
        // is left out.
        map->refreshViewWithCompletionHandler([map, location, parameter](bool success) {
            if (success && location) map->zoomToLocation(*location, parameter);
        });
        return;
    }
}

}  // namespace app
