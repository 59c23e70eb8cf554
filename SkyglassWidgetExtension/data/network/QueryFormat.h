#pragma once

#include <optional>
#include <string>

#include "SkyglassWidgetExtension/data/records/Location.h"
#include "platform/foundation/Date.h"

namespace widget {

// The texts the forecast service reads in its queries.
class QueryFormat {
public:
    QueryFormat() = delete;
    // The shortest decimal that reads back as the same double; integral values keep ".0",
    // magnitudes below 0.0001 use an exponent (5e-05). None for NaN and infinities.
    static std::optional<std::string> coordinate(double value);
    // "longitude,latitude"; none when either is no finite number.
    static std::optional<std::string> locatedAt(const Location& location);
    // 2020-10-11T22:00:00Z
    static std::string internetDateTimeUTC(pf::Date date);
    // yyyy-MM-dd of the day in the device's zone, in western digits whatever the locale.
    static std::string dayInDeviceZone(pf::Date date);
};

}  // namespace widget
