#include "VeltranoBaseFramework/data/location/GeoCalculations.h"

#include <algorithm>
#include <cmath>

#include "VeltranoBaseFramework/data/units/MeteoMapping.h"

namespace vbase {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kEarthRadiusKm = 6371.0;

// Rounding carries the cosine of a course or distance just past ±1 along a meridian or between
// near points, where acos would give not a number.
double clampedCosine(double cosine) { return std::clamp(cosine, -1.0, 1.0); }

// The cosine rule of the course at `a` towards `b` over `distanceRad`; 0 where rounding (or two
// equal points, which give not a number) leaves no angle.
double courseAngleRad(double latA, double latB, double distanceRad) {
    const double x = (std::sin(deg2rad(latB)) - std::sin(deg2rad(latA)) * std::cos(distanceRad)) /
                     (std::sin(distanceRad) * std::cos(deg2rad(latA)));
    return x < 1.0 ? std::acos(clampedCosine(x)) : 0.0;
}

// A longitude difference brought into (-180°, 180°], so that the quadrant rules below take the
// short way round: Honolulu to Tokyo heads west, not east across three quarters of the globe.
double shortLongitudeDifference(double degrees) {
    const double turned = std::remainder(degrees, 360.0);
    return turned == -180.0 ? 180.0 : turned;
}

// The final course's angle: the course rule seen from the end point.
double endAngleRad(GeoCalculations::Point from, GeoCalculations::Point to) {
    return courseAngleRad(to.latitude, from.latitude, GeoCalculations::distanceRADFormCoord(from, to));
}

double roundHalfAway(double value) { return std::round(value); }

}  // namespace

double GeoCalculations::distanceFormCoord(Point from, Point to) { return kEarthRadiusKm * distanceRADFormCoord(from, to); }

double GeoCalculations::distanceRADFormCoord(Point from, Point to) {
    const double lat1 = deg2rad(from.latitude);
    const double lat2 = deg2rad(to.latitude);
    return std::acos(clampedCosine(std::sin(lat1) * std::sin(lat2) +
                                   std::cos(lat1) * std::cos(lat2) * std::cos(deg2rad(from.longitude - to.longitude))));
}

double GeoCalculations::startCourseFrom(Point from, Point to) {
    const double delta = shortLongitudeDifference(to.longitude - from.longitude);
    // Along one meridian the track is due north or due south; two equal points count as south.
    if (delta == 0.0) return from.latitude < to.latitude ? 0.0 : 180.0;
    const double c = rad2deg(courseAngleRad(from.latitude, to.latitude, distanceRADFormCoord(from, to)));
    return delta < 0.0 ? 360.0 - c : c;
}

double GeoCalculations::startCourseFrom(Point from, Point to, double distanceRad) {
    const double lat1 = deg2rad(from.latitude);
    const double lat2 = deg2rad(to.latitude);
    return std::acos(
        clampedCosine((std::sin(lat2) - std::sin(lat1) * std::cos(distanceRad)) / (std::sin(distanceRad) * std::cos(lat1))));
}

double GeoCalculations::startRADCourseFrom(Point from, Point to) {
    const double lat1 = deg2rad(from.latitude);
    const double lat2 = deg2rad(to.latitude);
    const double dLon = deg2rad(from.longitude - to.longitude);
    return std::atan(std::sin(dLon) / (std::tan(lat2) * std::cos(lat1) - std::sin(lat1) * std::cos(dLon)));
}

double GeoCalculations::endCourseFrom(Point from, Point to) {
    const double delta = shortLongitudeDifference(from.longitude - to.longitude);
    if (delta == 0.0) return from.latitude < to.latitude ? 0.0 : 180.0;
    const double c = rad2deg(endAngleRad(from, to));
    if (delta < 0.0) return (c > 0.0 && c < 180.0) ? 180.0 - c : c;
    return c + 180.0;
}

double GeoCalculations::endCourseRadFrom(Point from, Point to) {
    const double delta = shortLongitudeDifference(from.longitude - to.longitude);
    if (delta == 0.0) return from.latitude < to.latitude ? 0.0 : kPi;
    const double c = endAngleRad(from, to);
    return delta < 0.0 && c > 0.0 ? kPi - c : c;
}

GeoCalculations::Point GeoCalculations::targetForCoord(Point /*from*/, double /*course*/, double /*distance*/) {
    return Point{};
}

GeoCalculations::Point GeoCalculations::peakPointForCoord(Point from, Point to) {
    const double course = endCourseRadFrom(from, to);
    const double lat2 = deg2rad(to.latitude);
    double peakLatitude = rad2deg(std::acos(std::sin(course) * std::cos(lat2)));
    if (to.latitude < 0.0 && from.latitude < 0.0) peakLatitude = -peakLatitude;
    const double peakLongitude = to.longitude + rad2deg(std::atan((std::cos(course) / std::sin(course)) / std::sin(lat2)));
    return Point{peakLongitude, peakLatitude};
}

double GeoCalculations::wapointLatForPeak(Point peak, double longitude) {
    return rad2deg(std::atan(std::cos(deg2rad(peak.longitude - longitude)) * std::tan(deg2rad(peak.latitude))));
}

double GeoCalculations::wapointLonForPeak(Point peak, double latitude) {
    // The inverse of wapointLatForPeak: cos(λv − λ) = tan φ ÷ tan φv.
    const double ratio = std::tan(deg2rad(latitude)) / std::tan(deg2rad(peak.latitude));
    double longitude = peak.longitude + rad2deg(std::acos(ratio));
    if (longitude > 180.0) longitude -= 360.0;
    if (longitude < -180.0) longitude += 360.0;
    return longitude;
}

double GeoCalculations::alphaForPeak(Point peak, double latitude) {
    return rad2deg(std::asin(std::cos(deg2rad(peak.latitude)) / std::cos(deg2rad(latitude))));
}

double GeoCalculations::courseForAlpha(double alpha, bool westerly) { return westerly ? alpha + 180.0 : alpha; }

bool GeoCalculations::crosses180Start(Point start, Point end) {
    return std::fabs(end.longitude - start.longitude) > 180.0;
}

std::vector<int> GeoCalculations::longitudesForTrakFromPoint(Point from, Point to) {
    const double delta = to.longitude - from.longitude;
    const double start = roundHalfAway(from.longitude);
    std::vector<int> longitudes;
    // A longitude far beyond any on the earth (or not a number) has no whole degrees to list.
    if (!(std::fabs(start) < 1e6)) return longitudes;
    const int first = static_cast<int>(start);
    if (!crosses180Start(from, to)) {
        // Also empty for a delta that is not a number: the comparison fails.
        if (!(std::fabs(delta) > 1.0)) return longitudes;
        for (int k = 0; k < std::fabs(delta); ++k) longitudes.push_back(delta > 0.0 ? first + k : first - k);
        return longitudes;
    }
    const double steps = 360.0 - std::fabs(delta);
    for (int k = 0; k < steps; ++k) {
        int value = delta > 0.0 ? first - k : first + k;
        if (value < -180) value += 360;
        if (value > 180) value -= 360;
        longitudes.push_back(value);
    }
    return longitudes;
}

double GeoCalculations::windAngleForWindDir(double windDirection, double trueCourse) {
    const double angle = windDirection - trueCourse;
    return angle > 180.0 ? angle - 360.0 : angle;
}

double GeoCalculations::windCorrectionAngleForTrueAirSpeed(double trueAirSpeed, double windSpeed, double windAngle) {
    return rad2deg(std::asin(std::sin(deg2rad(windAngle)) * windSpeed / trueAirSpeed));
}

double GeoCalculations::groundSpeedForTrueAirSpeed(double trueAirSpeed, double windAngle, double windCorrectionAngle,
                                                   double windSpeed) {
    // For a small correction the sine ratio below loses its precision; the head wind is enough.
    if (windCorrectionAngle > -1.0 && windCorrectionAngle < 1.0) {
        return trueAirSpeed - headWindWithWindAngle(windAngle, windSpeed);
    }
    return trueAirSpeed / std::sin(-deg2rad(windAngle)) * std::sin(deg2rad(-windAngle + windCorrectionAngle));
}

double GeoCalculations::headWindWithWindAngle(double windAngle, double windSpeed) {
    return std::cos(deg2rad(windAngle)) * windSpeed;
}

}  // namespace vbase
