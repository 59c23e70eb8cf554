/*
 * Computes derived weather values in static functions that keep no state between calls. Humidity
 * and felt temperature build on vaporPressure and hand a missing input on as the missing value.
 * The sunshine functions form a chain: the overloads taking a Location reduce it to a SunPlace,
 * the last overload asks SunCalculations for the sun times of the interval's first and last day,
 * and sunshineWithin does the arithmetic in seconds since 1970.
 */
#include "VeltranoBaseFramework/data/units/MeteoFormulas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/astro/NullPhenomenon.h"
#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "VeltranoBaseFramework/data/records/WeatherRules.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/TimeZone.h"

namespace vbase {

namespace {

constexpr double kMissing = kMissingValue;
constexpr double kSecondsPerDay = 86400.0;
constexpr double kEarthRadiusKm = 6371.0;

// The exponent is 0 at 0 °C, so the ice and the water coefficients both give 6.11 hPa there.
double magnus(double temperature, double a, double b) { return 6.11 * std::exp(a * temperature / (b + temperature)); }

double degreesOrZero(const std::optional<Number>& value) { return value ? value->doubleValue() : 0.0; }

pf::TimeZone zoneOf(const Location& location) {
    std::optional<std::string> name = location.timezone();
    std::optional<pf::TimeZone> zone = name ? pf::TimeZone::named(*name) : std::nullopt;
    return zone ? *zone : pf::TimeZone::defaultTimeZone();
}

// A missing date counts as 1970, so a present-day range without a start is far longer than a day
// and makes possibleSunshine throw.
double secondsOf(std::optional<pf::Date> date) { return date ? date->timeIntervalSince1970() : 0.0; }

}  // namespace

double MeteoFormulas::vaporPressure(double temperature, bool ice) {
    if (temperature < -9998) return kMissing;
    if (ice) {
        if (temperature < -65 || temperature > 0.01) return kMissing;
        return magnus(temperature, 22.46, 272.62);
    }
    if (temperature < -45 || temperature > 100) return kMissing;
    // Up to 60 °C the Magnus form applies (20 °C gives about 23.3 hPa); above that a base-ten form
    // takes over.
    if (temperature <= 60) return magnus(temperature, 17.62, 243.12);
    return 6.11 * std::pow(10.0, 7.48 * temperature / (237.0 + temperature));
}

int MeteoFormulas::relativeHumidity(double temperature, double dewPoint) {
    // One surface for both pressures, chosen by the dew point.
    bool ice = dewPoint < -45;
    double eDew = vaporPressure(dewPoint, ice);
    double eAir = vaporPressure(temperature, ice);
    if (eDew < -9998 || eAir < -9998) return kMissingValue;
    // Truncated, not rounded: 20 °C with a dew point of 10 °C gives about 52.6 and so 52. The cap
    // takes effect when the dew point lies above the air temperature.
    return static_cast<int>(std::min(eDew / eAir * 100.0, 100.0));
}

double MeteoFormulas::windchill(double temperature, double windspeed) {
    if (temperature > 10 || windspeed <= 4) return temperature;
    // Unit 2 is km/h, which the coefficients expect. At 0 °C, 10 knots become 18.52 km/h and the
    // result is about −5 °C.
    double v = std::pow(MeteoMapping::mapKnotsToUnit(2, windspeed), 0.16);
    return 13.12 + 0.6215 * temperature - 11.37 * v + 0.3965 * temperature * v;
}

double MeteoFormulas::comfortTemp(double temperature, double windspeed, double dewpoint) {
    if (windspeed == kMissing || temperature == kMissing || dewpoint == kMissing) return kMissing;
    double chill = windchill(temperature, windspeed);
    if (temperature < 0) return chill;
    // At 20 °C with a dew point of 10 °C the humidex is about 21.3 and the wind chill is the 20 °C
    // itself, so the blend below gives about 20.8.
    double humidex = temperature + (vaporPressure(dewpoint, false) - 10.0) * 5.0 / 9.0;
    if (temperature >= 31) return humidex;
    // Weighted by the distance to 30 °C, so that just above 30 the blend overshoots slightly.
    return humidex * (temperature / 30.0) + chill * ((30.0 - temperature) / 30.0);
}

double MeteoFormulas::reductionFactor(double elevation, double vaporPressure, double temperature) {
    double kelvin = MeteoMapping::mapTemperature(temperature, 0, 2);
    // The temperature in kelvin, raised by a term for height and moisture. At 100 m, 15 °C and 10
    // hPa, x is about 289.3 and the factor about 1.012; at elevation 0 the factor is exactly 1.
    double x = kelvin + (0.1074 + 0.0024 * elevation / 100.0) * (0.0065 * elevation / 2.0 + vaporPressure);
    return std::exp(9.80665 * elevation / (287.05 * x));
}

double MeteoFormulas::sunshineWithin(pf::Date start, pf::Date end, SunDay startDay, SunDay endDay) {
    const double s = start.timeIntervalSince1970();
    const double e = end.timeIntervalSince1970();
    const double r1 = startDay.sunrise.timeIntervalSince1970();
    const double t1 = startDay.sunset.timeIntervalSince1970();
    const double r2 = endDay.sunrise.timeIntervalSince1970();
    const double t2 = endDay.sunset.timeIntervalSince1970();
    if (s > t2) return 0;

    if (r1 == r2 && t1 == t2) {
        // One local day. Where its sunset comes before its sunrise, the sun that sets that day
        // rose the day before.
        const double r = t1 < r1 ? r1 - kSecondsPerDay : r1;
        const double beforeSunrise = r > s ? r - s : 0;
        const double afterSunset = t1 < e ? e - t1 : 0;
        // From 04:00 to 22:00 with the sun up from 06:00 to 20:00, 18 h less 2 h and 2 h leave 14
        // h. An interval wholly in the night would come out negative, hence the lower bound of 0.
        return std::max(e - s - beforeSunrise - afterSunset, 0.0);
    }

    // The first term is negative and takes off the dark time before the first sunrise; the second
    // adds the light after the second sunrise. From 18:00 to 10:00 with sunset at 20:00 and
    // sunrise at 06:00, the result is 2 h + 4 h = 6 h.
    const double fromSunrises = (r1 > s ? s - r1 : 0) + (r2 < e ? e - r2 : 0);
    if (t1 > s) return (t1 - s) + fromSunrises;
    // The start lies after the first sunset and the end after the second, so the whole second day
    // counts: the time since sunrise less the time since sunset.
    if (t2 > s && t2 < e) return fromSunrises - (e - t2);
    return fromSunrises;
}

double MeteoFormulas::possibleSunshine(const OVTimeRange& range, const Location& location) {
    SunCalculations sun;
    return possibleSunshine(range, location, sun);
}

double MeteoFormulas::possibleSunshine(const OVTimeRange& range, const Location& location, SunCalculations& sun) {
    return possibleSunshine(range, sunPlaceOf(location), sun);
}

SunPlace MeteoFormulas::sunPlaceOf(const Location& location) {
    return {zoneOf(location), degreesOrZero(location.longitude()), degreesOrZero(location.latitude())};
}

double MeteoFormulas::possibleSunshine(const OVTimeRange& range, const SunPlace& place, SunCalculations& sun) {
    const double s = secondsOf(range.startDtg());
    const double e = secondsOf(range.endDtg());
    const double duration = e - s;
    // Thrown outside the try block below, whose pf::Exception handler would otherwise swallow it
    // and return a duration.
    if (duration > kSecondsPerDay)
        throw pf::Exception("IntervalTooLongException", "intervals may only cover up to 24h",
                            pf::Dictionary{{"range", pf::Value(range.asDict())}});

    const pf::TimeZone& zone = place.zone;
    const double longitude = place.longitude;
    const double latitude = place.latitude;
    const pf::Date start(s);
    const pf::Date end(e);
    try {
        auto dayOf = [&](pf::Date date) -> std::optional<SunDay> {
            const auto sunrise = sun.sunTimesforDate(date, longitude, latitude, SunCalculations::kSunrise, zone);
            const auto sunset = sun.sunTimesforDate(date, longitude, latitude, SunCalculations::kSunset, zone);
            if (!sunrise || !sunset) return std::nullopt;
            return SunDay{*sunrise, *sunset};
        };
        const std::optional<SunDay> startDay = dayOf(start);
        const std::optional<SunDay> endDay = dayOf(end);
        // Coordinates that are not finite numbers name no place, and no sun.
        if (!startDay || !endDay) return 0.0;
        return sunshineWithin(start, end, *startDay, *endDay);
    } catch (const NullPhenomenon& none) {
        // The sun does not rise or set on one of the two days, so the interval counts as all light
        // or all dark.
        return none.isPolarDay() ? duration : 0.0;
    } catch (const pf::Exception&) {
        return std::max(duration, 0.0);
    }
}

// The ends are cut off: up to 1 octa leaves all the sunshine and 7 or more leave none, while 4
// octas leave half.
double MeteoFormulas::cloudFactor(double octas) {
    if (octas <= 1) return 1.0;
    if (octas >= 7) return 0.0;
    return 1.0 - octas / 8.0;
}

bool MeteoFormulas::isDaylight(pf::Date date, const Location& location) {
    SunCalculations sun;
    return sun.isDayLightAtDate(date, degreesOrZero(location.longitude()), degreesOrZero(location.latitude()),
                                zoneOf(location));
}

double MeteoFormulas::distance(LocationCoordinate2D from, LocationCoordinate2D to) {
    constexpr double kPerDegree = std::numbers::pi / 180.0;
    const double phi1 = from.latitude * kPerDegree;
    const double phi2 = to.latitude * kPerDegree;
    const double dLambda = (from.longitude - to.longitude) * kPerDegree;
    // The cosine of the great-circle angle between the points; one degree of latitude comes out as
    // about 111.2 km.
    const double cosine = std::sin(phi1) * std::sin(phi2) + std::cos(phi1) * std::cos(phi2) * std::cos(dLambda);
    // Rounding can carry the cosine of one and the same place just past 1.
    return kEarthRadiusKm * std::acos(std::clamp(cosine, -1.0, 1.0));
}

}  // namespace vbase
