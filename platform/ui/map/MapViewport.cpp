#include "platform/ui/map/MapViewport.h"

#include <algorithm>
#include <cmath>

namespace pf::ui {
namespace {

// The difference of two longitudes, within −180 … 180.
double longitudeOffset(double longitude, double from) {
    double offset = std::fmod(longitude - from, 360.0);
    if (offset < -180) offset += 360;
    if (offset >= 180) offset -= 360;
    return offset;
}

double wrapLongitude(double longitude) {
    return longitude >= -180 && longitude <= 180 ? longitude : longitudeOffset(longitude, 0);
}

}  // namespace

MapViewport::MapViewport(const CoordinateRegion& asked, const Size& size) : region_(asked), size_(size) {
    if (!(size.width > 0) || !(size.height > 0)) return;
    // Zoomed out as far as it goes, the world fills the view from pole to pole (or, in a view
    // wider than the world's proportions, its whole width): the poles end the map, the longitudes
    // repeat, so no band beyond the map shows above or below it.
    const double widest = std::min(MapRect::kWorldWidth / size.width, MapRect::kWorldHeight / size.height);
    const double wanted = std::max(asked.span.longitudeDelta / size.width, asked.span.latitudeDelta / size.height);
    degreesPerPoint_ = std::clamp(wanted, kMinimumDegreesPerPoint, widest);

    const double latitudeSpan = std::min(size.height * degreesPerPoint_, MapRect::kWorldHeight);
    const double longitudeSpan = std::min(size.width * degreesPerPoint_, MapRect::kWorldWidth);
    const double limit = 90 - latitudeSpan / 2;
    region_.center.latitude = std::clamp(asked.center.latitude, -limit, limit);
    region_.center.longitude = wrapLongitude(asked.center.longitude);
    region_.span = {latitudeSpan, longitudeSpan};
}

double MapViewport::yForLatitude(double latitude) const {
    return size_.height / 2 - (latitude - region_.center.latitude) / degreesPerPoint_;
}

double MapViewport::xForLongitudeOffset(double offset) const { return size_.width / 2 + offset / degreesPerPoint_; }

Point MapViewport::pointForCoordinate(const LocationCoordinate2D& coordinate) const {
    if (!hasSize()) return {};
    return {xForLongitudeOffset(longitudeOffset(coordinate.longitude, region_.center.longitude)),
            yForLatitude(coordinate.latitude)};
}

LocationCoordinate2D MapViewport::coordinateForPoint(const Point& point) const {
    if (!hasSize()) return region_.center;
    const double latitude = region_.center.latitude - (point.y - size_.height / 2) * degreesPerPoint_;
    const double longitude = region_.center.longitude + (point.x - size_.width / 2) * degreesPerPoint_;
    return {std::clamp(latitude, -90.0, 90.0), wrapLongitude(longitude)};
}

CoordinateRegion MapViewport::regionShowing(const MapRect& rect, const EdgeInsets& padding) const {
    const CoordinateRegion plain = regionForMapRect(rect);
    if (!hasSize()) return plain;
    double innerWidth = size_.width - padding.left - padding.right;
    double innerHeight = size_.height - padding.top - padding.bottom;
    EdgeInsets used = padding;
    if (!(innerWidth > 0) || !(innerHeight > 0)) {
        innerWidth = size_.width;
        innerHeight = size_.height;
        used = {};
    }
    const double scale = std::max(rect.width / innerWidth, rect.height / innerHeight);
    // The rectangle's middle sits in the middle of the inset area, off the view's by half the
    // difference of opposite insets.
    const double dx = (used.left - used.right) / 2 * scale;
    const double dy = (used.top - used.bottom) / 2 * scale;
    CoordinateRegion region = plain;
    region.center.longitude = wrapLongitude(plain.center.longitude - dx);
    region.center.latitude = std::clamp(plain.center.latitude + dy, -90.0, 90.0);
    region.span = {std::min(size_.height * scale, MapRect::kWorldHeight),
                   std::min(size_.width * scale, MapRect::kWorldWidth)};
    return region;
}

}  // namespace pf::ui
