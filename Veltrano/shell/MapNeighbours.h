#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/graphics/Size.h"
#include "platform/ui/controller/ViewController.h"

namespace pf {
class Image;
}
namespace vbase {
class LocationResult;
}

namespace app {

// The map screens and the map-picture loader as the shell calls on them: each holds just the
// operations the shell uses. The host hands in stand-ins, tests recording fakes, the map
// subsystem the real ones.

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

// A composed map picture of a place: the picture, its frame time and the layer it shows.
struct MapParameterImage {
    std::shared_ptr<pf::Image> image;
    std::optional<pf::Date> dtg;
    std::optional<std::string> paramID;
    std::optional<std::string> name;
};

// The shared map-picture composer.
class WeatherMapTileLoader {
public:
    // Runs on the loader's own queue: the picture, or none while a request for the same place runs.
    using Completion = std::function<void(std::shared_ptr<MapParameterImage> picture)>;

    virtual ~WeatherMapTileLoader() = default;
    virtual void loadMapTileForLocation(const vbase::LocationResult& location, pf::Size size,
                                        Completion completion) = 0;
};

}  // namespace app
