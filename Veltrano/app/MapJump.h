#pragma once

#include <memory>
#include <string>

namespace pf::ui {
class TabBarController;
class ViewController;
}  // namespace pf::ui
namespace vbase {
class LocationResult;
}

namespace app {

// Shows the map tab centred on a place: finds the tab container (the phone's tab bar, or the one
// inside a tablet's split view), selects the first tab that holds the map screen, refreshes the
// map and, once that succeeded, zooms it to the place with the given layer. Main thread only.
class MapJump {
public:
    MapJump() = delete;

    static void jumpToMapEngineCenteredOnLocation(pf::ui::TabBarController* tabs, pf::ui::ViewController* root,
                                                  std::shared_ptr<vbase::LocationResult> location,
                                                  const std::string& parameter);
    // The phone's tab bar controller, else the one a split view shows; none without either.
    static pf::ui::TabBarController* tabContainer(pf::ui::TabBarController* tabs, pf::ui::ViewController* root);
};

}  // namespace app
