#pragma once

#include <array>
#include <optional>

#include "VeltranoBaseFramework/data/astro/FullCoordinates.h"
#include "platform/foundation/Date.h"

namespace vbase {

// Positions of sun and moon for an observer by the low-precision method of epoch 1990 January
// 0.0. Angles are radians and times Julian days unless stated.

double sqr(double x);
// Truncated towards zero.
double Int(double x);
// Always in [0, 1), also for negative x.
double Frac(double x);
// Always has the sign of b: Mod(-1, 24) is 23.
double Mod(double a, double b);
double Mod2Pi(double x);
// Rounded to 5, 4, 3, 2 or 1 decimals, halves away from zero.
double round100000(double x);
double round10000(double x);
double round1000(double x);
double round100(double x);
double round10(double x);

// Greenwich mean sidereal time in hours.
double GMST(double jd);
// Local mean sidereal time in hours; `lon` in radians.
double GMST2LMST(double gmst, double lon);

FullCoordinates equPolar2Cart(double lon, double lat, double distance);
// The observer on the WGS 84 ellipsoid, `height` in km, its cartesian position turned by `gmst`
// (hours). Keeps the geodetic latitude in `lat`.
FullCoordinates observer2EquCart(double lon, double lat, double height, double gmst);
// Fills the topocentric fields of `body` as seen by `observer` at `lmst` (radians).
FullCoordinates& geoEqu2TopoEqu(FullCoordinates& body, const FullCoordinates& observer, double lmst);
// Fills `ra` and `dec` from the ecliptic `lon` and `lat`.
void ecl2Equ(FullCoordinates& body, double jd);
// Fills `az` and `alt` from `ra` and `dec`; `lat` and `lmst` in radians.
void equ2Altaz(FullCoordinates& body, double lat, double lmst);
// Atmospheric refraction in degrees for a true altitude in radians.
double refraction(double alt);

// The sun; horizontal coordinates only when `lat` and `lmst` are both non-zero.
FullCoordinates sunPosition(double jd, double lat, double lmst);
// The moon; topocentric and horizontal values only when `lmst` is non-zero.
FullCoordinates moonPosition(const FullCoordinates& sun, const FullCoordinates& observer, double jd, double lmst);

class AstroCalculations {
public:
    // `coordinates` holds latitude and longitude in degrees; its third value is not used. The
    // result has `az`, `alt` (refraction included) and `moonAge` in degrees. None when the
    // latitude or longitude is not a finite number.
    static std::optional<FullCoordinates> moonPositionWithDate(pf::Date date, const std::array<double, 3>& coordinates);
    static double fastJulian(pf::Date date);
    // The Julian day from the UTC calendar fields, to the second.
    double julianDayWithDate(pf::Date date) const;
    static double julianTimeWithDate(pf::Date date);
};

}  // namespace vbase
