#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "SkyglassWidgetExtension/data/records/Location.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace widget {

// One entry of the preview city lists.
struct City {
    std::string areaID;
    std::string areaType;
    std::string centerID;
    double latitude = 0;
    double longitude = 0;
    std::string name;
    std::int64_t city = 0;
    std::int64_t continent = 0;
    std::int64_t country = 0;
    std::int64_t uid = 0;
    std::string timezone;

    // All eleven keys required, each of its type.
    static std::optional<City> decode(const pf::Value& object, pf::Error* error);

    Location location() const { return Location::fromLongitudeLatitude(longitude, latitude); }
    bool operator==(const City&) const = default;
};

}  // namespace widget
