#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Veltrano/forecast/neighbours/WeatherMapTileLoader.h"
#include "Veltrano/maps/screen/OVMapViewController.h"
#include "platform/graphics/Size.h"
#include "platform/ui/controller/ViewController.h"

namespace vbase {
class LocationResult;
}

namespace app {

// The map tab's container as the shell calls on it, and the map-picture loader. The host hands in
// stand-ins, tests recording fakes, the map subsystem the real ones. The map screen itself is the
// map subsystem's (its refresh and zoom stay overridable for the shell's tests).

// The map tab's container; its map screen exists once the container's view has been loaded.
class OVMapViewContainer : public pf::ui::ViewController {
public:
    virtual std::shared_ptr<OVMapViewController> mapViewController() const = 0;
};

}  // namespace app
