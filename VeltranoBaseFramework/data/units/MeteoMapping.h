#pragma once

#include <array>
#include <concepts>
#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/location/Location.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/Number.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "platform/foundation/Date.h"

namespace vbase {

// The user-defaults keys (integer values) under which the settings keep the unit of each
// quantity; an absent key reads as 0, the canonical unit's code for all but wind.
inline constexpr const char* kKeyTemperature = "temperature";  // 0 °C, 1 °F, 2 K
inline constexpr const char* kKeyWind = "wind";                // 0 Bft, 1 kn, 2 km/h, 3 m/s, 4 mph
inline constexpr const char* kKeyPressure = "pressure";        // 0 hPa, 1 inHg, 2 Torr
inline constexpr const char* kKeyPrecipiration = "precipitation";  // 0 mm, 1 in
inline constexpr const char* kKeyAltitude = "altitude";        // 0 m, 1 ft
inline constexpr const char* kKeyDistance = "distance";

// The wind unit texts by code (first five) followed by the pressure unit texts by code.
inline constexpr std::array<const char*, 8> kUnitTexts = {"Bft", "kn", "km/h", "m/s", "mph", "hPa", "inHg", "Torr"};

// Degrees to radians and back, π = 3.141592653589793.
double deg2rad(double degrees);
double rad2deg(double radians);

// Converts weather values from the canonical units kept inside the system (°C, knots, hPa, mm,
// metres) into the unit the user chose, names the units, turns wind directions into compass
// sectors and writes values for display; it also carries the derived weather quantities and the
// weather texts. Unit codes are the integers stored under the keys above; an unknown code falls
// back to the canonical unit. The missing value −9999 passes through the conversions where
// noted and shows as "-" in formatted texts. Every member may be called from any thread.
class MeteoMapping {
public:
    MeteoMapping() = delete;

    // Conversions. Those marked pass −9999 through unchanged.
    static double mapTemperature(double value, int unitIn, int unitOut);  // passes −9999
    static double celsiusToFahrenheit(double celsius);                    // passes −9999
    static double fahrenheitToCelsius(double fahrenheit);                 // passes −9999
    static double celsiusToKelvin(double celsius);                        // passes −9999
    static double kelvinToCelsius(double kelvin);                         // passes −9999
    // Code 0 gives the Beaufort number; 3 (m/s) uses the factor 0.52 the users know.
    static double mapKnotsToUnit(int unit, double speed);  // passes −9999
    // Code 0 gives the upper knots bound of the Beaufort class (64 for 12 and above).
    static double mapUnitToKnots(int unit, double speed);  // passes −9999
    static double mapHpaToUnit(int unit, double pressure);
    static double hPaToInHg(double hPa);
    static double hPaToTorr(double hPa);
    static double mapMMToUnit(int unit, double mm);
    static double mmToInch(double mm);
    static double mapMetersToUnit(int unit, double metres);
    static double metersToFeet(double metres);
    static double kmToMiles(double km);
    // Values above 360 are first brought down by whole turns; others are converted as they are.
    static double radians(double degrees);

    // Unit texts, localised through the base framework's "Localizable" table.
    static std::string tempUnitForUnit(int unit);
    static std::string accessibleTempUnitForUnit(int unit);
    static std::string windUnitForUnit(int unit);
    static std::string pressureUnitForUnit(int unit);
    static std::string precipitationUnitForUnit(int unit);
    static std::string altitudeUnitForUnit(int unit);

    // 0…15 clockwise from north, −1 calm (speed 0), −2 variable (direction 990).
    static int mapWindToSectorWithDir(int direction, int speed);
    static int mapWindToSector(int direction, int speed);
    // The localised compass point; "Rot." for variable, "-" for calm and anything out of range.
    static std::string windStringForSector(int sector);

    // Display texts of values in canonical units.
    static std::string formattedTempString(const Number& celsius, int unitOut);
    // With `hideUnit` only a degree sign follows the number, except in Kelvin.
    static std::string formattedTempString(const Number& celsius, int unitOut, bool hideUnit);
    static std::string formattedWindString(const Number& knots, int unitOut);
    static std::string formattedPressureString(const std::optional<Number>& hPa, int unitOut);
    static std::string formattedPressureString(const std::optional<Number>& hPa, int unitOut, bool hideUnit);
    static std::string formattedPrecipitationString(const Number& mm, int unitOut);
    // Small amounts in millimetres show as "<0.1".
    static std::string formattedPrecipitationString(const Number& mm, int unitOut, bool hideUnit);
    static std::string formattedAltitudeString(const Number& metres, int unitOut, bool hideUnit);
    static std::string formattedHoursString(const Number& hours, const std::string& unit);
    static std::string formattedMinString(const Number& minutes, const std::string& unit);

    // Derived quantities, inputs in canonical units.
    // Felt temperature in °C: wind chill below 0 °C, humidex from 31 °C, a blend between.
    static double comfortTempWithTemperature(double temperature, double windspeed, double dewpoint);
    static double windchill(double temperature, double windspeed);
    // Saturation vapour pressure in hPa over ice or water; −9999 outside the formula's range.
    static double e_vap(double temperature, bool ice);
    static int relHumForTemperature(double temperature, double dewPoint);
    static double qffForElevationVaporPressure(double elevation, double vaporPressure, double tt, double qfe);
    static double qffForElevationTd(double elevation, double td, double tt, double qfe);
    static double qfeForElevationVaporPressure(double elevation, double vaporPressure, double tt, double qff);
    static double qfeForElevationTd(double elevation, double td, double tt, double qff);
    // Seconds of possible sunshine in the range at the place. Throws pf::Exception
    // "IntervalTooLongException" for a range longer than 24 h.
    static double astronomicSuntimeForRange(const OVTimeRange& range, const Location& location);
    // The possible sunshine reduced by a cloud cover in octas; throws like the above.
    static double sunTimeForRange(const OVTimeRange& range, double n, const Location& location);
    // Great-circle kilometres on a sphere of 6371 km.
    static double distanceFromPoint(LocationCoordinate2D from, LocationCoordinate2D to);
    template <class A, class B>
        requires requires(const A& a, const B& b) {
            { a.coordinate() } -> std::convertible_to<LocationCoordinate2D>;
            { b.coordinate() } -> std::convertible_to<LocationCoordinate2D>;
        }
    static double distanceFromPoint(const A& from, const B& to) {
        return distanceFromPoint(LocationCoordinate2D(from.coordinate()), LocationCoordinate2D(to.coordinate()));
    }
    static double linearInterpolationForDate(pf::Date date, const std::array<Number, 2>& values,
                                             const std::array<pf::Date, 2>& timestamps);

    // Texts.
    static std::string stringForUVIndex(const Number& index);
    // The text with its first UTF-16 unit upper-cased; none for an empty or absent text.
    static std::optional<std::string> capitalizeFirst(const std::optional<std::string>& text);
    // The weather text of the mapping database for the language ("en" for one without texts of
    // its own), day or night; the empty text for a row without text, none without a row.
    static std::optional<std::string> stringForN(const Number& n, const Number& ww,
                                                 const std::optional<std::string>& language, bool daylight);
    // The same, day or night decided by the sun at the place and date.
    static std::optional<std::string> stringForN(const Number& n, const Number& ww,
                                                 const std::optional<std::string>& language, pf::Date date,
                                                 const Location& cityObject);
    // Lets go of the prepared weather-text query and the shared formatters; the next use
    // builds them again.
    static void finalizeStatements();
};

}  // namespace vbase
