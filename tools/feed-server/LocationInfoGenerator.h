#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tools {

// The location-information answer for a gazetteer place: the place itself, its observation
// station (the nearest other place) and its forecast station (the second nearest).
class LocationInfoGenerator {
public:
    LocationInfoGenerator() = delete;
    // None for an identifier the gazetteer does not hold.
    static std::optional<std::string> document(std::int64_t uid);
};

}  // namespace tools
