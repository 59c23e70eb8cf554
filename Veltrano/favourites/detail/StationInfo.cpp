/*
 * Widens a station's single-precision coordinates to doubles for the map; hasCoordinate() tells
 * real zeros from absent ones.
 */
#include "Veltrano/favourites/detail/StationInfo.h"

namespace app {

pf::LocationCoordinate2D StationInfo::coordinate() const {
    return {static_cast<double>(latitude_.value_or(0.0f)), static_cast<double>(longitude_.value_or(0.0f))};
}

}  // namespace app
