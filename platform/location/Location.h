#pragma once

#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Object.h"
#include "platform/location/LocationCoordinate2D.h"

namespace pf {

// One fix of the device: where, how high, how sure and when. An object, so that a fix can travel
// in a notification's user info.
class Location : public Object {
public:
    // A horizontal accuracy below 0 marks the coordinate as unknown, a vertical one the altitude.
    static constexpr double kUnknownAccuracy = -1;

    Location() = default;
    // A fix taken now, accurate to `horizontalAccuracy` metres, altitude unknown.
    Location(LocationCoordinate2D coordinate, double horizontalAccuracy = 0);
    Location(LocationCoordinate2D coordinate, double altitude, double horizontalAccuracy, double verticalAccuracy,
             Date timestamp);

    const LocationCoordinate2D& coordinate() const { return coordinate_; }
    // Metres above sea level.
    double altitude() const { return altitude_; }
    // Radius of uncertainty in metres.
    double horizontalAccuracy() const { return horizontalAccuracy_; }
    double verticalAccuracy() const { return verticalAccuracy_; }
    Date timestamp() const { return timestamp_; }

    // Great-circle distance in metres, on a sphere of the earth's mean radius.
    double distanceFromLocation(const Location& other) const;

    // "<52.530000,13.380000> ±65 m, altitude 34 m ±10 m, at 2026-01-01T00:00:00Z"
    std::string description() const override;

private:
    LocationCoordinate2D coordinate_;
    double altitude_ = 0;
    double horizontalAccuracy_ = 0;
    double verticalAccuracy_ = kUnknownAccuracy;
    Date timestamp_;
};

}  // namespace pf
