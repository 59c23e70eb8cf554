#pragma once

#include <string>

namespace app {

// The short coordinate text of the detail and station screens: "N 52.43 / E 13.54".
class GeoFormatter {
public:
    static std::string formatWithLat(double latitude);
    static std::string formatWithLon(double longitude);
    static std::string formatWithLatLon(double latitude, double longitude);
};

}  // namespace app
