/*
 * Stands between the sandbox's device and one delegate: what the device reports passes the checks
 * here before the delegate hears it. The mutex guards the settings, the updating flag and the last
 * delivered fix. It is released before the device or the delegate is called, so a delegate may
 * call back into the manager without a deadlock.
 */
#include "platform/location/LocationManager.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/location/LocationError.h"
#include "platform/location/LocationSimulator.h"

namespace pf {

namespace {

// Coordinates carry rounding of about a nanodegree, so a fix exactly at the filter distance may
// measure a hair short; within a millimetre counts as reached.
constexpr double kFilterTolerance = 0.001;

}  // namespace

std::shared_ptr<LocationManager> LocationManager::create() {
    // The device keeps only a weak pointer to the manager, so the returned pointer is what keeps
    // it alive.
    auto device = LocationSimulator::current();
    auto manager = std::make_shared<LocationManager>(Key{}, device);
    device->attach(manager);
    return manager;
}

LocationManager::LocationManager(Key, std::shared_ptr<LocationSimulator> device) : device_(std::move(device)) {}

LocationManager::~LocationManager() = default;

LocationAuthorizationStatus LocationManager::authorizationStatus() {
    return LocationSimulator::current()->authorizationStatus();
}

std::shared_ptr<LocationManagerDelegate> LocationManager::delegate() const {
    std::lock_guard lock(mutex_);
    // The strong pointer keeps the delegate alive during a message even if its owner drops it
    // meanwhile.
    return delegate_.lock();
}

void LocationManager::setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

double LocationManager::desiredAccuracy() const {
    std::lock_guard lock(mutex_);
    return desiredAccuracy_;
}

void LocationManager::setDesiredAccuracy(double metres) {
    std::lock_guard lock(mutex_);
    desiredAccuracy_ = metres;
}

double LocationManager::distanceFilter() const {
    std::lock_guard lock(mutex_);
    return distanceFilter_;
}

void LocationManager::setDistanceFilter(double metres) {
    std::lock_guard lock(mutex_);
    distanceFilter_ = metres < 0 ? kDistanceFilterNone : metres;
}

void LocationManager::requestWhenInUseAuthorization() {
    device_->requestAuthorization(LocationSimulator::Prompt::WhenInUse);
}

void LocationManager::requestAlwaysAuthorization() { device_->requestAuthorization(LocationSimulator::Prompt::Always); }

void LocationManager::startUpdatingLocation() {
    {
        std::lock_guard lock(mutex_);
        // Set even when access is refused: fail() stays silent unless updating, and a later grant
        // lets fixes through without a new start.
        updating_ = true;
    }
    const LocationAuthorizationStatus status = device_->authorizationStatus();
    if (status != LocationAuthorizationStatus::Denied && status != LocationAuthorizationStatus::Restricted) return;
    std::weak_ptr<LocationManager> weak = weak_from_this();
    // Posted rather than called, so that a caller on the main thread gets the refusal only after
    // this method has returned. The weak pointer lets the manager go away before then.
    DispatchQueue::main().async([weak] {
        if (auto manager = weak.lock()) manager->fail(Error(LocationError::kDomain, LocationError::kDenied));
    });
}

void LocationManager::stopUpdatingLocation() {
    std::lock_guard lock(mutex_);
    updating_ = false;
}

bool LocationManager::isUpdatingLocation() const {
    std::lock_guard lock(mutex_);
    return updating_;
}

std::optional<Location> LocationManager::location() const {
    if (!isLocationAuthorized(device_->authorizationStatus())) return std::nullopt;
    return device_->newestLocation();
}

void LocationManager::deliver(const std::vector<Location>& fixes) {
    // Checked when the queued message runs, so stopping or losing access in between also silences
    // fixes already on their way.
    if (!isUpdatingLocation() || !isLocationAuthorized(device_->authorizationStatus())) return;
    const std::vector<Location> passed = filtered(fixes);
    if (passed.empty()) return;
    if (auto target = delegate()) target->didUpdateLocations(*this, passed);
}

void LocationManager::fail(const Error& error) {
    if (!isUpdatingLocation()) return;
    if (auto target = delegate()) target->didFailWithError(*this, error);
}

void LocationManager::authorizationChanged(LocationAuthorizationStatus status) {
    // The status goes out even while updates are stopped. It comes before the failure, so a
    // delegate that stops updating in response no longer hears the failure.
    if (auto target = delegate()) target->didChangeAuthorization(*this, status);
    if (status == LocationAuthorizationStatus::Denied || status == LocationAuthorizationStatus::Restricted)
        fail(Error(LocationError::kDomain, LocationError::kDenied));
}

std::vector<Location> LocationManager::filtered(const std::vector<Location>& fixes) {
    std::lock_guard lock(mutex_);
    std::vector<Location> passed;
    for (const Location& fix : fixes) {
        // Distance is measured from the last fix let through, not from the last one seen. With a
        // filter of 100 m and fixes at 0, 60 and 120 m along a line, the first and third pass;
        // slow movement therefore adds up.
        const bool farEnough = distanceFilter_ < 0 || !lastDelivered_ ||
                               fix.distanceFromLocation(*lastDelivered_) + kFilterTolerance >= distanceFilter_;
        if (!farEnough) continue;
        lastDelivered_ = fix;
        passed.push_back(fix);
    }
    return passed;
}

}  // namespace pf
