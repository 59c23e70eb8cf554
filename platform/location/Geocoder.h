#pragma once

#include <functional>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/location/Location.h"
#include "platform/location/Placemark.h"

namespace pf {

// Turns a position into the names of the place there, from the places the sandbox's geocoding
// service knows (pf::GeocoderSimulator: a test's table, or the demo's gazetteer).
class Geocoder {
public:
    // The place mark of the nearest known place, or an error: LocationError::kGeocodeFoundNoResult when no known
    // place lies near the position (or it is no position on earth), kNetwork when the service is
    // out of reach.
    using Completion = std::function<void(std::vector<Placemark> placemarks, Error error)>;

    // Answers on the main queue, never before returning.
    void reverseGeocodeLocation(const Location& location, Completion completion) const;
};

}  // namespace pf
