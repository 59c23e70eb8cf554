#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/location/Location.h"
#include "platform/location/LocationAuthorizationStatus.h"
#include "platform/location/LocationManagerDelegate.h"

namespace pf {

class LocationSimulator;

// The application's access to the device position. Fixes come from the sandbox's location
// hardware (pf::LocationSimulator, which a test or the demo scripts) while updates run and access
// is allowed; each manager lets through only fixes at least `distanceFilter` metres from the last
// one it delivered. Every delegate message comes on the main queue. Make and drop it on the main
// thread.
class LocationManager : public std::enable_shared_from_this<LocationManager> {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr double kDistanceFilterNone = -1;
    // Desired accuracies in metres; "best" asks for the most the hardware gives.
    static constexpr double kAccuracyBest = -1;
    static constexpr double kAccuracyNearestTenMeters = 10;
    static constexpr double kAccuracyHundredMeters = 100;
    static constexpr double kAccuracyKilometer = 1000;
    static constexpr double kAccuracyThreeKilometers = 3000;

    // A manager of the current sandbox's device.
    static std::shared_ptr<LocationManager> create();
    // Use `create`; the key keeps construction to it.
    LocationManager(Key, std::shared_ptr<LocationSimulator> device);
    ~LocationManager();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    // What the user allowed this application on the current sandbox's device.
    static LocationAuthorizationStatus authorizationStatus();

    std::shared_ptr<LocationManagerDelegate> delegate() const;
    // Held weakly; an empty pointer clears it (messages are then dropped).
    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate);

    double desiredAccuracy() const;
    void setDesiredAccuracy(double metres);
    // Fixes closer than this to the last delivered one are held back; kDistanceFilterNone (or
    // any negative value) lets every fix through.
    double distanceFilter() const;
    void setDistanceFilter(double metres);

    // Asks the user, once, while the status is not determined (for "always": also while only
    // "when in use" is allowed); the answer comes through didChangeAuthorization.
    void requestWhenInUseAuthorization();
    void requestAlwaysAuthorization();

    // Without access (denied or restricted) starting reports LocationError::kDenied.
    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdatingLocation() const;

    // The newest fix the device holds, also after updates stopped; none without access.
    std::optional<Location> location() const;

private:
    friend class LocationSimulator;

    // The device calls these on the main queue.
    void deliver(const std::vector<Location>& fixes);
    void fail(const Error& error);
    void authorizationChanged(LocationAuthorizationStatus status);

    // Fixes that pass the distance filter; remembers the last of them as delivered.
    std::vector<Location> filtered(const std::vector<Location>& fixes);

    const std::shared_ptr<LocationSimulator> device_;
    mutable std::mutex mutex_;
    std::weak_ptr<LocationManagerDelegate> delegate_;
    double desiredAccuracy_ = kAccuracyBest;
    double distanceFilter_ = kDistanceFilterNone;
    bool updating_ = false;
    std::optional<Location> lastDelivered_;
};

}  // namespace pf
