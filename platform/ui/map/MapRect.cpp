/*
 * Converts points and regions between coordinates and the flat map plane. Latitude changes
 * direction on the way, since y grows south, and longitudes are wrapped on the way back, so a
 * rectangle across the 180th meridian still gives an ordinary centre.
 */
#include "platform/ui/map/MapRect.h"

#include <cmath>

namespace pf::ui {

bool MapRect::containsPoint(const MapPoint& point) const {
    if (!(point.y >= y && point.y < y + height)) return false;
    // A rectangle from x 350 with a width of 20 holds longitude -175, which is x 5, through the
    // copy at 365.
    for (const double copy : {point.x, point.x + kWorldWidth, point.x - kWorldWidth}) {
        if (copy >= x && copy < x + width) return true;
    }
    return false;
}

MapPoint mapPointForCoordinate(const LocationCoordinate2D& coordinate) {
    return {coordinate.longitude + 180, 90 - coordinate.latitude};
}

LocationCoordinate2D coordinateForMapPoint(const MapPoint& point) {
    // fmod keeps the sign of its first argument: -10 stays -10 and is then lifted to 350.
    double x = std::fmod(point.x, MapRect::kWorldWidth);
    if (x < 0) x += MapRect::kWorldWidth;
    // The eastern edge of the plane is the 180th meridian again, not a longitude past it.
    if (x == 0 && point.x > 0) x = MapRect::kWorldWidth;
    return {90 - point.y, x - 180};
}

MapRect mapRectForRegion(const CoordinateRegion& region) {
    const MapPoint center = mapPointForCoordinate(region.center);
    const CoordinateSpan& span = region.span;
    return {center.x - span.longitudeDelta / 2, center.y - span.latitudeDelta / 2, span.longitudeDelta,
            span.latitudeDelta};
}

CoordinateRegion regionForMapRect(const MapRect& rect) {
    return {coordinateForMapPoint({rect.midX(), rect.midY()}), {rect.height, rect.width}};
}

}  // namespace pf::ui
