#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"

namespace tools {

// Makes the legacy picture-list feed of a country: a "mapfeed" with observed and forecast radar
// pictures every 15 minutes around "now" (precipitation radar too when asked for) and the
// satellite pictures of the position's region. Every picture is a file of this server below
// `pictureBase` (<pictureBase>/<kind>/<area>_<yyyyMMddHHmm>.png).
class PictureListGenerator {
public:
    static constexpr double kStep = 900;
    static constexpr int kMaxObserved = 40;
    static constexpr int kMaxForecast = 24;

    struct Request {
        std::int64_t country = 0;
        double longitude = 0;
        double latitude = 0;
        int observed = 12;
        int forecast = 6;
        bool precipitation = false;
    };

    PictureListGenerator() = delete;

    static std::string document(const Request& request, const std::string& pictureBase, pf::Date now);
    // The coarse satellite region of a position ("eu", "na", "sa", "af", "as", "au").
    static std::string satelliteArea(double longitude, double latitude);
    // The picture's file name for an area and a time on the 15-minute grid.
    static std::string fileName(const std::string& area, pf::Date time);
    // The time that a file name carries; none for a name this generator does not make.
    static std::optional<pf::Date> timeOfFileName(const std::string& name);
};

}  // namespace tools
