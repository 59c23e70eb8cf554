/*
 * Computes where the sun and moon stand for an instant and a place, working in radians and turning
 * results into degrees only at the end. moonPositionWithDate drives the chain: date to Julian day,
 * to sidereal time, to the observer's position, then the sun, then the moon. The sun comes first
 * because the moon's perturbations need its longitude and mean anomaly. Each step fills further
 * fields of a FullCoordinates that later steps read, so ecliptic values must be set before
 * equatorial ones, and those before horizontal ones. No state outlives a call.
 */
#include "VeltranoBaseFramework/data/astro/AstroCalculations.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Log.h"

namespace vbase {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = kPi / 180.0;

constexpr double kSecondsPerDay = 86400.0;
constexpr double kJulianDayOf1970 = 2440587.5;
constexpr double kJulianDayOfJ2000 = 2451545.0;
constexpr double kJulianDayOfEpoch1990 = 2447891.5;
constexpr double kDaysPerJulianCentury = 36525.0;

// WGS 84: equatorial radius, polar radius and one minus the squared eccentricity.
constexpr double kEquatorialRadiusKm = 6378.137;
// Equals kEquatorialRadiusKm times kOneMinusEccentricitySquared. Scaled by u in observer2EquCart
// it gives the length along the earth's axis, which at a pole comes to about 6356.75 km.
constexpr double kPolarRadiusKm = 6335.43932729282;
constexpr double kOneMinusEccentricitySquared = 0.9933056200098587;

double roundTo(double x, double scale) { return std::round(x * scale) / scale; }

// Bennett's refraction in degrees for an apparent altitude in degrees.
double bennett(double apparentAltitude) {
    const double cotangent = 1.0 / std::tan((apparentAltitude + 7.31 / (apparentAltitude + 4.4)) * kPi / 180.0);
    return cotangent * 1.0053763440860215 / 60.0;
}

// The apparent altitude h solves h = true + R(h); three secant steps are plenty near the
// horizon, where Bennett's formula is only good to a tenth of a minute anyway.
double iteratedRefraction(double trueAltitude) {
    double y = trueAltitude;
    double y0 = trueAltitude;
    double d = 0.0;
    for (int round = 0; round < 3; ++round) {
        const double d0 = d;
        d = bennett(y);
        const double n = y - y0;
        const double q = d - d0 - n;
        // In the first round y equals y0, so n is 0 and the plain step trueAltitude + d supplies
        // the second point the secant needs. The same branch avoids dividing by zero once the
        // steps stop changing. For a true altitude of 0, d runs through about 0.578, 0.469 and
        // 0.484 degrees.
        const double next = (n != 0.0 && q != 0.0) ? y - n * (trueAltitude + d - y) / q : trueAltitude + d;
        y0 = y;
        y = next;
    }
    return d;
}

}  // namespace

double sqr(double x) { return x * x; }
double Int(double x) { return std::trunc(x); }
double Frac(double x) { return x - std::floor(x); }
double Mod(double a, double b) { return a - std::floor(a / b) * b; }
double Mod2Pi(double x) { return Mod(x, kTwoPi); }

double round100000(double x) { return roundTo(x, 100000.0); }
double round10000(double x) { return roundTo(x, 10000.0); }
double round1000(double x) { return roundTo(x, 1000.0); }
double round100(double x) { return roundTo(x, 100.0); }
double round10(double x) { return roundTo(x, 10.0); }

double GMST(double jd) {
    // Julian days begin at noon, so j0 + 0.5 is the preceding UT midnight. The polynomial is taken
    // at that midnight and the hours since are added at the sidereal rate. For jd 2451545.0, ut is
    // 12 and the result about 18.697 hours.
    const double j0 = std::floor(jd - 0.5);
    const double t = (j0 + 0.5 - kJulianDayOfJ2000) / kDaysPerJulianCentury;
    const double ut = (jd - 0.5 - j0) * 24.0;
    return Mod(6.697374558 + t * (2400.051336 + t * 2.5862e-5) + 1.002737909 * ut, 24.0);
}

double GMST2LMST(double gmst, double lon) { return Mod(gmst + lon * kDegreesPerRadian / 15.0, 24.0); }

FullCoordinates equPolar2Cart(double lon, double lat, double distance) {
    FullCoordinates result;
    result.x = std::cos(lon) * std::cos(lat) * distance;
    result.y = std::sin(lon) * std::cos(lat) * distance;
    result.z = std::sin(lat) * distance;
    return result;
}

FullCoordinates observer2EquCart(double lon, double lat, double height, double gmst) {
    const double cosLat = std::cos(lat);
    const double sinLat = std::sin(lat);
    // The usual ellipsoid normal: a and b scale the components across and along the earth's axis.
    // At the equator u is 1 and the radius is the equatorial one.
    const double u = 1.0 / std::sqrt(sqr(cosLat) + kOneMinusEccentricitySquared * sqr(sinLat));
    const double a = kEquatorialRadiusKm * u + height;
    const double b = kPolarRadiusKm * u + height;
    const double radius = std::sqrt(sqr(a * cosLat) + sqr(b * sinLat));
    double geocentricLat = std::acos(a * cosLat / radius);
    // The cosine is the same for north and south, so acos loses the sign, which is put back from
    // the geodetic latitude.
    if (lat < 0.0) geocentricLat = -geocentricLat;

    FullCoordinates observer = equPolar2Cart(lon, geocentricLat, radius);
    const double angle = gmst / 24.0 * kTwoPi;
    // Both products need the unrotated x and y, so the results go into locals before either field
    // is overwritten.
    const double x = observer.x * std::cos(angle) - observer.y * std::sin(angle);
    const double y = observer.x * std::sin(angle) + observer.y * std::cos(angle);
    observer.x = x;
    observer.y = y;
    observer.radius = radius;
    observer.lon = lon;
    observer.lat = lat;
    return observer;
}

FullCoordinates& geoEqu2TopoEqu(FullCoordinates& body, const FullCoordinates& observer, double lmst) {
    const double rho = observer.radius;
    const double phi = observer.lat;
    // Subtracts the observer's vector from the body's, with lmst serving as the observer's right
    // ascension. body.distance and observer.radius must share a unit, and ra, dec and distance
    // must already be filled.
    const double x = body.distance * std::cos(body.dec) * std::cos(body.ra) - rho * std::cos(phi) * std::cos(lmst);
    const double y = body.distance * std::cos(body.dec) * std::sin(body.ra) - rho * std::cos(phi) * std::sin(lmst);
    const double z = body.distance * std::sin(body.dec) - rho * std::sin(phi);
    body.distanceTopocentric = std::sqrt(x * x + y * y + z * z);
    body.decTopocentric = std::asin(z / body.distanceTopocentric);
    body.raTopocentric = Mod2Pi(std::atan2(y, x));
    return body;
}

void ecl2Equ(FullCoordinates& body, double jd) {
    const double t = (jd - kJulianDayOfJ2000) / kDaysPerJulianCentury;
    const double obliquityDegrees = 23.439291666666666 + t * (-46.815 + t * (-0.0006 + t * 0.00181)) / 3600.0;
    const double eps = obliquityDegrees * kRadiansPerDegree;
    const double lambda = body.lon;
    const double beta = body.lat;
    // Both arguments are the usual ones divided by cos(beta), which is positive between the
    // ecliptic poles, so atan2 still finds the right quadrant.
    body.ra = Mod2Pi(std::atan2(std::sin(lambda) * std::cos(eps) - std::tan(beta) * std::sin(eps), std::cos(lambda)));
    body.dec = std::asin(std::sin(beta) * std::cos(eps) + std::cos(beta) * std::sin(eps) * std::sin(lambda));
}

void equ2Altaz(FullCoordinates& body, double lat, double lmst) {
    const double h = lmst - body.ra;
    const double cosDec = std::cos(body.dec);
    const double sinDec = std::sin(body.dec);
    // The hour angle h is positive once the body has passed the meridian. The minus sign then
    // makes the first argument negative, and Mod2Pi puts the azimuth between 180 and 360 degrees,
    // in the west.
    body.az = Mod2Pi(std::atan2(-std::sin(h) * cosDec, sinDec * std::cos(lat) - std::sin(lat) * cosDec * std::cos(h)));
    body.alt = std::asin(sinDec * std::sin(lat) + std::cos(lat) * cosDec * std::cos(h));
}

double refraction(double alt) {
    const double h = alt * kDegreesPerRadian;
    // The lower bound also keeps Bennett's denominator, altitude + 4.4, well above zero at the
    // starting value. Above 15 degrees the direct formula suffices: at 45 degrees it gives about
    // 0.016.
    if (h < -2.0 || h >= 90.0) return 0.0;
    if (h > 15.0) return 4.5878 / (283.0 * std::tan(alt));
    return iteratedRefraction(h);
}

FullCoordinates sunPosition(double jd, double lat, double lmst) {
    constexpr double kPerigeeLongitude = 4.935239984568769;
    const double d = jd - kJulianDayOfEpoch1990;
    FullCoordinates sun;
    const double m = 0.017202791632524146 * d + 4.87650757829735 - kPerigeeLongitude;
    // First-order equation of the centre: 0.033426 is twice the eccentricity 0.016713 used for the
    // distance below. m is not reduced to one turn, which the sines here and in moonPosition do
    // not mind.
    const double nu = m + 0.033426 * std::sin(m);
    sun.lon = Mod2Pi(nu + kPerigeeLongitude);
    sun.lat = 0.0;
    sun.anomalyMean = m;
    const double distanceAU = 0.999720675631 / (1.0 + 0.016713 * std::cos(nu));
    sun.diameter = 0.00930483893457233 / distanceAU;
    sun.distance = distanceAU * 149598500.0;
    sun.parallax = kEquatorialRadiusKm / sun.distance;
    ecl2Equ(sun, jd);
    if (lat != 0.0 && lmst != 0.0) equ2Altaz(sun, lat, lmst);
    return sun;
}

FullCoordinates moonPosition(const FullCoordinates& sun, const FullCoordinates& observer, double jd, double lmst) {
    const double d = jd - kJulianDayOfEpoch1990;
    const double sunLon = sun.lon;
    const double sunAnomaly = sun.anomalyMean;

    const double l = 0.22997150421858628 * d + 5.556284436750021;
    const double mm = l - 0.001944368345221015 * d - 0.6342598060246725;
    const double node = 5.559050068029439 - 0.0009242199067718253 * d;

    // Evection, annual equation and the third correction, then the equation of the centre.
    const double ev = 0.022233749341155764 * std::sin(2.0 * (l - sunLon) - mm);
    const double ae = 0.003242821750205464 * std::sin(sunAnomaly);
    const double a3 = 0.00645771823237902 * std::sin(sunAnomaly);
    // The corrected anomaly must exist before the equation of the centre, which is taken from it.
    // The variation in turn needs the longitude with all earlier terms applied, so these lines
    // cannot be reordered.
    const double mmCorrected = mm + ev - ae - a3;
    const double ec = 0.10975677534091541 * std::sin(mmCorrected);
    const double a4 = 0.0037350045992678655 * std::sin(2.0 * mmCorrected);
    const double lCorrected = l + ev + ec - ae + a4;
    const double variation = 0.011489502465878671 * std::sin(2.0 * (lCorrected - sunLon));
    const double lTrue = lCorrected + variation;
    const double nodeCorrected = node - 0.0027925268031909274 * std::sin(sunAnomaly);

    FullCoordinates moon;
    // Projects the orbital longitude onto the ecliptic. The two factors are the cosine and sine of
    // the orbit's inclination, about 5.145 degrees.
    moon.lon = Mod2Pi(nodeCorrected + std::atan2(std::sin(lTrue - nodeCorrected) * 0.9959703209727009,
                                                 std::cos(lTrue - nodeCorrected)));
    moon.lat = std::asin(std::sin(lTrue - nodeCorrected) * 0.08968344184706122);
    moon.orbitLon = lTrue;
    ecl2Equ(moon, jd);

    // Distance in units of the mean 384401 km, from the ellipse equation with eccentricity 0.0549.
    // At perigee the ratio is about 0.945, or some 363,300 km. Diameter and parallax shrink as it
    // grows.
    const double distanceRatio = 0.99698599 / (1.0 + 0.0549 * std::cos(mmCorrected + ec));
    moon.diameter = 0.009042550854582622 / distanceRatio;
    moon.parallax = 0.016592845198710092 / distanceRatio;
    moon.distance = distanceRatio * 384401.0;

    if (lmst != 0.0) {
        // Saved first because ra and dec are replaced by the topocentric values below, which
        // equ2Altaz then reads. distance stays geocentric.
        moon.raGeocentric = moon.ra;
        moon.decGeocentric = moon.dec;
        geoEqu2TopoEqu(moon, observer, lmst);
        moon.ra = moon.raTopocentric;
        moon.dec = moon.decTopocentric;
        equ2Altaz(moon, observer.lat, lmst);
    }

    // Taken from geocentric longitudes, so the observer has no influence on age or phase. An age
    // of 90 degrees gives a phase of 0.5, and 180 degrees gives 1.
    moon.moonAge = Mod2Pi(lTrue - sunLon);
    moon.phase = (1.0 - std::cos(moon.moonAge)) / 2.0;
    return moon;
}

std::optional<FullCoordinates> AstroCalculations::moonPositionWithDate(pf::Date date,
                                                                      const std::array<double, 3>& coordinates) {
    if (!std::isfinite(coordinates[0]) || !std::isfinite(coordinates[1])) {
        pf::Log::write("coordinates " + std::to_string(coordinates[0]) + ", " + std::to_string(coordinates[1]) +
                       " name no place, so there is no moon position");
        return std::nullopt;
    }
    const double latitude = coordinates[0] * kPi / 180.0;
    const double longitude = coordinates[1] * kPi / 180.0;
    const double jd = fastJulian(date);
    const double gmst = GMST(jd);
    const FullCoordinates observer = observer2EquCart(longitude, latitude, 0.0, gmst);
    const double lmst = Mod(observer.lon * kDegreesPerRadian / 15.0 + gmst, 24.0) * 15.0 * kPi / 180.0;

    const FullCoordinates sun = sunPosition(jd, latitude, lmst);
    FullCoordinates moon = moonPosition(sun, observer, jd, lmst);
    moon.az = round100(moon.az * kDegreesPerRadian);
    // refraction takes radians and returns degrees, so it must read moon.alt before this
    // assignment replaces the radians. Fields not converted here, such as ra, dec and lon, remain
    // in radians.
    moon.alt = round10(moon.alt * kDegreesPerRadian + refraction(moon.alt));
    moon.moonAge = round1000(moon.moonAge * kDegreesPerRadian);
    return moon;
}

double AstroCalculations::fastJulian(pf::Date date) {
    // Needs no calendar: 946728000 seconds are 10957.5 days, giving 2451545.0.
    return date.timeIntervalSince1970() / kSecondsPerDay + kJulianDayOf1970;
}

double AstroCalculations::julianDayWithDate(pf::Date date) const { return julianTimeWithDate(date); }

double AstroCalculations::julianTimeWithDate(pf::Date date) {
    pf::Calendar calendar(pf::TimeZone::utc());
    const pf::Calendar::Components fields = calendar.components(date);
    const double year = fields.year.value_or(1970);
    const double month = fields.month.value_or(1);
    const double day = fields.day.value_or(1);
    const int hour = fields.hour.value_or(0);
    // The 2.85 puts January and February into the preceding year, so a leap day falls at the end
    // of the counted year.
    const double y = year + (month - 2.85) / 12.0;
    const double j = Int(Int(Int(367.0 * y) - 1.75 * Int(y) + day) - 0.75 * Int(y / 100.0)) + 1721115.0;
    double seconds = hour * 3600.0 + fields.minute.value_or(0) * 60.0 + fields.second.value_or(0);
    // j is the day number that begins at noon of this date, so morning hours belong to j - 1 and
    // count from the noon before. On 2000 January 1, j is 2451545: 12:00 gives 2451545.0 and 00:00
    // gives 2451544.5.
    seconds += hour < 12 ? 43200.0 : -43200.0;
    return (hour >= 12 ? j : j - 1.0) + seconds / kSecondsPerDay;
}

}  // namespace vbase
