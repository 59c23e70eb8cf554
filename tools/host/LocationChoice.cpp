/*
 * Turns the command's options into one location, asking the place search only when an option calls
 * for it.
 */
#include "tools/host/LocationChoice.h"

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "tools/host/PlaceSearch.h"

namespace host {

std::shared_ptr<vbase::LocationResult> LocationChoice::resolve(const HostOptions& options, const std::string& server) {
    // An identifier wins over coordinates when both are given.
    if (options.locationID) return PlaceSearch(server).byID(*options.locationID);
    if (options.coordinates) return PlaceSearch(server).nearest(options.coordinates->latitude, options.coordinates->longitude);
    return vbase::LocationResult::defaultSearchResult();
}

}  // namespace host
