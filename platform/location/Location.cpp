/*
 * Builds position fixes, measures the distance between two of them and writes them out as text.
 * The short constructor stamps the current time and leaves the altitude unknown through the
 * members' defaults, while the long one takes every value from the caller as given. Distance uses
 * the two coordinates alone, so altitude and accuracy do not affect it.
 */
#include "platform/location/Location.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <numbers>

namespace pf {

namespace {

constexpr double kEarthMeanRadius = 6371008.8;  // metres

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

std::string utcText(Date date) {
    // Rounds down rather than towards zero, so that half a second before 1970 reads 23:59:59 and
    // not 00:00:00.
    const auto seconds = static_cast<std::time_t>(std::floor(date.timeIntervalSince1970()));
    std::tm parts{};
    ::gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

}  // namespace

Location::Location(LocationCoordinate2D coordinate, double horizontalAccuracy)
    : coordinate_(coordinate), horizontalAccuracy_(horizontalAccuracy), timestamp_(Date::now()) {}

Location::Location(LocationCoordinate2D coordinate, double altitude, double horizontalAccuracy,
                   double verticalAccuracy, Date timestamp)
    : coordinate_(coordinate),
      altitude_(altitude),
      horizontalAccuracy_(horizontalAccuracy),
      verticalAccuracy_(verticalAccuracy),
      timestamp_(timestamp) {}

// Haversine: well conditioned for the short distances that distance filters compare.
double Location::distanceFromLocation(const Location& other) const {
    const double phi1 = radians(coordinate_.latitude);
    const double phi2 = radians(other.coordinate_.latitude);
    const double dPhi = phi2 - phi1;
    const double dLambda = radians(other.coordinate_.longitude - coordinate_.longitude);
    const double h = std::pow(std::sin(dPhi / 2), 2) + std::cos(phi1) * std::cos(phi2) * std::pow(std::sin(dLambda / 2), 2);
    // Rounding can lift h just above 1 for opposite points, where asin would return NaN; the cap
    // prevents that. One degree of latitude comes out as about 111195 m.
    return 2 * kEarthMeanRadius * std::asin(std::sqrt(std::fmin(1.0, h)));
}

std::string Location::description() const {
    char text[160];
    std::snprintf(text, sizeof text, "<%.6f,%.6f> ±%.0f m", coordinate_.latitude, coordinate_.longitude,
                  horizontalAccuracy_);
    std::string out = text;
    if (verticalAccuracy_ >= 0) {
        std::snprintf(text, sizeof text, ", altitude %.0f m ±%.0f m", altitude_, verticalAccuracy_);
        out += text;
    }
    return out + ", at " + utcText(timestamp_);
}

}  // namespace pf
