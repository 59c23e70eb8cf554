#pragma once

#include "platform/ui/map/MapType.h"
#include "platform/ui/map/MapViewport.h"

namespace pf {
class GraphicsContext;
}

namespace pf::ui {

// The ground of a map view: the world's fill in the look of the map type, grey beyond the poles,
// and a graticule of parallels and meridians at a round spacing that keeps its lines apart, the
// equator and the prime meridian drawn stronger.
class MapBackground {
public:
    // Lines at least this many points apart.
    static constexpr double kMinimumLineGap = 48;

    // The graticule's spacing in degrees at a scale of `degreesPerPoint`.
    static double graticuleSpacing(double degreesPerPoint);
    static void draw(GraphicsContext& context, const MapViewport& viewport, MapType type);
};

}  // namespace pf::ui
