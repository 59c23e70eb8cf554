#pragma once

#include "platform/location/LocationCoordinate2D.h"
#include "platform/ui/map/CoordinateRegion.h"

namespace pf::ui {

// A point of the flat map the map view draws: the equirectangular plane, in degrees, x growing
// east from the 180th meridian (0 … 360) and y south from the north pole (0 … 180).
struct MapPoint {
    double x = 0;
    double y = 0;

    bool operator==(const MapPoint&) const = default;
};

// A rectangle of that plane; its x range may run past 360 where it crosses the 180th meridian.
struct MapRect {
    static constexpr double kWorldWidth = 360;
    static constexpr double kWorldHeight = 180;

    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    static MapRect world() { return {0, 0, kWorldWidth, kWorldHeight}; }

    bool operator==(const MapRect&) const = default;

    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
    bool isNull() const { return width <= 0 || height <= 0; }
    // Points on the far edges lie outside. The world repeats east and west: a rectangle across
    // the 180th meridian holds the points on both sides of it.
    bool containsPoint(const MapPoint& point) const;
};

MapPoint mapPointForCoordinate(const LocationCoordinate2D& coordinate);
// Longitudes come back within ±180.
LocationCoordinate2D coordinateForMapPoint(const MapPoint& point);
MapRect mapRectForRegion(const CoordinateRegion& region);
CoordinateRegion regionForMapRect(const MapRect& rect);

}  // namespace pf::ui
