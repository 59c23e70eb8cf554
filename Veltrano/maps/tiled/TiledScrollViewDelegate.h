#pragma once

#include <memory>

#include "VeltranoBaseFramework/maps/geometry/MapRect.h"
#include "platform/graphics/Point.h"

namespace pf::ui {
class View;
}
namespace vbase {
class Location;
}

namespace app {

class MapScrollView;

// What the tiled map view tells its owner; every notice is optional and does nothing unless
// overridden.
class TiledScrollViewDelegate {
public:
    virtual ~TiledScrollViewDelegate() = default;

    // The visible map rectangle in degrees (west longitude, north latitude, longitude span,
    // negative latitude span) after it changed.
    virtual void mapBoundDidChangeToRect(MapScrollView& view, const vbase::MapRect& bounds) {
        (void)view;
        (void)bounds;
    }
    virtual void tiledScrollViewDidEndZooming(MapScrollView& view) { (void)view; }
    // A tap near a city's marker: the city and its marker view.
    virtual void presentWeatherForLocation(MapScrollView& view, const std::shared_ptr<vbase::Location>& location,
                                           pf::ui::View& marker) {
        (void)view;
        (void)location;
        (void)marker;
    }
    // Any other single tap, at its position in the view's coordinates.
    virtual void handleSingleTapAtPoint(MapScrollView& view, const pf::Point& point) {
        (void)view;
        (void)point;
    }
};

}  // namespace app
