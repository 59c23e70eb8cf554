/*
 * Supplies a region list factory that ignores its request and makes a new, plain view controller
 * at each call.
 */
#include "Veltrano/maps/screen/MapScreenNeighbours.h"

#include "platform/ui/controller/ViewController.h"

namespace app {

MapRegionListFactory plainRegionListFactory() {
    return [](const MapRegionListRequest&) { return std::make_shared<pf::ui::ViewController>(); };
}

}  // namespace app
