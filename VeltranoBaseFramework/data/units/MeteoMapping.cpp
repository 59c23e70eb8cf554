/*
 * Converts weather values between units and turns them into localised display texts. Values come
 * in canonical units (°C, knots, hPa, millimetres, metres), and small integers select the output
 * unit; a formatter tests for missing input where it has such a test, converts, then adds the unit
 * text. The derived quantities are passed on to MeteoFormulas, which in turn calls the temperature
 * and wind conversions here. Unit texts and number formatters are shared by the whole process and
 * built on first use; finalizeStatements releases the formatters together with the weather text
 * query.
 */
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "VeltranoBaseFramework/data/units/LocalizedTextCache.h"
#include "VeltranoBaseFramework/data/units/MeteoFormulas.h"
#include "VeltranoBaseFramework/data/units/SharedNumberFormatter.h"
#include "VeltranoBaseFramework/data/records/WeatherRules.h"
#include "VeltranoBaseFramework/data/meteodb/WeatherTextQuery.h"
#include "platform/foundation/Format.h"

namespace vbase {

namespace {

constexpr double kMissing = kMissingValue;
constexpr const char* kMissingText = "-";

constexpr double kKnotsToKmh = 1.852;
constexpr double kKnotsToMs = 0.52;
constexpr double kKnotsToMph = 1.15077945;

// Knots bounds of Beaufort 0 to 11: force 0 lies below its bound, forces 1 to 11 reach up to theirs.
constexpr std::array<double, 12> kBeaufortUpperKnots = {1, 3, 6, 10, 15, 21, 27, 33, 40, 47, 55, 63};
// The first whole knot of Beaufort 12, whose class has no upper bound.
constexpr double kBeaufortTwelveKnots = 64;

// One cache serves the whole process. As a function-local static it is built on the first call,
// and C++ makes that safe when several threads arrive at once.
std::string localized(const std::string& key) {
    static LocalizedTextCache texts("VeltranoBaseFramework");
    return texts.text(key);
}

double knotsToBeaufort(double knots) {
    if (std::isnan(knots) || knots < 0) return kMissing;
    if (knots < kBeaufortUpperKnots[0]) return 0;
    // Upper bounds are inclusive and tried in rising order: 10 knots is force 3, 10.5 knots is
    // already 4, and anything above 63 falls out of the loop to 12.
    for (std::size_t force = 1; force < kBeaufortUpperKnots.size(); ++force)
        if (knots <= kBeaufortUpperKnots[force]) return static_cast<double>(force);
    return 12;
}

// Gives the upper bound of the class: force 4 becomes 15 knots, which maps back to 4. A fraction
// takes the next whole force, so 3.5 gives 15 as well.
double beaufortToKnots(double force) {
    if (std::isnan(force) || force < 0) return kMissing;
    // Beaufort 0 has no bound of its own worth comparing with; it takes that of 1.
    for (std::size_t f = 1; f < kBeaufortUpperKnots.size(); ++f)
        if (force <= static_cast<double>(f)) return kBeaufortUpperKnots[f];
    return kBeaufortTwelveKnots;
}

// The formatters are built once per process and shared by every caller, whatever its thread.
void setUpPlain(pf::NumberFormatter&) {}

// Keeps the zero before the decimal sign and one digit after it, so that a whole amount still
// shows a decimal.
void setUpPrecipitation(pf::NumberFormatter& formatter) {
    formatter.setMinimumFractionDigits(1);
    formatter.setMinimumIntegerDigits(1);
}

void setUpHours(pf::NumberFormatter& formatter) {
    formatter.setMinimumIntegerDigits(1);
    formatter.setPaddingCharacter(" ");
}

SharedNumberFormatter& pressurenf() {
    static SharedNumberFormatter formatter(setUpPlain);
    return formatter;
}

SharedNumberFormatter& precnf() {
    static SharedNumberFormatter formatter(setUpPrecipitation);
    return formatter;
}

SharedNumberFormatter& hoursnf() {
    static SharedNumberFormatter formatter(setUpHours);
    return formatter;
}

// North stands at both ends, so that index 16, a full turn, is valid too. The order is clockwise
// in steps of 22.5°, as mapWindToSectorWithDir counts.
constexpr std::array<const char*, 17> kSectorKeys = {"N", "NNE", "NE", "ENE", "E",  "ESE", "SE", "SSE", "S",
                                                     "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW", "N"};

// Localised when first needed and kept for the life of the process.
const std::array<std::string, 17>& windSectors() {
    static const std::array<std::string, 17> sectors = [] {
        std::array<std::string, 17> names;
        for (std::size_t i = 0; i < kSectorKeys.size(); ++i) names[i] = localized(kSectorKeys[i]);
        return names;
    }();
    return sectors;
}

}  // namespace

double deg2rad(double degrees) { return degrees * std::numbers::pi / 180.0; }

double rad2deg(double radians) { return radians * 180.0 / std::numbers::pi; }

// Conversions

double MeteoMapping::mapTemperature(double value, int unitIn, int unitOut) {
    // Compared exactly and before any arithmetic, so that the missing value leaves unchanged
    // whatever the units.
    if (value == kMissing) return value;
    // Every conversion goes through Celsius, and a unit other than 1 or 2 counts as Celsius on
    // either side. From 50 °F to kelvin the path is 50, 10, 283.15.
    double celsius = value;
    if (unitIn == 1) celsius = fahrenheitToCelsius(value);
    else if (unitIn == 2) celsius = kelvinToCelsius(value);
    if (unitOut == 1) return celsiusToFahrenheit(celsius);
    if (unitOut == 2) return celsiusToKelvin(celsius);
    return celsius;
}

double MeteoMapping::celsiusToFahrenheit(double celsius) {
    // Without the test −9999 would become −17966.2, which no later check would recognise as
    // missing.
    return celsius == kMissing ? celsius : celsius * 9.0 / 5.0 + 32.0;
}

double MeteoMapping::fahrenheitToCelsius(double fahrenheit) {
    return fahrenheit == kMissing ? fahrenheit : (fahrenheit - 32.0) * 5.0 / 9.0;
}

double MeteoMapping::celsiusToKelvin(double celsius) { return celsius == kMissing ? celsius : celsius + 273.15; }

double MeteoMapping::kelvinToCelsius(double kelvin) { return kelvin == kMissing ? kelvin : kelvin - 273.15; }

// Unit 0 is Beaufort, 2 km/h, 3 m/s and 4 mph; any other number leaves the speed in knots.
double MeteoMapping::mapKnotsToUnit(int unit, double speed) {
    if (speed == kMissing) return speed;
    switch (unit) {
        case 0: return knotsToBeaufort(speed);
        case 2: return speed * kKnotsToKmh;
        case 3: return speed * kKnotsToMs;
        case 4: return speed * kKnotsToMph;
        default: return speed;
    }
}

// Divides by the factors that mapKnotsToUnit multiplies by, so units 2 to 4 survive a round trip
// apart from rounding. Beaufort does not: 12 knots are force 4, which comes back as 15 knots.
double MeteoMapping::mapUnitToKnots(int unit, double speed) {
    if (speed == kMissing) return speed;
    switch (unit) {
        case 0: return beaufortToKnots(speed);
        case 2: return speed / kKnotsToKmh;
        case 3: return speed / kKnotsToMs;
        case 4: return speed / kKnotsToMph;
        default: return speed;
    }
}

// Has no test for the missing value, which would be scaled like any pressure; callers must test
// first, as formattedPressureString does. For 1013.25 hPa unit 1 gives about 29.92 and unit 2
// about 760.
double MeteoMapping::mapHpaToUnit(int unit, double pressure) {
    if (unit == 1) return hPaToInHg(pressure);
    if (unit == 2) return hPaToTorr(pressure);
    return pressure;
}

double MeteoMapping::hPaToInHg(double hPa) { return hPa / 33.86389; }

double MeteoMapping::hPaToTorr(double hPa) { return hPa * 0.75006168270417; }

double MeteoMapping::mapMMToUnit(int unit, double mm) { return unit == 1 ? mmToInch(mm) : mm; }

double MeteoMapping::mmToInch(double mm) { return mm * 0.0393700787402; }

double MeteoMapping::mapMetersToUnit(int unit, double metres) { return unit == 1 ? metersToFeet(metres) : metres; }

double MeteoMapping::metersToFeet(double metres) { return metres * 3.28083989501312; }

double MeteoMapping::kmToMiles(double km) { return km / 1.609344; }

double MeteoMapping::radians(double degrees) {
    // The remainder in one step: subtracting turn by turn would never end for huge values.
    if (degrees > 360.0 && std::isfinite(degrees)) {
        // Keeps a full turn as a full turn: 450 becomes 90, while 720 leaves a remainder of 0 and
        // is put back to 360. Negative angles and those up to 360 are converted as they are.
        degrees = std::fmod(degrees, 360.0);
        if (degrees == 0.0) degrees = 360.0;
    }
    return degrees * std::numbers::pi / 180.0;
}

// Unit texts

std::string MeteoMapping::tempUnitForUnit(int unit) {
    // The selection matches mapTemperature, including the fall back to Celsius, so number and unit
    // text cannot disagree.
    if (unit == 1) return localized("°F");
    if (unit == 2) return localized("K");
    return localized("°C");
}

std::string MeteoMapping::accessibleTempUnitForUnit(int unit) {
    if (unit == 1) return localized("degrees Fahrenheit");
    if (unit == 2) return localized("Kelvin");
    return localized("degrees Celsius");
}

std::string MeteoMapping::windUnitForUnit(int unit) {
    // An unknown unit gets the text of unit 1, in line with mapKnotsToUnit, which leaves the speed
    // in knots. This fallback is not localised.
    if (unit < 0 || unit > 4) return kUnitTexts[1];
    return localized(kUnitTexts[static_cast<std::size_t>(unit)]);
}

std::string MeteoMapping::pressureUnitForUnit(int unit) {
    if (unit < 0 || unit > 2) return kUnitTexts[5];
    // The table holds the five wind texts first, so the pressure texts start at index 5. A change
    // to its order must be carried into both functions.
    return localized(kUnitTexts[5 + static_cast<std::size_t>(unit)]);
}

std::string MeteoMapping::precipitationUnitForUnit(int unit) { return localized(unit == 1 ? "in" : "mm"); }

std::string MeteoMapping::altitudeUnitForUnit(int unit) { return localized(unit == 1 ? "ft" : "m"); }

// Wind sectors

int MeteoMapping::mapWindToSectorWithDir(int direction, int speed) {
    // 990 is how the feed writes variable wind.
    if (direction == 990) return -2;
    // Tested after the variable wind, so 990 with speed 0 is still −2. The two negative codes are
    // told apart from real sectors by windStringForSector.
    if (speed == 0) return -1;
    // Each sector is centred on its direction: 11° rounds to 0 (N) and 12° to 1 (NNE). 350° rounds
    // to 16, which the next line wraps to 0.
    auto sector = static_cast<int>(std::lround(direction / 22.5));
    return sector > 15 ? sector % 16 : sector;
}

int MeteoMapping::mapWindToSector(int direction, int speed) { return mapWindToSectorWithDir(direction, speed); }

std::string MeteoMapping::windStringForSector(int sector) {
    if (sector == -2) return localized("Rot.");
    // Negative codes other than −2, calm's −1 among them, show as the missing text. Checking the
    // range here keeps the index below within the array.
    if (sector < 0 || sector >= static_cast<int>(kSectorKeys.size())) return localized(kMissingText);
    return windSectors()[static_cast<std::size_t>(sector)];
}

// Formatted texts

std::string MeteoMapping::formattedTempString(const Number& celsius, int unitOut) {
    return formattedTempString(celsius, unitOut, false);
}

std::string MeteoMapping::formattedTempString(const Number& celsius, int unitOut, bool hideUnit) {
    if (celsius.integerValue() == kMissingValue) return kMissingText;
    // Whole numbers and a unit text: written directly, since screens format many at a time.
    std::string shown = std::to_string(std::lround(mapTemperature(celsius.doubleValue(), 0, unitOut)));
    // Kelvin keeps its unit even when units are hidden, since a bare degree sign would read as
    // Celsius or Fahrenheit.
    if (hideUnit && unitOut != 2) return shown + "°";
    return shown + tempUnitForUnit(unitOut);
}

std::string MeteoMapping::formattedWindString(const Number& knots, int unitOut) {
    // A speed below zero cannot be real, so this one test covers −9999 as well.
    if (knots.integerValue() < 0) return kMissingText;
    char shown[64];
    // The number is rounded to a whole one and followed by the space before the unit: 10 knots in
    // km/h, 18.52, gives "19 ". The size argument keeps an oversized number within the buffer.
    std::snprintf(shown, sizeof shown, "%.0f ", mapKnotsToUnit(unitOut, knots.doubleValue()));
    return shown + windUnitForUnit(unitOut);
}

std::string MeteoMapping::formattedPressureString(const std::optional<Number>& hPa, int unitOut) {
    return formattedPressureString(hPa, unitOut, false);
}

std::string MeteoMapping::formattedPressureString(const std::optional<Number>& hPa, int unitOut, bool hideUnit) {
    if (!hPa || hPa->integerValue() < 0) return kMissingText;
    std::string suffix = hideUnit ? std::string() : pressureUnitForUnit(unitOut);
    // Inches of mercury need the second digit: 1 hPa is only about 0.03 inHg and would vanish with
    // one.
    int digits = unitOut == 1 ? 2 : 1;
    return pressurenf().format(mapHpaToUnit(unitOut, hPa->doubleValue()), {digits, "", std::move(suffix)});
}

std::string MeteoMapping::formattedPrecipitationString(const Number& mm, int unitOut) {
    return formattedPrecipitationString(mm, unitOut, false);
}

std::string MeteoMapping::formattedPrecipitationString(const Number& mm, int unitOut, bool hideUnit) {
    if (mm.integerValue() < 0) return kMissingText;
    std::string suffix = hideUnit ? std::string() : precipitationUnitForUnit(unitOut);
    double amount = mm.doubleValue();
    // In millimetres a trace of rain is still rain: it shows as "<0.1" rather than as 0.0. The
    // store keeps amounts in single precision, so the bounds compare at that precision: a stored
    // 0.001 is no trace.
    const float stored = static_cast<float>(amount);
    const bool trace = unitOut != 1 && stored > 0.001f && stored < 0.1f;
    const std::string prefix = trace ? "<" : "";
    // Together with the prefix this makes 0.04 mm show as "<0.1". An amount of exactly 0, or one
    // of 0.1 and more, keeps its value and gets no prefix, and so does any amount shown in inches.
    if (trace) amount = 0.1;
    const int digits = unitOut == 1 ? 2 : 1;
    return precnf().format(mapMMToUnit(unitOut, amount), {digits, prefix, std::move(suffix)});
}

std::string MeteoMapping::formattedAltitudeString(const Number& metres, int unitOut, bool hideUnit) {
    // Negative heights are shown as they are, unlike negative wind, pressure or rain, because
    // places below sea level exist.
    double shown = mapMetersToUnit(unitOut, metres.doubleValue());
    if (hideUnit) return pf::format("%0.0f", shown);
    return pf::format("%0.0f %@", shown, altitudeUnitForUnit(unitOut));
}

std::string MeteoMapping::formattedHoursString(const Number& hours, const std::string& unit) {
    // Negative hours, −9999 among them, become the missing text; formattedMinString makes no such
    // test and prints what it is given.
    if (hours.integerValue() < 0) return kMissingText;
    return hoursnf().format(hours.doubleValue(), {1, "", unit});
}

std::string MeteoMapping::formattedMinString(const Number& minutes, const std::string& unit) {
    return pf::format("%0.0f%@", minutes.floatValue(), unit);
}

// Derived quantities

double MeteoMapping::comfortTempWithTemperature(double temperature, double windspeed, double dewpoint) {
    return MeteoFormulas::comfortTemp(temperature, windspeed, dewpoint);
}

double MeteoMapping::windchill(double temperature, double windspeed) {
    return MeteoFormulas::windchill(temperature, windspeed);
}

double MeteoMapping::e_vap(double temperature, bool ice) { return MeteoFormulas::vaporPressure(temperature, ice); }

int MeteoMapping::relHumForTemperature(double temperature, double dewPoint) {
    return MeteoFormulas::relativeHumidity(temperature, dewPoint);
}

double MeteoMapping::qffForElevationVaporPressure(double elevation, double vaporPressure, double tt, double qfe) {
    // Station pressure times the factor gives the sea-level pressure: 1000 hPa at 100 m, 15 °C and
    // 10 hPa of vapour becomes about 1011.9. qfeForElevationVaporPressure divides by the same
    // factor and so undoes this for equal inputs.
    return qfe * MeteoFormulas::reductionFactor(elevation, vaporPressure, tt);
}

double MeteoMapping::qffForElevationTd(double elevation, double td, double tt, double qfe) {
    // The vapour pressure is taken over water from the dew point, which must therefore lie within
    // −45…100 °C to give a usable value.
    return qffForElevationVaporPressure(elevation, e_vap(td, false), tt, qfe);
}

double MeteoMapping::qfeForElevationVaporPressure(double elevation, double vaporPressure, double tt, double qff) {
    return qff / MeteoFormulas::reductionFactor(elevation, vaporPressure, tt);
}

double MeteoMapping::qfeForElevationTd(double elevation, double td, double tt, double qff) {
    return qfeForElevationVaporPressure(elevation, e_vap(td, false), tt, qff);
}

double MeteoMapping::astronomicSuntimeForRange(const OVTimeRange& range, const Location& location) {
    return MeteoFormulas::possibleSunshine(range, location);
}

double MeteoMapping::sunTimeForRange(const OVTimeRange& range, double n, const Location& location) {
    // Possible sunshine in seconds, scaled by the cloud cover `n` in octas: 36000 s under 4 octas
    // give 18000 s. A range longer than 24 h throws here as in astronomicSuntimeForRange.
    return MeteoFormulas::possibleSunshine(range, location) * MeteoFormulas::cloudFactor(n);
}

double MeteoMapping::distanceFromPoint(LocationCoordinate2D from, LocationCoordinate2D to) {
    return MeteoFormulas::distance(from, to);
}

double MeteoMapping::linearInterpolationForDate(pf::Date date, const std::array<Number, 2>& values,
                                                const std::array<pf::Date, 2>& timestamps) {
    double a = values[0].doubleValue();
    double b = values[1].doubleValue();
    double span = timestamps[1].timeIntervalSinceDate(timestamps[0]);
    // With 10 and 16 six hours apart, a date two hours after the first gives 12. Dates outside the
    // span are extrapolated along the same line. The two timestamps must differ, since the span is
    // the divisor.
    return a + date.timeIntervalSinceDate(timestamps[0]) / span * (b - a);
}

// Texts

std::string MeteoMapping::stringForUVIndex(const Number& index) {
    // The position is the index itself: 0–2, 3–5, 6–7, 8–9 and 10–15 share a text each. Values
    // above 15 get the missing text.
    static constexpr std::array<const char*, 16> kKeys = {"Low",       "Low",     "Low",     "Medium",
                                                          "Medium",    "Medium",  "High",    "High",
                                                          "Very high", "Very high", "Extreme", "Extreme",
                                                          "Extreme",   "Extreme", "Extreme", "Extreme"};
    std::int64_t i = index.integerValue();
    if (i < 0 || i >= static_cast<std::int64_t>(kKeys.size())) return kMissingText;
    return localized(kKeys[static_cast<std::size_t>(i)]);
}

std::optional<std::string> MeteoMapping::capitalizeFirst(const std::optional<std::string>& text) {
    // Empty text gives no value, just like absent text, so callers need to handle only one case.
    if (!text || text->empty()) return std::nullopt;
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(*text);
    // One UTF-16 unit, as the platform's strings count; a pair split here joins again below.
    icu::UnicodeString first = unicode.tempSubString(0, 1);
    // The root locale keeps the result independent of the user's language; under Turkish rules "i"
    // would become a dotted capital. The first unit is upper-cased apart from the rest because the
    // result can be longer, as "ß" becomes "SS".
    first.toUpper(icu::Locale::getRoot());
    std::string out;
    first.append(unicode.tempSubString(1)).toUTF8String(out);
    return out;
}

std::optional<std::string> MeteoMapping::stringForN(const Number& n, const Number& ww,
                                                    const std::optional<std::string>& language, bool daylight) {
    // Each language takes two neighbouring ids, its base for day and the next one for night.
    int idMap = WeatherTextQuery::languageBase(language) + (daylight ? 0 : 1);
    return WeatherTextQuery::shared().text(idMap, n.intValue(), ww.intValue());
}

std::optional<std::string> MeteoMapping::stringForN(const Number& n, const Number& ww,
                                                    const std::optional<std::string>& language, pf::Date date,
                                                    const Location& cityObject) {
    // Day or night is worked out from the sun at the given place and moment, then the overload
    // above does the look-up.
    return stringForN(n, ww, language, MeteoFormulas::isDaylight(date, cityObject));
}

// Releases the query and the three formatters only; the cached unit texts and the wind sector
// names stay in memory.
void MeteoMapping::finalizeStatements() {
    WeatherTextQuery::shared().finalize();
    hoursnf().release();
    pressurenf().release();
    precnf().release();
}

}  // namespace vbase
