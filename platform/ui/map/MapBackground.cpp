/*
 * Paints the ground under a map view: a grey fill over the whole view first, then the world on top
 * of it. The viewport supplies the centre and the degrees per point, from which the painter gets
 * its north-west corner and its scale. A viewport without a size draws nothing.
 */
#include "platform/ui/map/MapBackground.h"

#include "platform/geo/BaseMapPainter.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsContext.h"

namespace pf::ui {
namespace {

geo::BaseMapStyle styleFor(MapType type) {
    switch (type) {
        case MapType::Standard: return geo::BaseMapStyle::Standard;
        case MapType::Satellite: return geo::BaseMapStyle::Satellite;
        case MapType::Hybrid: return geo::BaseMapStyle::Hybrid;
    }
    return geo::BaseMapStyle::Standard;
}

const Color kBeyondThePoles = Color::colorWithWhite(0.88);

}  // namespace

void MapBackground::draw(GraphicsContext& context, const MapViewport& viewport, MapType type) {
    if (!viewport.hasSize()) return;
    const Size size = viewport.size();
    const double degrees = viewport.degreesPerPoint();
    const CoordinateRegion& shown = viewport.region();
    context.saveGState();
    context.setFillColor(kBeyondThePoles);
    context.fillRect({0, 0, size.width, size.height});
    // The corner lies half the view away from the centre: at 0.5 degrees per point and 400 points
    // of width, west is 400 / 2 * 0.5 = 100 degrees less than the centre's longitude.
    geo::BaseMapPainter::draw(context,
                              {.west = shown.center.longitude - size.width / 2 * degrees,
                               .north = shown.center.latitude + size.height / 2 * degrees,
                               .degreesPerUnit = degrees,
                               .width = size.width,
                               .height = size.height},
                              styleFor(type));
    context.restoreGState();
}

}  // namespace pf::ui
