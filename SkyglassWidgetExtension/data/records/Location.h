#pragma once

#include <cstddef>
#include <optional>

#include "platform/foundation/Value.h"
#include "platform/location/Location.h"
#include "platform/location/LocationCoordinate2D.h"

namespace widget {

// The position the widget searches the forecast for. Equal by longitude and latitude alone, as
// doubles (0.0 equals -0.0, a NaN coordinate equals nothing); the accuracy takes no part.
class Location {
public:
    static constexpr double kInvalidLongitude = -181.0;
    static constexpr double kInvalidLatitude = -91.0;

    Location(double longitude, double latitude, double horizontalAccuracy)
        : longitude_(longitude), latitude_(latitude), horizontalAccuracy_(horizontalAccuracy) {}
    static Location fromLongitudeLatitude(double longitude, double latitude) { return Location(longitude, latitude, 0); }
    static Location fromLatitudeLongitude(double latitude, double longitude) { return Location(longitude, latitude, 0); }
    explicit Location(const pf::Location& platform);
    explicit Location(const pf::LocationCoordinate2D& coordinate);
    static Location invalid() { return Location(kInvalidLongitude, kInvalidLatitude, 0); }

    double longitude() const { return longitude_; }
    double latitude() const { return latitude_; }
    double horizontalAccuracy() const { return horizontalAccuracy_; }

    // A platform location of this coordinate alone; the accuracy is not carried over.
    pf::Location clLocation() const;
    pf::LocationCoordinate2D clLocationCoordinate() const { return {latitude_, longitude_}; }

    // {"longitude", "latitude", "horizontalAccuracy"}; all three numbers required on decoding.
    pf::Value encoded() const;
    static std::optional<Location> decode(const pf::Value& value);

    bool operator==(const Location& other) const {
        return longitude_ == other.longitude_ && latitude_ == other.latitude_;
    }
    std::size_t hash() const;

private:
    double longitude_;
    double latitude_;
    double horizontalAccuracy_;
};

}  // namespace widget

template <>
struct std::hash<widget::Location> {
    std::size_t operator()(const widget::Location& location) const { return location.hash(); }
};
