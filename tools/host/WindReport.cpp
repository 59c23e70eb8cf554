/*
 * Prints one line per day with the windiest stored hour, found by the same helper the wind look
 * uses, and succeeds as soon as one day has such an hour.
 */
#include "tools/host/WindReport.h"

#include <iostream>

#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/wind/common/WindThemeHelpers.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/DateFormatter.h"
#include "tools/host/HostTexts.h"
#include "tools/host/LocalTime.h"

namespace host {

bool WindReport::print(std::ostream& out) const {
    pf::DateFormatter time;
    LocalTime::configure(time, "EEE d MMM HH:mm", LocalTime::zoneOf(*location_));
    const int unit = app::ForecastTexts::unit(vbase::kKeyWind);
    // A missing value, absent or -9999, gives a dash; others are converted from knots into the
    // user's unit.
    const auto speed = [unit](const std::optional<vbase::Number>& knots) {
        return knots && knots->doubleValue() > -9999 ? vbase::MeteoMapping::formattedWindString(*knots, unit) : std::string("-");
    };
    out << "\n" << HostTexts::text("Wind look: the top hour of each day") << "\n";
    int found = 0;
    // Day 0 to day 14. A day without a dated hour gets a line saying so and the loop goes on.
    for (int day = 0; day < kDays; ++day) {
        const auto top = app::WindThemeHelpers::findTopHourForDayIndex(day, location_);
        if (!top || !top->date()) {
            out << "  " << HostTexts::format("day %@: no hours", std::to_string(day)) << "\n";
            continue;
        }
        ++found;
        out << "  " << time.stringFromDate(*top->date()) << "  "
            << HostTexts::format("wind %@, gusts %@", speed(top->ff()), speed(top->ffg())) << "\n";
    }
    if (found == 0) std::cerr << "host: no stored forecast step for the wind look's top hours\n";
    // One day is enough; fifteen empty ones mean failure.
    return found > 0;
}

}  // namespace host
