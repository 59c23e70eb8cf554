#pragma once

#include "platform/graphics/EdgeInsets.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Size.h"
#include "platform/location/LocationCoordinate2D.h"
#include "platform/ui/map/CoordinateRegion.h"
#include "platform/ui/map/MapRect.h"

namespace pf::ui {

// What a map view of a given size shows for the region asked of it: the flat map drawn at one
// scale on both axes (degrees per point), so the region shown holds the one asked for and grows
// along one axis to the view's proportions. It never shows less than the closest zoom nor more
// than the world from pole to pole (or its whole width, in a view wider than the world's
// proportions), and keeps its latitudes between the poles. Points are in the view's
// bounds, y down; longitudes wrap, so the world repeats east and west.
class MapViewport {
public:
    // Degrees per point at the closest zoom.
    static constexpr double kMinimumDegreesPerPoint = 1e-6;

    // Without a size the region is shown as asked (nothing is drawn yet).
    MapViewport(const CoordinateRegion& asked, const Size& size);

    const CoordinateRegion& region() const { return region_; }
    const Size& size() const { return size_; }
    // 0 without a size.
    double degreesPerPoint() const { return degreesPerPoint_; }
    bool hasSize() const { return degreesPerPoint_ > 0; }

    // Of the world's copies, the one nearest the centre of the view.
    Point pointForCoordinate(const LocationCoordinate2D& coordinate) const;
    LocationCoordinate2D coordinateForPoint(const Point& point) const;
    // The y of a latitude and the x of a longitude offset from the centre (no wrapping).
    double yForLatitude(double latitude) const;
    double xForLongitudeOffset(double offset) const;

    // The region to ask for so that `rect` fills the view inset by `padding` (the whole view when
    // the padding leaves no room).
    CoordinateRegion regionShowing(const MapRect& rect, const EdgeInsets& padding) const;

private:
    CoordinateRegion region_;
    Size size_;
    double degreesPerPoint_ = 0;
};

}  // namespace pf::ui
