#pragma once

#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/location/Location.h"
#include "platform/location/LocationAuthorizationStatus.h"

namespace pf {

class LocationManager;

// Told of a location manager's fixes, failures and authorisation changes, on the main queue.
class LocationManagerDelegate : public virtual Object {
public:
    // The fixes that passed the distance filter, oldest first; never empty.
    virtual void didUpdateLocations(LocationManager& /*manager*/, const std::vector<Location>& /*locations*/) {}
    // LocationError::kLocationUnknown while no position is known yet (updates go on), kDenied
    // when location access is refused.
    virtual void didFailWithError(LocationManager& /*manager*/, const Error& /*error*/) {}
    virtual void didChangeAuthorization(LocationManager& /*manager*/, LocationAuthorizationStatus /*status*/) {}
};

}  // namespace pf
