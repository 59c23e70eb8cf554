/*
 * Checks a region's centre and span against the limits a map accepts, and formats the region as
 * text for messages.
 */
#include "platform/ui/map/CoordinateRegion.h"

#include <cmath>

#include "platform/foundation/Format.h"

namespace pf::ui {

bool CoordinateRegion::isValid() const {
    if (!center.isValid()) return false;
    const double lat = span.latitudeDelta;
    const double lon = span.longitudeDelta;
    // NaN and infinite spans stop here; a span of zero passes the range test below.
    if (!std::isfinite(lat) || !std::isfinite(lon)) return false;
    return lat >= 0 && lat <= 180 && lon >= 0 && lon <= 360;
}

std::string CoordinateRegion::description() const {
    return format("<center:%f,%f span:%f,%f>", center.latitude, center.longitude, span.latitudeDelta,
                  span.longitudeDelta);
}

}  // namespace pf::ui
