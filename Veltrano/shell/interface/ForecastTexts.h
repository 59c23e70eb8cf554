#pragma once

#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/records/Number.h"

namespace pf {
class TimeZone;
}
namespace vbase {
class Location;
}

namespace app {

// The texts the forecast screens share: the application's string table, the dash of a missing
// value, the user's unit indexes and the zone a location names.
class ForecastTexts {
public:
    static constexpr const char* kMissing = "-";
    static constexpr double kMissingValue = -9999;

    ForecastTexts() = delete;

    // The application's text for `key`, else the key itself.
    static std::string localized(const std::string& key);
    // The first of the application's preferred localisations.
    static std::string language();
    // The unit index stored under `key` in the standard defaults.
    static int unit(const char* key);
    // The zone the location names; none for a missing or unknown name.
    static std::optional<pf::TimeZone> zoneOf(const vbase::Location& location);
    // Seconds east of UTC of that zone at `date`; of the device's zone without one, the zone the
    // forecast's days are read in then.
    static int offsetOf(const vbase::Location& location, double date);
    // Every word with its first letter upper case and the others lower case.
    static std::string capitalizedWords(const std::string& text);
    // The value as a double, or −9999 when absent.
    static double value(const std::optional<vbase::Number>& number);
};

}  // namespace app
