/*
 * Reads the coordinate and texts from the held record at each call and keeps no copies.
 */
#include "Veltrano/favourites/map/LocationAnnotation.h"

#include "VeltranoBaseFramework/data/location/LocationResult.h"

namespace app {

pf::LocationCoordinate2D LocationAnnotation::coordinate() const {
    // Copied field by field, as the framework and the platform each have their own coordinate
    // type.
    const vbase::LocationCoordinate2D at = record_->coordinate();
    return {at.latitude, at.longitude};
}

std::optional<std::string> LocationAnnotation::title() const { return record_->name(); }

std::optional<std::string> LocationAnnotation::subtitle() const { return record_->sub(); }

}  // namespace app
