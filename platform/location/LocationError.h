#pragma once

#include <cstdint>

namespace pf {

// Failures of the location services, as error codes of one domain.
class LocationError {
public:
    static constexpr const char* kDomain = "LocationErrorDomain";
    enum Code : std::int64_t {
        kLocationUnknown = 0,        // no position yet; the manager keeps trying
        kDenied = 1,                 // the user refused (or parental controls forbid) location access
        kNetwork = 2,                // the geocoder's service could not be reached
        kGeocodeFoundNoResult = 8,   // no place near the position
    };

    LocationError() = delete;
};

}  // namespace pf
