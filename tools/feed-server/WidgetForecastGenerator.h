#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

namespace tools {

// The widget's point-forecast answers, made up from the synthetic weather of the gazetteer place
// nearest to the asked position.
class WidgetForecastGenerator {
public:
    // The period texts, in the order the service declares them.
    static const std::vector<std::string>& periods();
    // Every field name the search understands.
    static const std::set<std::string>& fields();

    struct Search {
        double longitude = 0;
        double latitude = 0;
        pf::TimeZone zone = pf::TimeZone::utc();  // the zone the record times are written in
        pf::Date from;
        pf::Date until;
        std::set<std::string> periods;
        std::set<std::string> fields;
    };

    // {"forecasts": [...]}: a record per period start within [from, until] — PT0S and PT1H each
    // local full hour, PT3H and PT6H on the local multiples, PT12H at 06:00 and 18:00, PT24H at
    // local midnight — with the base keys and the asked fields that belong to its period.
    static std::string forecasts(const Search& search);

    struct SunQuery {
        double longitude = 0;
        double latitude = 0;
        std::string firstDay;  // yyyy-MM-dd, in the place's zone
        std::string lastDay;
    };
    // {"sunriseSunsetTime": [...]}: one record per local day of the place; the times are null
    // when the sun does not rise or does not set that day. None when the days do not read.
    static std::optional<std::string> sunTimes(const SunQuery& query);
};

}  // namespace tools
