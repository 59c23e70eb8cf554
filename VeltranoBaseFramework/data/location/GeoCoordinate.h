/*
 * Holds a longitude and a latitude that may each be absent on its own; the setters store what they
 * get without a range check, and an empty optional clears the value.
 */
#pragma once

#include <optional>

#include "VeltranoBaseFramework/data/records/Number.h"
#include "platform/foundation/Object.h"

namespace vbase {

// The coordinate a stored location hands out, in degrees.
class GeoCoordinate : public pf::Object {
public:
    std::optional<Number> longitude() const { return longitude_; }
    void setLongitude(std::optional<Number> longitude) { longitude_ = longitude; }
    std::optional<Number> latitude() const { return latitude_; }
    void setLatitude(std::optional<Number> latitude) { latitude_ = latitude; }

private:
    std::optional<Number> longitude_;
    std::optional<Number> latitude_;
};

}  // namespace vbase
