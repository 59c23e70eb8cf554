#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/location/Location.h"
#include "platform/location/LocationManager.h"
#include "platform/location/LocationManagerDelegate.h"

namespace pf::ui {
class ViewController;
}

namespace app {

// The application's one wrapper around the device position: it keeps the last good fix, says
// whether it is fresh enough (younger than ten minutes on the environment's clock), starts a new
// fix only when one is needed and stops once it has one. Each fix is announced with
// "LocationManager.didUpdateLocationNotification" ({"newLocation": the fix}), a failure with the
// same notice and no user info. Main thread only.
class LocationManager : public pf::LocationManagerDelegate, public std::enable_shared_from_this<LocationManager> {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr const char* kDidUpdateLocationNotification = LocationManagerDidUpdateLocationNotification;
    static constexpr const char* kNewLocationKey = "newLocation";
    static constexpr double kMaxAllowedAgeOfLocation = 600;
    static constexpr double kDistanceFilter = 500;

    // The sandbox's wrapper, made on first use.
    static LocationManager& shared();
    static const char* didUpdateLocationNotification() { return kDidUpdateLocationNotification; }

    // NO only while access is denied or restricted (also YES before the user was asked).
    static bool locationServicesEnabled();
    // The alert that location access is denied or restricted; nothing for any other status.
    static void showNoLocationServicesMessageIn(pf::ui::ViewController& screen);
    // The alert that the device could not be located.
    static void showLocationErrorMessageIn(pf::ui::ViewController& screen);

    explicit LocationManager(Key);
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    // The cached fix when fresh; otherwise starts updates and answers the cached one all the same.
    std::optional<pf::Location> currentLocation();
    // The cached fix when fresh, else none; never starts updates.
    std::optional<pf::Location> currentLocationOrNil() const;
    void updateLocationIfStale();
    void requestWhenInUseAuthorization();
    void requestAlwaysAuthorization();

    void prepareForBackgroundWithNotification(const pf::Notification& notification);
    void applicationDidBecomeActiveWithNotification(const pf::Notification& notification);

    void didUpdateLocations(pf::LocationManager& manager, const std::vector<pf::Location>& locations) override;
    void didFailWithError(pf::LocationManager& manager, const pf::Error& error) override;

    // The underlying platform manager, for tests that check whether updates run.
    const pf::LocationManager& platformManager() const { return *cm_; }

private:
    static std::shared_ptr<LocationManager> make();
    bool isFresh(const pf::Location& fix) const;
    bool hasFreshFix() const { return currentLocation_ && isFresh(*currentLocation_); }
    void startUpdating();
    void stopUpdating();

    std::shared_ptr<pf::LocationManager> cm_;
    std::optional<pf::Location> currentLocation_;
    double maxAllowedAgeOfLocation_ = kMaxAllowedAgeOfLocation;
    std::vector<pf::NotificationToken> observers_;
};

}  // namespace app
