#pragma once

#include "VeltranoBaseFramework/data/location/Location.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

namespace vbase {

class SunCalculations;

// What the sunshine reckoning needs of a place, worked out once for many intervals: its zone (the
// default zone when it names none that is known) and its coordinates (0 when missing).
struct SunPlace {
    pf::TimeZone zone;
    double longitude;
    double latitude;
};

// The derived weather quantities behind MeteoMapping: vapour pressure, humidity, wind chill,
// felt temperature, the pressure reduction, possible sunshine and distance. Inputs are in the
// canonical units (°C, knots, hPa, metres); −9999 is the missing value.
class MeteoFormulas {
public:
    MeteoFormulas() = delete;

    // Magnus formula with the WMO coefficients; −9999 for a missing value or outside
    // −65…0.01 °C over ice, −45…100 °C over water.
    static double vaporPressure(double temperature, bool ice);
    // Whole per cent, at most 100; over ice when the dew point is below −45 °C.
    static int relativeHumidity(double temperature, double dewPoint);
    // The North American wind-chill index at 10 °C or less and more than 4 knots, else the
    // temperature itself.
    static double windchill(double temperature, double windspeed);
    static double comfortTemp(double temperature, double windspeed, double dewpoint);
    // exp(g·h / (R·x)): the sea-level pressure is the station pressure times this factor.
    static double reductionFactor(double elevation, double vaporPressure, double temperature);

    // The local sunrise and sunset of one calendar day.
    struct SunDay {
        pf::Date sunrise;
        pf::Date sunset;
    };
    // Seconds of daylight between `start` and `end`, given the sun of the start's local day and
    // of the end's local day (the same day twice when both fall on it).
    static double sunshineWithin(pf::Date start, pf::Date end, SunDay startDay, SunDay endDay);
    // The same with the sun worked out at the place; the whole interval on a polar day, none on
    // a polar night. Throws pf::Exception "IntervalTooLongException" beyond 24 h.
    static double possibleSunshine(const OVTimeRange& range, const Location& location);
    // The same with a calculator the caller keeps for many intervals (its calendar is built once).
    static double possibleSunshine(const OVTimeRange& range, const Location& location, SunCalculations& sun);
    // The same at a place worked out beforehand.
    static double possibleSunshine(const OVTimeRange& range, const SunPlace& place, SunCalculations& sun);
    static SunPlace sunPlaceOf(const Location& location);
    // The share of the possible sunshine that a cloud cover in octas leaves.
    static double cloudFactor(double octas);
    static bool isDaylight(pf::Date date, const Location& location);

    static double distance(LocationCoordinate2D from, LocationCoordinate2D to);
};

}  // namespace vbase
