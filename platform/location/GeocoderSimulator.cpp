/*
 * Keeps the table of known places, the search radius and the reachability flag behind one mutex,
 * and answers nearest-place lookups from them. Setters check their input before taking the lock,
 * so a refused call leaves the earlier settings in place.
 */
#include "platform/location/GeocoderSimulator.h"

#include <cmath>

#include "platform/foundation/SandboxShared.h"

namespace pf {

std::shared_ptr<GeocoderSimulator> GeocoderSimulator::current() {
    return sandboxShared<GeocoderSimulator>([] { return std::make_shared<GeocoderSimulator>(); });
}

Error GeocoderSimulator::setPlaces(std::vector<Placemark> places) {
    // One invalid coordinate refuses the whole list.
    for (const Placemark& place : places) {
        if (!place.location.coordinate().isValid())
            return Error::withDescription(kErrorDomain, 1, "a place at a coordinate outside the earth's ranges");
    }
    std::lock_guard lock(mutex_);
    places_ = std::move(places);
    return {};
}

Error GeocoderSimulator::setSearchRadius(double metres) {
    if (!std::isfinite(metres) || metres <= 0) return Error::withDescription(kErrorDomain, 1, "a radius that is no distance");
    std::lock_guard lock(mutex_);
    searchRadius_ = metres;
    return {};
}

void GeocoderSimulator::setReachable(bool reachable) {
    std::lock_guard lock(mutex_);
    reachable_ = reachable;
}

bool GeocoderSimulator::isReachable() const {
    std::lock_guard lock(mutex_);
    return reachable_;
}

std::optional<Placemark> GeocoderSimulator::placemarkNear(const Location& location) const {
    if (!location.coordinate().isValid()) return std::nullopt;
    std::lock_guard lock(mutex_);
    const Placemark* nearest = nullptr;
    // Starting at the radius makes one comparison serve as both range limit and nearest-so-far
    // test.
    double nearestDistance = searchRadius_;
    for (const Placemark& place : places_) {
        const double distance = location.distanceFromLocation(place.location);
        // Only greater distances are skipped, so a place exactly at the radius counts and a later
        // tie wins: with radius 50000, distances 60000, 12000 and 12000 select the third.
        if (distance > nearestDistance) continue;
        nearest = &place;
        nearestDistance = distance;
    }
    // The copy is made under the lock because the pointer refers into places_, which setPlaces may
    // replace.
    return nearest ? std::optional<Placemark>(*nearest) : std::nullopt;
}

}  // namespace pf
