/*
 * Takes the coordinate from the stored fix, or a default one.
 */
#include "platform/ui/map/UserLocation.h"

namespace pf::ui {

LocationCoordinate2D UserLocation::coordinate() const {
    return location_ ? location_->coordinate() : LocationCoordinate2D{};
}

}  // namespace pf::ui
