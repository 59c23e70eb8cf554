#pragma once

#include <optional>
#include <string>

#include "platform/location/Location.h"

namespace pf {

// What the geocoder knows of a place: its names from the most particular to the country, and
// where it lies. A name the place does not have is absent.
struct Placemark {
    std::optional<std::string> name;
    std::optional<std::string> locality;            // town or city
    std::optional<std::string> postalCode;
    std::optional<std::string> administrativeArea;  // state or province
    std::optional<std::string> country;
    std::optional<std::string> isoCountryCode;      // ISO 3166 alpha-2
    Location location;
};

}  // namespace pf
