#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/location/Location.h"
#include "platform/location/Placemark.h"

namespace pf {

// The geocoding service of the sandbox as a test or the demo sets it up: the places it knows and
// whether it can be reached. A reverse lookup answers the one known place nearest to the
// position when it lies within the search radius. Thread-safe.
class GeocoderSimulator {
public:
    static constexpr const char* kErrorDomain = "GeocoderSimulator";
    static constexpr double kDefaultSearchRadius = 50000;  // metres

    // The service of the current sandbox.
    static std::shared_ptr<GeocoderSimulator> current();

    // Replaces the known places. Refused when a place lies at an impossible coordinate.
    Error setPlaces(std::vector<Placemark> places);
    // Refused unless positive and finite.
    Error setSearchRadius(double metres);
    void setReachable(bool reachable);

    // The lookup itself, as the geocoder asks it.
    std::optional<Placemark> placemarkNear(const Location& location) const;
    bool isReachable() const;

private:
    mutable std::mutex mutex_;
    std::vector<Placemark> places_;
    double searchRadius_ = kDefaultSearchRadius;
    bool reachable_ = true;
};

}  // namespace pf
