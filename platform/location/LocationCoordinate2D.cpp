/*
 * Checks a coordinate's ranges; the poles and both ends of the longitude range count as valid.
 */
#include "platform/location/LocationCoordinate2D.h"

#include <cmath>

namespace pf {

bool LocationCoordinate2D::isValid() const {
    return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90.0 &&
           std::fabs(longitude) <= 180.0;
}

}  // namespace pf
