/*
 * Turns two latitude and longitude pairs into haversine terms and returns the central angle, from
 * 0 to pi, without scaling by a radius.
 */
#include "tools/feed-server/GreatCircle.h"

#include <algorithm>
#include <cmath>

namespace tools {

namespace {

constexpr double kPi = 3.141592653589793;

double radians(double degrees) { return degrees * kPi / 180.0; }

double squaredSineOfHalf(double radians) {
    const double s = std::sin(radians / 2);
    return s * s;
}

}  // namespace

double GreatCircle::angle(double latitude1, double longitude1, double latitude2, double longitude2) {
    const double a = squaredSineOfHalf(radians(latitude2 - latitude1)) +
                     std::cos(radians(latitude1)) * std::cos(radians(latitude2)) *
                         squaredSineOfHalf(radians(longitude2 - longitude1));
    // Rounding can push the sum just past 1 for nearly opposite points, where asin would return
    // NaN.
    return 2 * std::asin(std::sqrt(std::clamp(a, 0.0, 1.0)));
}

}  // namespace tools
