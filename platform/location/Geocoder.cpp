/*
 * Looks a position up in the current simulator and reports either one placemark or an error. The
 * lookup runs on the calling thread; only the answer is posted to the main queue.
 */
#include "platform/location/Geocoder.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/location/GeocoderSimulator.h"
#include "platform/location/LocationError.h"

namespace pf {

void Geocoder::reverseGeocodeLocation(const Location& location, Completion completion) const {
    const auto service = GeocoderSimulator::current();
    std::vector<Placemark> found;
    Error error;
    // Reachability is tested first, so an unreachable service gives kNetwork even for an invalid
    // position.
    if (!service->isReachable()) {
        error = Error(LocationError::kDomain, LocationError::kNetwork);
    } else if (auto place = service->placemarkNear(location)) {
        found.push_back(std::move(*place));
    } else {
        error = Error(LocationError::kDomain, LocationError::kGeocodeFoundNoResult);
    }
    DispatchQueue::main().async([completion = std::move(completion), found = std::move(found), error] {
        if (completion) completion(found, error);
    });
}

}  // namespace pf
