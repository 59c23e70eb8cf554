#pragma once

#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/records/Number.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace vbase {

// The part of a place that goes beyond what services key their work on: its dictionary form,
// its validity and the names shown with it.
class LocationExtension : public virtual pf::Object {
public:
    // Throws OVInvalidLocationException when the name or a coordinate is missing.
    virtual pf::Dictionary asDict() const = 0;
    virtual bool checkValidity() const = 0;

    virtual std::optional<std::string> countryName() const = 0;
    virtual void setCountryName(std::optional<std::string> countryName) = 0;
    virtual std::optional<std::string> provinceName() const = 0;
    virtual void setProvinceName(std::optional<std::string> provinceName) = 0;
    virtual std::optional<Number> country() const = 0;
    virtual void setCountry(std::optional<Number> country) = 0;
    // A personal weather station's pseudo-location: it carries the station's device identifier.
    virtual bool isNetatmoStation() const = 0;
    virtual std::optional<std::string> deviceId() const = 0;
    virtual void setDeviceId(std::optional<std::string> deviceId) = 0;
};

}  // namespace vbase
