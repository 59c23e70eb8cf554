#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Date.h"

namespace tools {

// Makes the warning feed (`AlertFeed.php`, XML) of a location from the same made-up weather as
// its forecast feed (SyntheticWeather, seeded by the identifier, at the default location's place
// and zone, as the forecast feed is without a position): every stretch of hours in which gusts,
// thunder, heavy rain or snow, frost, heat or fog cross a warning level becomes one warning of
// that type, at the highest level reached. Warnings still running or starting within 72 hours
// are listed, in order of start.
//
//   <alerts lid="…"><alert type="2" severity="1" start="2026-01-01T14:00:00+01:00" end="…"/>…</alerts>
class AlertFeedGenerator {
public:
    // The warning types; the warn-type feed has the texts of each at levels 1 to 4.
    enum Type : int { kThunderstorm = 1, kWind, kRain, kSnow, kFrost, kHeat, kFog };
    static constexpr int kFirstType = kThunderstorm;
    static constexpr int kLastType = kFog;
    static constexpr int kHighestLevel = 4;

    struct Warning {
        int type = 0;
        int severity = 0;
        pf::Date start;
        pf::Date end;
    };

    AlertFeedGenerator() = delete;

    // Throws std::invalid_argument for an identifier WeatherFeedGenerator does not take.
    static std::vector<Warning> warnings(std::string_view locationID, pf::Date now = pf::Date::now());
    // `scripted` warnings are listed with the made-up ones, whatever their times, in order of start.
    static std::string document(std::string_view locationID, pf::Date now = pf::Date::now(),
                                const std::vector<Warning>& scripted = {});
};

}  // namespace tools
