/*
 * Converts longitude and latitude into picture points and back, with degrees at the borders and
 * radians inside. Going out, projectionTransform() turns the sphere with rotateSphere(), flattens
 * it with project(), then scales, rotates and passes the result to finalAdaption(). XYToLongLat()
 * undoes these stages in reverse order through intoPlane(), inverseProject() and unrotateSphere().
 * Both first call derived(), which keeps the sines, cosines and cone constants in one mutable
 * member and refreshes them when an angle they depend on has changed. A change to a stage in one
 * direction needs its counterpart in the other.
 */
#include "Veltrano/maps/player/Projector.h"

#include <cmath>
#include <limits>

#include "Veltrano/maps/player/ProjectorConf.h"
#include "platform/foundation/Format.h"

namespace app {
namespace {

constexpr double kPi = Projector::kPi;
constexpr double kRad = Projector::kDegreesToRadians;
constexpr double kDeg = Projector::kRadiansToDegrees;
constexpr double kEps = Projector::kEpsilon;
// Guards of the cone.
constexpr double kTiny = 1e-14;
constexpr double kHuge = 1e30;
// −tan(3π/4) in double precision: the term of the reference latitude, the equator.
constexpr double kEquatorTerm = 1.0000000000000002;
// 1 + sin 60°.
constexpr double kSixtyNorth = 1.8660254037844386;
// The satellite's distance in earth radii, and one less.
constexpr double kSatelliteDistance = 6.279434850863423;
constexpr double kSatelliteHeight = 5.279434850863423;
// The two belong together: 1 / 0.00000001 is 100000000, so the capped factor carries on from the
// value that 1 / d has reached at the limit.
constexpr double kNearZero = 0.00000001;
constexpr double kFarAway = 100000000;

// Both ends are excluded, so a value of exactly ±limit counts as outside.
bool within(double value, double limit) { return -limit < value && value < limit; }

struct SinCos {
    double sin;
    double cos;
};

// One call for both: the library gives the very values of its separate sin and cos at about the
// price of one, and not every compiler pairs them up on its own.
SinCos sinCos(double angle) {
    SinCos r;
    ::sincos(angle, &r.sin, &r.cos);
    return r;
}

bool onQuarterTurn(double angle) { return std::fabs(std::fmod(angle, kPi / 2)) < kTiny; }

}  // namespace

// Only copies; derived_ is left alone, because derived() compares the angles at the next use. The
// scales, translations, size and longitudeAngle are read directly and need no refresh.
void Projector::setConfig(const ProjectorConf& conf) {
    PType = conf.PType;
    documentWidth = conf.documentWidth;
    documentHeight = conf.documentHeight;
    xscale = conf.xscale;
    yscale = conf.yscale;
    longitudeAngle = conf.longitudeAngle;
    latitudeAngle = conf.latitudeAngle;
    standardParallel1 = conf.standardParallel1;
    standardParallel2 = conf.standardParallel2;
    xTranslation = conf.xTranslation;
    yTranslation = conf.yTranslation;
    rotationAngle = conf.rotationAngle;
}

const Projector::Derived& Projector::derived() const {
    const Derived& d = derived_;
    // The stamps start as NAN, which equals nothing, so the first call always derives. Any further
    // angle that rederive() comes to use must be stamped and compared here too, or stale values
    // would be served.
    const bool fresh = d.latitudeAngle == latitudeAngle && d.rotationAngle == rotationAngle &&
                       d.standardParallel1 == standardParallel1 && d.standardParallel2 == standardParallel2;
    return fresh ? d : rederive();
}

// Kept out of the flattened projections below: it runs once per change of the angles.
[[gnu::noinline]] const Projector::Derived& Projector::rederive() const {
    Derived& d = derived_;
    d.latitudeAngle = latitudeAngle;
    d.rotationAngle = rotationAngle;
    d.standardParallel1 = standardParallel1;
    d.standardParallel2 = standardParallel2;
    const SinCos latitude = sinCos(latitudeAngle * kRad);
    const SinCos rotation = sinCos(rotationAngle * kRad);
    d.cosLatitude = latitude.cos;
    d.sinLatitude = latitude.sin;
    d.cosRotation = rotation.cos;
    d.sinRotation = rotation.sin;
    // Both cones are worked out whatever PType is, so a later change of PType alone needs no
    // refresh.
    d.forward = cone(false);
    d.inverse = cone(true);
    return d;
}

// ---- Forward -------------------------------------------------------------------------------------

Geopoint Projector::getRotatedSphereCoords(const Geopoint& point) const { return rotateSphere(point, derived()); }

// Treats the place as a unit vector and tilts it about the east-west axis by the centre's
// latitude; Y lies along that axis and stays as it is. For the centre itself, shifted is 0, X is
// cos² + sin² = 1 and Y and the sine of the latitude are 0, which gives 0° N 0° E.
Geopoint Projector::rotateSphere(const Geopoint& point, const Derived& d) const {
    const double shifted = point.lon - longitudeAngle;
    const SinCos phi = sinCos(point.lat * kRad);
    const SinCos lambda = sinCos(shifted * kRad);
    const double cosPhi = phi.cos, sinPhi = phi.sin, cosLambda = lambda.cos;
    const double X = d.cosLatitude * cosPhi * cosLambda + d.sinLatitude * sinPhi;
    const double Y = cosPhi * lambda.sin;
    const double latitude = std::asin(d.cosLatitude * sinPhi - d.sinLatitude * cosPhi * cosLambda) * kDeg;
    double longitude = shifted;
    // The half-turn tests read the shifted longitude, not Y.
    if (within(X, kEps) && within(Y, kEps)) {
        // X and Y both near 0 means a pole of the turned sphere, where longitude has no meaning;
        // the side is chosen from the shifted longitude so that the result is still definite.
        longitude = shifted > 90 ? 180 : shifted < -90 ? -180 : 0;
    } else if (within(X, kEps)) {
        // Y / X would blow up here. The branch above has taken the small values of Y, so this test
        // only picks the sign.
        longitude = Y > 0.00001 ? 90 : -90;
    } else if (X > kEps) {
        longitude = std::atan(Y / X) * kDeg;
    } else if (X < -kEps && within(Y, kEps)) {
        longitude = shifted > 0 ? 180 : -180;
    } else if (X < -kEps) {
        // atan() covers just the front half of the sphere, hence the half turn. With the centre on
        // the equator, a point there at shifted 135° has Y / X = -1, so -45 + 180 = 135. A shifted
        // 200° likewise stays 200° and is not wrapped to -160°.
        longitude = std::atan(Y / X) * kDeg + (shifted > 0 ? 180 : -180);
    }
    return {longitude, latitude};
}

Projector::Cone Projector::cone(bool inverse) const {
    const double logOfNothing = inverse ? std::numeric_limits<double>::lowest() : -kHuge;
    const double endless = inverse ? std::numeric_limits<double>::max() : kHuge;
    double phi1 = standardParallel1 * kRad;
    double phi2 = standardParallel2 * kRad;
    // Catches the poles.
    if (onQuarterTurn(3 * kPi / 4 + phi1 / 2)) phi1 += 0.001;
    if (onQuarterTurn(kPi / 4 + phi2 / 2)) phi2 -= 0.001;
    // Since -tan(x + π/2) is cot(x), this is tan(π/4 + φ2/2) / tan(π/4 + φ1/2). Parallels of 30°
    // and 60° give q = 2.1547, L = 0.7677, M = ln 1.7321 = 0.5493, n = 0.7156 and F = 1.793.
    const double q = std::tan(3 * kPi / 4 + phi1 / 2) * (-std::tan(kPi / 4 + phi2 / 2));
    double L = q > 0 ? std::log(q) : logOfNothing;
    // L is a divisor below, as are c2 and n; each is kept from being exactly 0.
    if (L == 0) L = kTiny;
    double c2 = std::cos(phi2);
    if (c2 == 0) c2 = kTiny;
    const double c = std::cos(phi1) / c2;
    const double M = c > 0 ? std::log(c) : logOfNothing;
    double n = M / L;
    if (n == 0) n = kTiny;
    const double T1 = onQuarterTurn(kPi / 4 + phi1 / 2) ? endless : std::pow(std::tan(kPi / 4 + phi1 / 2), n);
    const double F = std::cos(phi1) * T1 / n;
    // rho0 is the radius at the equator of the turned sphere, which serves as the origin of y.
    return {n, F, F * std::pow(kEquatorTerm, n)};
}

pf::Point Projector::getLambertConicCoords(const Geopoint& rotated) const {
    return lambertConic(rotated, derived().forward);
}

pf::Point Projector::lambertConic(const Geopoint& rotated, const Cone& k) {
    const double phi = rotated.lat * kRad;
    const double a = 3 * kPi / 4 + phi / 2;
    // At latitude 0 this yields the same double as kEquatorTerm raised to n, so rho equals rho0
    // and the centre lands on exactly (0, 0). Writing the angle differently here could break that
    // cancellation.
    const double Tp = onQuarterTurn(a) ? kHuge : std::pow(-std::tan(a), k.n);
    const double rho = k.F * Tp;
    const double theta = k.n * rotated.lon * kRad;
    const SinCos turn = sinCos(theta);
    return {rho * turn.sin, k.rho0 - rho * turn.cos};
}

pf::Point Projector::getRectangularCoords(const Geopoint& rotated) const {
    return rectangular(rotated, derived());
}

pf::Point Projector::rectangular(const Geopoint& rotated, const Derived& d) const {
    // The rotation has already taken λ0 off once; this takes it off again.
    return {d.cosLatitude * (rotated.lon - longitudeAngle) * kRad, rotated.lat * kRad};
}

pf::Point Projector::project(const Geopoint& rotated, const Derived& d) const {
    const double lambda = rotated.lon * kRad;
    const double phi = rotated.lat * kRad;
    switch (PType) {
        case 1: {
            const double x = rotated.lon / 180;
            // The logarithm grows without bound towards the poles. At 85° it is 3.131, and 3.131 /
            // 3.15 = 0.994, just short of the 1 used beyond.
            if (rotated.lat > 85) return {x, 1};
            if (rotated.lat < -85) return {x, -1};
            const SinCos half = sinCos(phi / 2);
            const double t = half.sin / half.cos;
            // Divided by 3.15, not π.
            return {x, (std::log(1 + t) - std::log(1 - t)) / 3.15};
        }
        case 2: {
            const SinCos p = sinCos(phi), l = sinCos(lambda);
            // This is 1 plus the cosine of the distance from the centre, so it nears 0 on the
            // opposite side of the sphere. Elsewhere the radius is the tangent of half that
            // distance: 1 at 90° away.
            const double d = 1 + p.cos * l.cos;
            const double k = d < kNearZero ? kFarAway : 1 / d;
            return {k * p.cos * l.sin, k * p.sin};
        }
        case 3: return lambertConic(rotated, d.forward);
        case 4: {
            const double R = 2 * std::tan((kPi / 2 - phi) / 2);
            // The quarter turn makes longitude 0 point straight down from the pole, as in type 5.
            const double a = lambda - kPi / 2;
            const SinCos turn = sinCos(a);
            return {R * turn.cos, R * turn.sin};
        }
        case 5: {
            const SinCos p = sinCos(phi), l = sinCos(lambda);
            // At 60° N the factor is exactly the constant over itself, 1, which makes that
            // parallel true to scale.
            const double k = kSixtyNorth / (1 + p.sin);
            return {k * p.cos * l.sin, -k * p.cos * l.cos};
        }
        case 6: return rectangular(rotated, d);
        case 7: {
            const SinCos p = sinCos(phi), l = sinCos(lambda);
            // The factor is 1 at the centre and shrinks with distance from it, to 5.279 / 6.279 =
            // 0.841 at 90° away.
            const double k = kSatelliteHeight / (kSatelliteDistance - p.cos * l.cos);
            return {k * p.cos * l.sin, k * p.sin};
        }
        default: return {0, 0};
    }
}

pf::Point Projector::finalAdaption(const pf::Point& plane) const {
    const double W = documentWidth;
    const double H = documentHeight;
    // Adding 0.5 puts the plane's origin in the middle of the picture, and 1 - … flips y.
    // Untranslated on 800 by 600, (0.25, 0.25) becomes (600, 150).
    return {(plane.x + xTranslation + 0.5) * W, (1 - (plane.y + yTranslation + 0.5)) * H};
}

// Flattened, as are the inverse's: the calls between the steps cost more than their arithmetic.
[[gnu::flatten]] pf::Point Projector::projectionTransform(const Geopoint& point) const {
    const Derived& d = derived();
    const pf::Point plane = project(rotateSphere(point, d), d);
    // The half lets a plane running from -1 to 1 fill the whole picture at scale 1. Scaling comes
    // before the rotation, so intoPlane() must rotate back before it divides.
    const double x = plane.x * xscale * 0.5;
    const double y = plane.y * yscale * 0.5;
    return finalAdaption({x * d.cosRotation + y * d.sinRotation, y * d.cosRotation - x * d.sinRotation});
}

// ---- Inverse -------------------------------------------------------------------------------------

pf::Point Projector::invTransform2D(const pf::Point& picture) const { return intoPlane(picture, derived()); }

// Needs a nonzero document size and nonzero scales, since it divides by all four; a
// default-constructed projector has them at 0. On 800 by 600 at scale 1, unrotated and
// untranslated, (600, 150) gives u = v = 0.25 and so (0.5, 0.5).
pf::Point Projector::intoPlane(const pf::Point& picture, const Derived& d) const {
    const double W = documentWidth;
    const double H = documentHeight;
    const double u = picture.x / W - (xTranslation + 0.5);
    const double v = (1 - picture.y / H) - (yTranslation + 0.5);
    const double uTurned = u * d.cosRotation - v * d.sinRotation;
    const double vTurned = v * d.cosRotation + u * d.sinRotation;
    return {uTurned * 2 / xscale, vTurned * 2 / yscale};
}

Geopoint Projector::invLambertConicProject(const pf::Point& plane) const {
    return invLambertConic(plane, derived().inverse);
}

Geopoint Projector::invLambertConic(const pf::Point& plane, const Cone& k) {
    const double d = plane.x * plane.x + (k.rho0 - plane.y) * (k.rho0 - plane.y);
    double rho = d > 0 ? std::sqrt(d) : kTiny;
    // F carries the sign of n, so rho must too: pow() of a negative base with a fractional
    // exponent is NaN.
    if (k.n < 0) rho = -rho;
    const double lambda = std::atan2(plane.x, k.rho0 - plane.y) / k.n;
    const double phi = 2 * std::atan(std::pow(k.F / rho, 1 / k.n)) - kPi / 2;
    return {lambda * kDeg, phi * kDeg};
}

Geopoint Projector::invRectangularProject(const pf::Point& plane) const {
    return invRectangular(plane, derived());
}

// Adds λ0 once, and unrotateSphere() adds it again, to match the two subtractions on the way out.
Geopoint Projector::invRectangular(const pf::Point& plane, const Derived& d) const {
    return {(plane.x * kDeg) / d.cosLatitude + longitudeAngle, plane.y * kDeg};
}

Geopoint Projector::inverseProject(const pf::Point& plane, const Derived& d) const {
    const double x = plane.x;
    const double y = plane.y;
    switch (PType) {
        case 1: {
            const double lon = 180 * x;
            // Continues past the clamp at 10° per unit, so y = 1.2 reads as 87°.
            if (y > 1) return {lon, 85 + 10 * (y - 1)};
            if (y < -1) return {lon, -85 + 10 * (y + 1)};
            const double e = std::exp(3.15 * y);
            // The fraction is tan(φ/2), got by solving ln((1 + t) / (1 - t)) = 3.15 y for t.
            return {lon, 2 * std::atan((e - 1) / (e + 1)) * kDeg};
        }
        case 2: {
            const double s = x * x + y * y;
            if (s == 0) return {0, 0};
            // s is the squared tangent of half the distance from the centre, so 1 is the circle
            // 90° away.
            if (s == 1) return {x == 0 ? 0.0 : x > 0 ? 90.0 : -90.0, std::asin(y) * kDeg};
            return {std::atan2(2 * x, 1 - s) * kDeg, std::asin(2 * y / (1 + s)) * kDeg};
        }
        case 3: return invLambertConic(plane, d.inverse);
        case 4: {
            const double rho = std::sqrt(x * x + y * y);
            double a = rho > 0 ? std::asin(y / rho) : 0;
            // asin() cannot tell left from right, so the left half is mirrored. For (-1, 0), a
            // becomes π and lon 270°, which the wrap below turns into -90°.
            if (x < 0) a = kPi - a;
            double lon = (a + kPi / 2) * kDeg;
            if (lon > 180) {
                lon -= 360;
            } else if (std::fabs(lon) == 180) {
                lon = -lon;
            }
            return {lon, (kPi / 2 - 2 * std::atan(rho / 2)) * kDeg};
        }
        case 5:
            return {std::atan2(x, -y) * kDeg, (kPi / 2 - 2 * std::atan2(std::sqrt(x * x + y * y), kSixtyNorth)) * kDeg};
        case 6: return invRectangular(plane, d);
        default: return {0, 0};
    }
}

Geopoint Projector::invRotateSphere(const Geopoint& rotated) const { return unrotateSphere(rotated, derived()); }

// The opposite tilt to rotateSphere(): the terms with sinLatitude change sign. Here the half turn
// is chosen by Y, because Y is all that tells the sides apart after the turn.
Geopoint Projector::unrotateSphere(const Geopoint& rotated, const Derived& d) const {
    const SinCos phi = sinCos(rotated.lat * kRad);
    const SinCos lambda = sinCos(rotated.lon * kRad);
    const double cosPhi = phi.cos, sinPhi = phi.sin, cosLambda = lambda.cos;
    const double X = d.cosLatitude * cosPhi * cosLambda - d.sinLatitude * sinPhi;
    const double Y = cosPhi * lambda.sin;
    const double latitude = std::asin(d.cosLatitude * sinPhi + d.sinLatitude * cosPhi * cosLambda) * kDeg;
    double longitude = rotated.lon;
    if (within(X, kEps) && within(Y, kEps)) {
        longitude = 0;
    } else if (within(X, kEps)) {
        longitude = Y > 0.00001 ? 90 : -90;
    } else if (X > kEps) {
        longitude = std::atan(Y / X) * kDeg;
    } else if (X < -kEps && within(Y, kEps)) {
        longitude = -180;
    } else if (X < -kEps) {
        longitude = std::atan(Y / X) * kDeg + (Y > kEps ? 180 : -180);
    }
    // Not wrapped: with the centre at 170° E on the equator, a turned longitude of 20° comes back
    // as 190°.
    return {longitudeAngle + longitude, latitude};
}

[[gnu::flatten]] Geopoint Projector::XYToLongLat(const pf::Point& point) const {
    const Derived& d = derived();
    return unrotateSphere(inverseProject(intoPlane(point, d), d), d);
}

std::string Projector::description() const {
    return pf::format(
        "Type %d, xscale %2.2f, yscale %2.2f ,longitudeAngle %2.2f,latitudeAngle %2.2f, standardParallel1 %2.2f, "
        "standardParallel2 %2.2f,xTranslation %2.2f,yTranslation %2.2f,documentWidth %d,documentHeight %d, "
        "rotationAngle %2.2f",
        PType, xscale, yscale, longitudeAngle, latitudeAngle, standardParallel1, standardParallel2, xTranslation,
        yTranslation, documentWidth, documentHeight, rotationAngle);
}

}  // namespace app
