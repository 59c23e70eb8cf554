#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Veltrano/forecast/neighbours/WeatherMapTileLoader.h"
#include "platform/graphics/Size.h"
#include "platform/ui/controller/ViewController.h"

namespace vbase {
class LocationResult;
}

namespace app {

// The map screens as the shell calls on them, each with just the operations the shell uses, and
// the map-picture loader. The host hands in stand-ins, tests recording fakes, the map subsystem
// the real ones.

// The map screen: refreshes its layers, then zooms to a place with a layer.
class OVMapViewController : public pf::ui::ViewController {
public:
    // The completion runs on the main queue.
    virtual void refreshViewWithCompletionHandler(std::function<void(bool success)> completion) = 0;
    virtual void zoomToLocation(const vbase::LocationResult& location, const std::string& parameter) = 0;
};

// The map tab's container; its map screen exists once the container's view has been loaded.
class OVMapViewContainer : public pf::ui::ViewController {
public:
    virtual std::shared_ptr<OVMapViewController> mapViewController() const = 0;
};

}  // namespace app
