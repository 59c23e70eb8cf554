#pragma once

#include "platform/ui/map/MapType.h"
#include "platform/ui/map/MapViewport.h"

namespace pf {
class GraphicsContext;
}

namespace pf::ui {

// The ground of a map view: the world's sea, land and country borders in the look of the map
// type (the satellite type without borders), grey beyond the poles.
class MapBackground {
public:
    static void draw(GraphicsContext& context, const MapViewport& viewport, MapType type);
};

}  // namespace pf::ui
