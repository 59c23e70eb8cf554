#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/location/Location.h"

namespace vbase {
class LocationResult;
}

namespace app {

class AppDelegate;
class DataStore;

// Re-resolves the location-based favourite once the device has moved more than 2000 m from it:
// the fix's location identifier from the offline grid, the place from the location store or
// else by a lookup (then stored), its names from the reverse geocoder. Main thread only.
class SmartFavoriteRefresh {
public:
    static constexpr double kSignificantDistance = 2000;  // metres
    // The place, or none when no identifier or no place was found.
    using LocationCompletion = std::function<void(std::shared_ptr<vbase::LocationResult> location)>;

    SmartFavoriteRefresh() = delete;

    static void refreshSmartFavorite(AppDelegate& delegate);
    static bool newLocationIsSignificantlyFarAwayFromOldLocation(const std::optional<pf::Location>& newLocation,
                                                                 const std::optional<pf::Location>& oldLocation);
    // Always completes once (unlike a lookup that could leave its caller waiting for good).
    static void locationResultForCoreLocation(AppDelegate& delegate, const pf::Location& fix,
                                              LocationCompletion completion);
    // Names the record after the place mark at the fix, when there is one, and makes it the
    // location-based favourite in every case.
    static void updateSmartFavoriteWithLocation(DataStore& store, std::shared_ptr<vbase::LocationResult> record,
                                                const pf::Location& fix);
};

}  // namespace app
