#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"

namespace tools {

// Makes the forecast feed (`WeatherServiceFeed.php`, XML) for any location and moment: the
// "observation" module answers the latest observation, "premium" adds 15 forecast days, the
// forecast steps from the current hour to the end of day 14 (hourly to the end of day 2, then
// three-hourly to day 6, then six-hourly) and six-hour outlook intervals to the end of day 3.
// Days and steps follow the place's local calendar; the weather is `SyntheticWeather`, so the
// same location and moment always give the same document.
//
//   <weatherfeed lid="…" mode="premium">
//     <observation expires="…"><obs dtg="…" tt="…" …/></observation>
//     <forecast expires="…"><day …/>×15 <hour …/>… <interval …/>…</forecast>
//   </weatherfeed>
//
// Numbers are plain decimals (seconds since 1970 for `expires`); step and observation times are
// local with the offset written "+01:00", days are 00:00 UTC of their local date, written "Z".
class WeatherFeedGenerator {
public:
    enum class Module { Observation, Premium };

    struct Request {
        std::string locationID;
        Module module = Module::Premium;
        // Where the request gives none, the place's own or the default location's are used.
        std::optional<double> latitude;
        std::optional<double> longitude;
    };

    // The default location of the application.
    static constexpr const char* kDefaultLocationID = "18228265";
    static constexpr double kDefaultLatitude = 52.53;
    static constexpr double kDefaultLongitude = 13.38;
    static constexpr const char* kDefaultTimeZone = "Europe/Berlin";

    // "observation" or "premium", the values of the feed's "mode" parameter.
    static std::optional<Module> moduleNamed(std::string_view name);
    // A location identifier is a positive decimal number of at most ten digits.
    static bool isValidLocationID(std::string_view id);

    // The document; throws std::invalid_argument for an identifier that is not valid.
    static std::string document(const Request& request, pf::Date now = pf::Date::now());
};

}  // namespace tools
