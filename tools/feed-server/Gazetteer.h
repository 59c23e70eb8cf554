#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// One real place of the demo gazetteer.
struct GazetteerPlace {
    std::int64_t uid = 0;       // the location identifier the feeds use
    std::string name;
    std::string countryCode;    // ISO 3166 alpha-2, such as "DE"
    std::string countryName;
    std::string province;       // first-level division, may be empty
    double latitude = 0;        // degrees north
    double longitude = 0;       // degrees east
    std::string timeZone;       // such as "Europe/Berlin"
    int altitude = 0;           // metres
    int population = 0;
};

// The few hundred places the feed server's search, next-location and grid feeds answer from.
class Gazetteer {
public:
    Gazetteer() = delete;
    static const std::vector<GazetteerPlace>& places();
    // The place nearest to the position (great-circle), or none when there are no places.
    static const GazetteerPlace* nearest(double latitude, double longitude);
};

}  // namespace tools
