#pragma once

#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/records/Number.h"
#include "platform/foundation/Object.h"

namespace vbase {

// What every service needs to know of a place. Services take any object of this kind: the plain
// record as well as the location store's entity.
class Location : public virtual pf::Object {
public:
    virtual std::optional<Number> uid() const = 0;
    virtual void setUid(std::optional<Number> uid) = 0;
    virtual std::optional<std::string> name() const = 0;
    virtual void setName(std::optional<std::string> name) = 0;
    // A time-zone name such as "Europe/Berlin".
    virtual std::optional<std::string> timezone() const = 0;
    virtual void setTimezone(std::optional<std::string> timezone) = 0;
    // Degrees east.
    virtual std::optional<Number> longitude() const = 0;
    virtual void setLongitude(std::optional<Number> longitude) = 0;
    // Degrees north.
    virtual std::optional<Number> latitude() const = 0;
    virtual void setLatitude(std::optional<Number> latitude) = 0;
    // 0 city, 1 point of interest, 2 weather station.
    virtual std::optional<Number> locationType() const = 0;
    virtual void setLocationType(std::optional<Number> locationType) = 0;
};

}  // namespace vbase
