#pragma once

#include <optional>

#include "platform/geo/BaseMapStyle.h"
#include "platform/geo/WorldAtlas.h"
#include "platform/graphics/Color.h"

namespace pf {
class GraphicsContext;
}

namespace pf::geo {

// The part of the flat (equirectangular) world map to draw: its north-west corner, at the origin
// of user space, y down, and one scale in degrees per user unit on both axes. Longitudes may run
// past ±180: the world repeats east and west.
struct GeoFrame {
    double west = -180;
    double north = 90;
    double degreesPerUnit = 1;
    double width = 360;
    double height = 180;
};

// Draws sea, land and country borders into a frame, at the atlas scale that suits the device
// pixels the context draws to. Only the coasts and borders near the frame are drawn, so a tile of
// a deep zoom level costs little more than one of the whole world; points are placed on a grid
// of quarter pixels counted from the map's corner, so frames side by side (tiles) meet without a
// seam. Outside the latitudes ±90 nothing is drawn.
class BaseMapPainter {
public:
    // Borders are a user unit wide at small scales, growing to 2.5 units at street level, as
    // a map zoomed in draws them.
    static double borderWidth(double degreesPerUnit);

    BaseMapPainter() = delete;

    static void draw(GraphicsContext& context, const GeoFrame& frame, BaseMapStyle style,
                     const WorldAtlas& atlas = WorldAtlas::shared());

    static Color seaColor(BaseMapStyle style);
    // The satellite styles colour land by latitude: ice, tundra, forest, desert, rain forest.
    static Color landColor(BaseMapStyle style, double latitude);
    // None where the style draws no borders.
    static std::optional<Color> borderColor(BaseMapStyle style);
};

}  // namespace pf::geo
