#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/location/Location.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/TimeZone.h"

namespace vbase {

// Sunrise, sunset and twilight of a local calendar day by the sunrise/sunset method of the
// Almanac for Computers, and whether a moment is in daylight. Longitudes and latitudes are
// degrees, east and north positive.
//
// Time types: 0 sunrise, anything else sunset. Twilight: 2 astronomical, 3 nautical, 4 civil,
// any other value the official sunrise and sunset.
//
// The sun times throw NullPhenomenon on a day without sunrise or sunset, and answer none (with a
// log line) for a longitude or latitude that is not a finite number, as for a missing one. The
// object keeps a calendar and the events it reckoned lately, so one caller uses it at a time; a
// caller with many days to reckon keeps one object for them all.
class SunCalculations {
public:
    static constexpr int kSunrise = 0;
    static constexpr int kSunset = 1;
    static constexpr int kOfficial = 0;
    static constexpr int kAstronomicalTwilight = 2;
    static constexpr int kNauticalTwilight = 3;
    static constexpr int kCivilTwilight = 4;

    SunCalculations();
    ~SunCalculations();
    SunCalculations(SunCalculations&&) noexcept;
    SunCalculations& operator=(SunCalculations&&) noexcept;

    // The event on the calendar day of `date` in `zone`, to the minute.
    std::optional<pf::Date> sunTimesforDate(pf::Date date, double longitude, double latitude, int timeType,
                                            int twilight, const pf::TimeZone& zone);
    std::optional<pf::Date> sunTimesforDate(pf::Date date, double longitude, double latitude, int timeType,
                                            const pf::TimeZone& zone);
    // In the default time zone.
    std::optional<pf::Date> sunTimesforDate(pf::Date date, double longitude, double latitude, int timeType);
    std::optional<pf::Date> sunTimesforDate(pf::Date date, double longitude, double latitude, int timeType,
                                            int twilight);
    // Official sunrise or sunset at the location, in its own time zone (the default zone when it
    // names none that is known). Instead of throwing: none, and `error` (when given) with the
    // NullPhenomenon reason as its domain and code 0. None and a log line for a location
    // without coordinates, or with one that is not a finite number.
    std::optional<pf::Date> sunTimesforDate(pf::Date date, const Location& location, int timeType,
                                            pf::Error* error = nullptr);

    // Between the official sunrise and sunset of the local day; all day or never on a polar day
    // or night. Never at a place whose coordinates are not finite numbers.
    bool isDayLightAtDate(pf::Date date, double longitude, double latitude, const pf::TimeZone& zone);
    bool isDayLightAtDate(pf::Date date, double longitude, double latitude);

private:
    pf::Calendar& calendarIn(const pf::TimeZone& zone);

    // An event reckoned once. It depends on the instant asked about only through its local
    // calendar day and the zone's offset then, so every instant of that day with that offset
    // gets the same answer.
    struct Reckoned {
        double localDay;
        int offset;
        double longitude;
        double latitude;
        bool sunrise;
        int twilight;
        pf::TimeZone zone;
        pf::Date event;
        // The reason of a day without the event (polar day or night); empty when it has one.
        std::string none;
    };
    const Reckoned* findReckoned(double localDay, int offset, double longitude, double latitude, bool sunrise,
                                 int twilight, const pf::TimeZone& zone) const;
    void remember(Reckoned reckoned);

    // Kept: building an ICU calendar costs more than the sun's arithmetic.
    std::unique_ptr<pf::Calendar> calendar_;
    // Kept: asked for every hour of a forecast, the same few days come back again and again.
    std::vector<Reckoned> reckoned_;
};

}  // namespace vbase
