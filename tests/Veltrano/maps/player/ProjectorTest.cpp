/*
 * Checks the map projector against fixed pixel values, against its own inverse, and against a
 * second, plainly written copy of its formulas. A place passes through a sphere rotation, one of
 * the numbered plane projections, then scaling, turning, shifting and stretching to picture
 * points; the way back undoes these steps in reverse order. The namespace plainly holds that
 * second copy, and BitForBit runs both sides on the same input and counts results whose bits
 * differ. So a change to the order of arithmetic in the projector has to keep each rounding, or be
 * made on both sides. The last tests cover the text description and the reading of configurations.
 */
#include "Veltrano/maps/player/Projector.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Veltrano/maps/player/ProjectorConf.h"
#include "tests/support/TestEnvironment.h"

namespace {

using app::Geopoint;
using app::Projector;
using app::ProjectorConf;

// A unit picture of 1000 × 1000 points, no rotation of the sphere or the plane.
ProjectorConf plain(int type) {
    ProjectorConf conf;
    conf.PType = type;
    // With unit scales a plane coordinate v lands at (v × 0.5 + 0.5) × 1000, and y is then counted
    // from the top. Mercator's x for 30° is 30 / 180, which gives 583.33.
    conf.documentWidth = 1000;
    conf.documentHeight = 1000;
    conf.xscale = 1;
    conf.yscale = 1;
    return conf;
}

// Longitudes equal up to whole turns.
double turnDifference(double a, double b) {
    // The smaller of the two ways round is taken, so a result just short of a full turn counts as
    // close: 10 and 369.9 differ by 359.9, which becomes 0.1.
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360 - d);
}

TEST(ProjectorTest, EachTypeProjectsToTheTextbookPixels) {
    // The parallels matter only to type 3, so the other rows leave them at 0.
    struct Case {
        int type;
        Geopoint place;
        pf::Point pixel;
        double sp1 = 0;
        double sp2 = 0;
    };
    // Computed with the usual formulas of each projection on a unit sphere (Mercator divided by
    // 3.15), halved and centred in the picture.
    const Case cases[] = {
        {1, {30, 45}, {583.3333333333334, 360.0994306318186}},
        {1, {0, 0}, {500, 500}},
        {2, {30, 20}, {629.520043835157, 405.71711860629824}},
        {3, {10, 45}, {559.4364574523632, 76.92082710811744}, 30, 60},
        {4, {45, 60}, {689.468690981506, 689.468690981506}},
        {4, {0, 90}, {500, 500}},
        {5, {45, 60}, {676.7766952966368, 676.776695296637}},
        {6, {90, 45}, {1285.3981633974483, 107.30091830127586}},
        {7, {20, 30}, {643.0536546952561, 258.51695387361315}},
    };
    // Results are not clipped to the picture. Type 6 puts 90° east at x = π/2, hence (1.5708 × 0.5
    // + 0.5) × 1000 = 1285.4, beyond the right edge.
    for (const Case& c : cases) {
        ProjectorConf conf = plain(c.type);
        conf.standardParallel1 = c.sp1;
        conf.standardParallel2 = c.sp2;
        const pf::Point at = Projector(conf).projectionTransform(c.place);
        EXPECT_NEAR(at.x, c.pixel.x, 1e-6) << "type " << c.type;
        EXPECT_NEAR(at.y, c.pixel.y, 1e-6) << "type " << c.type;
    }
}

TEST(ProjectorTest, ScaleRotationAndTranslationPlaceThePlane) {
    ProjectorConf conf = plain(6);
    conf.rotationAngle = 90;
    conf.xscale = 2;
    conf.yscale = 4;
    // The shift is a fraction of the picture's side and is applied after scale and turn: 0.1 of
    // 800 moves a point 80 to the right, and -0.2 of 400 moves it 80 down.
    conf.xTranslation = 0.1;
    conf.yTranslation = -0.2;
    conf.documentWidth = 800;
    conf.documentHeight = 400;
    const Projector projector(conf);
    const double x = 30 * Projector::kDegreesToRadians;  // × 2 × 0.5
    const double y = 10 * Projector::kDegreesToRadians * 2;
    // Turned by 90°: x' = y, y' = −x.
    const pf::Point at = projector.projectionTransform({30, 10});
    EXPECT_NEAR(at.x, (y + 0.1 + 0.5) * 800, 1e-9);
    EXPECT_NEAR(at.y, (1 - (-x - 0.2 + 0.5)) * 400, 1e-9);
    // Another type puts everything at the translation.
    conf.PType = 9;
    // An unknown type yields the plane's origin, which scale and turn leave where it is, so only
    // the shift shows: (480, 280).
    const pf::Point nowhere = Projector(conf).projectionTransform({30, 10});
    EXPECT_NEAR(nowhere.x, (0.1 + 0.5) * 800, 1e-9);
    EXPECT_NEAR(nowhere.y, (0.5 + 0.2) * 400, 1e-9);
}

TEST(ProjectorTest, PlacesComeBackForEveryTypeWithAWayBack) {
    const Geopoint places[] = {{13.4, 52.5}, {-3.7, 40.4}, {25.0, 60.2}, {2.35, 48.86}, {10, 35}, {-20, 70}};
    for (int type = 1; type <= 6; ++type) {
        ProjectorConf conf = plain(type);
        conf.longitudeAngle = 10;
        // With latitudeAngle 0 the sphere's rotation keeps latitudes as they are, so types 4 and 5
        // stay centred on the pole itself.
        conf.latitudeAngle = type == 4 || type == 5 ? 0 : 48;
        conf.standardParallel1 = 35;
        conf.standardParallel2 = 65;
        conf.rotationAngle = 12;
        conf.xTranslation = 0.05;
        conf.yTranslation = -0.1;
        conf.xscale = 3;
        conf.yscale = 2.5;
        conf.documentWidth = 640;
        conf.documentHeight = 480;
        const Projector projector(conf);
        for (const Geopoint& place : places) {
            const Geopoint back = projector.XYToLongLat(projector.projectionTransform(place));
            // The way back adds longitudeAngle without folding the sum into ±180, so a longitude
            // may differ by a whole turn and still be the same place.
            EXPECT_LT(turnDifference(back.lon, place.lon), 1e-6) << "type " << type << " at " << place.lon;
            EXPECT_NEAR(back.lat, place.lat, 1e-6) << "type " << type << " at " << place.lat;
        }
    }
}

TEST(ProjectorTest, TypesWithoutAWayBackAnswerTheCentre) {
    for (int type : {7, 0, 12}) {
        ProjectorConf conf = plain(type);
        conf.longitudeAngle = 15;
        conf.latitudeAngle = 45;
        // The picture point plays no part here. The missing inverse gives (0, 0) on the rotated
        // sphere, and undoing the rotation turns that into (longitudeAngle, latitudeAngle).
        const Geopoint back = Projector(conf).XYToLongLat({123, 456});
        EXPECT_NEAR(back.lon, 15, 1e-9) << type;
        EXPECT_NEAR(back.lat, 45, 1e-9) << type;
    }
}

TEST(ProjectorTest, NearTheRotationPoleTheLongitudeIsExact) {
    const Projector projector(plain(6));
    // These inputs reach the branches that assign a literal instead of an arctangent, which is why
    // equality is exact. At 100° and 89.99995° both horizontal components nearly vanish, and the
    // sign and size of the longitude difference alone decide for 180.
    const std::pair<Geopoint, double> cases[] = {
        {{0, 90}, 0}, {{100, 89.99995}, 180}, {{-100, 89.99995}, -180}, {{90, 0}, 90}, {{-90, 0}, -90}, {{180, 0}, 180},
        {{-180, 0}, -180}};
    for (const auto& [place, longitude] : cases) {
        EXPECT_EQ(projector.getRotatedSphereCoords(place).lon, longitude) << place.lon << " " << place.lat;
    }
}

TEST(ProjectorTest, TheGuardsOfMercatorStereographicAndTheCone) {
    const Projector mercator(plain(1));
    // The clamp makes a small step: at exactly 85 the formula still applies and gives about 2.97
    // points, while just above it the result jumps to 0.
    EXPECT_EQ(mercator.projectionTransform({0, 85.0001}).y, (1 - (0.5 + 0.5)) * 1000) << "y is exactly 1";
    const double t = std::tan(85 * Projector::kDegreesToRadians / 2);
    EXPECT_NEAR(mercator.projectionTransform({0, 85}).y, (1 - ((std::log(1 + t) - std::log(1 - t)) / 3.15 * 0.5 + 0.5)) * 1000, 1e-9);
    EXPECT_EQ(mercator.projectionTransform({0, -85.0001}).y, 1000);

    // At the antipode of the centre the stereographic scale is 10^8.
    const double tiny = 1e-6;
    // Without a limit the scale would divide by almost zero here. With it, 1.745e-8 × 1e8 is about
    // 1.745, so y ends near -372.7: far outside the picture but finite.
    const pf::Point far = Projector(plain(2)).projectionTransform({180, tiny});
    EXPECT_NEAR(far.y, (1 - (1e8 * std::sin(tiny * Projector::kDegreesToRadians) * 0.5 + 0.5)) * 1000, 1e-3);

    // A standard parallel at a pole is moved by 0.001 radians before use.
    const auto sameAs = [](double sp1, double sp2, double nudged1, double nudged2) {
        ProjectorConf pole = plain(3);
        pole.standardParallel1 = sp1;
        pole.standardParallel2 = sp2;
        ProjectorConf moved = pole;
        moved.standardParallel1 = nudged1;
        moved.standardParallel2 = nudged2;
        // The nudged angles go through degrees and back to radians, which can change their last
        // bits, so the points are compared with a tolerance.
        const pf::Point a = Projector(pole).projectionTransform({10, 40});
        const pf::Point b = Projector(moved).projectionTransform({10, 40});
        return std::isfinite(a.x) && std::isfinite(a.y) && std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6;
    };
    constexpr double rad = Projector::kDegreesToRadians;
    constexpr double deg = Projector::kRadiansToDegrees;
    // Both nudges lead towards the equator: 0.001 radians is about 0.0573°, so -90 becomes
    // -89.9427 and 90 becomes 89.9427.
    EXPECT_TRUE(sameAs(-90, 60, (-90 * rad + 0.001) * deg, 60));
    EXPECT_TRUE(sameAs(30, 90, 30, (90 * rad - 0.001) * deg));
}

// The formulas written out plainly: every sine and cosine taken where it appears, nothing kept
// from one call to the next. However the projector arranges its work, it gives these to the bit.
namespace plainly {

// The constants come from Projector itself, because one that differed in its last bit would spread
// into the results and fail the exact comparison.
constexpr double pi = Projector::kPi, rad = Projector::kDegreesToRadians, deg = Projector::kRadiansToDegrees;
constexpr double eps = Projector::kEpsilon;

bool within(double v, double limit) { return -limit < v && v < limit; }
// Quarter turns are where a tangent is zero or has no finite value, so cone() and the type 3
// projection ask this before using one. The 1e-14 absorbs rounding in the sums passed in.
bool onQuarterTurn(double a) { return std::fabs(std::fmod(a, pi / 2)) < 1e-14; }

// n is the share of a full turn that the cone's plane covers per turn of longitude, F scales the
// radii, and rho0 is the radius of latitude 0.
struct Cone {
    double n, F, rho0;
};

Cone cone(const Projector& p, bool inverse) {
    const double logOfNothing = inverse ? std::numeric_limits<double>::lowest() : -1e30;
    double phi1 = p.standardParallel1 * rad, phi2 = p.standardParallel2 * rad;
    if (onQuarterTurn(3 * pi / 4 + phi1 / 2)) phi1 += 0.001;
    if (onQuarterTurn(pi / 4 + phi2 / 2)) phi2 -= 0.001;
    const double q = std::tan(3 * pi / 4 + phi1 / 2) * (-std::tan(pi / 4 + phi2 / 2));
    double L = q > 0 ? std::log(q) : logOfNothing;
    if (L == 0) L = 1e-14;
    double c2 = std::cos(phi2);
    if (c2 == 0) c2 = 1e-14;
    const double c = std::cos(phi1) / c2;
    double n = (c > 0 ? std::log(c) : logOfNothing) / L;
    // Equal parallels end here: for 45/45 the cosine ratio is 1 and its logarithm 0, so n becomes
    // 1e-14 instead of 0. The division by n below then gives a huge F, about 7e13, rather than
    // infinity.
    if (n == 0) n = 1e-14;
    const double endless = inverse ? std::numeric_limits<double>::max() : 1e30;
    const double T1 = onQuarterTurn(pi / 4 + phi1 / 2) ? endless : std::pow(std::tan(pi / 4 + phi1 / 2), n);
    const double F = std::cos(phi1) * T1 / n;
    // The base is the double next above 1. Writing plain 1 would make rho0 equal F and could
    // change the last bits of the result.
    return {n, F, F * std::pow(1.0000000000000002, n)};
}

Geopoint rotated(const Projector& p, const Geopoint& g) {
    const double d = g.lon - p.longitudeAngle, l = d * rad, f = g.lat * rad, f0 = p.latitudeAngle * rad;
    // X and Y are the point's direction in the equatorial plane of the rotated sphere, with X
    // equal to 1 at the centre of the map and negative on the far half.
    const double X = std::cos(f0) * std::cos(f) * std::cos(l) + std::sin(f0) * std::sin(f);
    const double Y = std::cos(f) * std::sin(l);
    const double lat = std::asin(std::cos(f0) * std::sin(f) - std::sin(f0) * std::cos(f) * std::cos(l)) * deg;
    // An arctangent covers only ±90, so the far half is corrected by 180 with the sign of d. For d
    // = 150 on the equator, X = -0.866 and Y = 0.5 give -30, and adding 180 restores 150. If X is
    // exactly plus or minus eps no branch applies and d stays.
    double lon = d;
    if (within(X, eps) && within(Y, eps)) lon = d > 90 ? 180 : d < -90 ? -180 : 0;
    else if (within(X, eps)) lon = Y > 0.00001 ? 90 : -90;
    else if (X > eps) lon = std::atan(Y / X) * deg;
    else if (X < -eps && within(Y, eps)) lon = d > 0 ? 180 : -180;
    else if (X < -eps) lon = std::atan(Y / X) * deg + (d > 0 ? 180 : -180);
    return {lon, lat};
}

// Expects coordinates that rotated() has already turned. The result has y pointing up, and at unit
// scale the range -1 to 1 fills the picture.
pf::Point projected(const Projector& p, const Geopoint& r) {
    const double l = r.lon * rad, f = r.lat * rad;
    switch (p.PType) {
        case 1: {
            if (r.lat > 85) return {r.lon / 180, 1};
            if (r.lat < -85) return {r.lon / 180, -1};
            // Written as sine over cosine because std::tan may round differently. Latitudes beyond
            // 85 have left by now, so t stays below 1 and the second logarithm is finite.
            const double t = std::sin(f / 2) / std::cos(f / 2);
            return {r.lon / 180, (std::log(1 + t) - std::log(1 - t)) / 3.15};
        }
        case 2: {
            const double d = 1 + std::cos(f) * std::cos(l);
            const double k = d < 0.00000001 ? 100000000 : 1 / d;
            return {k * std::cos(f) * std::sin(l), k * std::sin(f)};
        }
        case 3: {
            const Cone c = cone(p, false);
            // As the latitude rises from -90 to 90, a runs from π/2 to π, where the tangent is not
            // positive; the minus sign gives std::pow a base it can raise to a fractional power.
            const double a = 3 * pi / 4 + f / 2;
            const double rho = c.F * (onQuarterTurn(a) ? 1e30 : std::pow(-std::tan(a), c.n));
            const double theta = c.n * r.lon * rad;
            return {rho * std::sin(theta), c.rho0 - rho * std::cos(theta)};
        }
        case 4: {
            // R is the distance from the pole, which sits at the centre. For latitude 60 it is 2 ×
            // tan 15° = 0.536, and longitude 45 then points down and to the right at (0.379,
            // -0.379).
            const double R = 2 * std::tan((pi / 2 - f) / 2);
            return {R * std::cos(l - pi / 2), R * std::sin(l - pi / 2)};
        }
        case 5: {
            // The inverse of type 5 uses the same constant, so the two have to change together or
            // places no longer come back.
            const double k = 1.8660254037844386 / (1 + std::sin(f));
            return {k * std::cos(f) * std::sin(l), -k * std::cos(f) * std::cos(l)};
        }
        case 6: return {std::cos(p.latitudeAngle * rad) * (r.lon - p.longitudeAngle) * rad, f};
        case 7: {
            // The two constants differ by 1, so the scale is exactly or very nearly 1 at the
            // centre. The far half is not cut off: the antipode falls on the centre too.
            const double k = 5.279434850863423 / (6.279434850863423 - std::cos(f) * std::cos(l));
            return {k * std::cos(f) * std::sin(l), k * std::sin(f)};
        }
        default: return {0, 0};
    }
}

pf::Point forward(const Projector& p, const Geopoint& g) {
    const pf::Point plane = projected(p, rotated(p, g));
    // Scaling comes before the turn, so xscale and yscale act along the projection's own axes, not
    // along the picture's sides.
    const double x = plane.x * p.xscale * 0.5, y = plane.y * p.yscale * 0.5, r = p.rotationAngle * rad;
    const double turnedX = x * std::cos(r) + y * std::sin(r), turnedY = y * std::cos(r) - x * std::sin(r);
    return {(turnedX + p.xTranslation + 0.5) * p.documentWidth,
            (1 - (turnedY + p.yTranslation + 0.5)) * p.documentHeight};
}

Geopoint unprojected(const Projector& p, double x, double y) {
    switch (p.PType) {
        case 1: {
            // Past the clamp the latitude goes on at 10° per unit, so y = 1.2 gives 87. This does
            // not undo the forward clamp: latitude 89 is drawn at y = 1 and comes back as about
            // 85.
            if (y > 1) return {180 * x, 85 + 10 * (y - 1)};
            if (y < -1) return {180 * x, -85 + 10 * (y + 1)};
            const double e = std::exp(3.15 * y);
            return {180 * x, 2 * std::atan((e - 1) / (e + 1)) * deg};
        }
        case 2: {
            const double s = x * x + y * y;
            if (s == 0) return {0, 0};
            // s = 1 is the circle 90° from the centre, where the longitude can only be a quarter
            // turn to either side and 2y / (1 + s) shrinks to y.
            if (s == 1) return {x == 0 ? 0.0 : x > 0 ? 90.0 : -90.0, std::asin(y) * deg};
            return {std::atan2(2 * x, 1 - s) * deg, std::asin(2 * y / (1 + s)) * deg};
        }
        case 3: {
            const Cone c = cone(p, true);
            const double d = x * x + (c.rho0 - y) * (c.rho0 - y);
            double rho = d > 0 ? std::sqrt(d) : 1e-14;
            // F carries the sign of n, so rho has to take it as well: F / rho stays positive, and
            // std::pow does not give NaN for the fractional exponent 1 / n.
            if (c.n < 0) rho = -rho;
            const double lambda = std::atan2(x, c.rho0 - y) / c.n;
            return {lambda * deg, (2 * std::atan(std::pow(c.F / rho, 1 / c.n)) - pi / 2) * deg};
        }
        case 4: {
            const double rho = std::sqrt(x * x + y * y);
            double a = rho > 0 ? std::asin(y / rho) : 0;
            // The arcsine knows only the right half of the plane, so the left half is mirrored.
            // For (-1, 0) a becomes π, the longitude 270, and the next step folds it to -90.
            if (x < 0) a = pi - a;
            double lon = (a + pi / 2) * deg;
            if (lon > 180) lon -= 360;
            else if (std::fabs(lon) == 180) lon = -lon;
            return {lon, (pi / 2 - 2 * std::atan(rho / 2)) * deg};
        }
        case 5: {
            const double rho = std::sqrt(x * x + y * y);
            // rho over the constant is the tangent of half the angle from the pole, hence twice
            // the arctangent taken off a quarter turn.
            return {std::atan2(x, -y) * deg, (pi / 2 - 2 * std::atan2(rho, 1.8660254037844386)) * deg};
        }
        case 6: return {(x * deg) / std::cos(p.latitudeAngle * rad) + p.longitudeAngle, y * deg};
        default: return {0, 0};
    }
}

Geopoint unrotated(const Projector& p, const Geopoint& g) {
    const double l = g.lon * rad, f = g.lat * rad, f0 = p.latitudeAngle * rad;
    // The same rotation as in rotated() with the sign of latitudeAngle reversed, which is what
    // makes one undo the other.
    const double X = std::cos(f0) * std::cos(f) * std::cos(l) - std::sin(f0) * std::sin(f);
    const double Y = std::cos(f) * std::sin(l);
    const double lat = std::asin(std::cos(f0) * std::sin(f) + std::sin(f0) * std::cos(f) * std::cos(l)) * deg;
    // Here the sign of Y picks the side of the far half, not the longitude passed in. With
    // latitudeAngle 0, a longitude of 200 on the equator becomes -160, whereas rotated() would
    // keep 200 for the same difference.
    double lon = g.lon;
    if (within(X, eps) && within(Y, eps)) lon = 0;
    else if (within(X, eps)) lon = Y > 0.00001 ? 90 : -90;
    else if (X > eps) lon = std::atan(Y / X) * deg;
    else if (X < -eps && within(Y, eps)) lon = -180;
    else if (X < -eps) lon = std::atan(Y / X) * deg + (Y > eps ? 180 : -180);
    return {p.longitudeAngle + lon, lat};
}

Geopoint inverse(const Projector& p, const pf::Point& at) {
    // The steps of forward() are undone last to first: size, shift, turn, then scale. The
    // document's sides and both scales are divisors here, so none of them may be 0.
    const double u = at.x / p.documentWidth - (p.xTranslation + 0.5);
    const double v = (1 - at.y / p.documentHeight) - (p.yTranslation + 0.5);
    const double r = p.rotationAngle * rad;
    const double x = (u * std::cos(r) - v * std::sin(r)) * 2 / p.xscale;
    const double y = (v * std::cos(r) + u * std::sin(r)) * 2 / p.yscale;
    return unrotated(p, unprojected(p, x, y));
}

}  // namespace plainly

// Counts the places where the projector and the plain formulas differ in any bit, and tells of the first.
class BitForBit {
public:
    void compare(const char* what, const Projector& p, const Geopoint& place, double ours, double plain) {
        ++compared_;
        // Comparing bits is stricter than == for zeros, as 0.0 and -0.0 count as different, and
        // kinder to NaN, as two NaNs with the same bits count as equal.
        if (std::bit_cast<std::uint64_t>(ours) == std::bit_cast<std::uint64_t>(plain)) return;
        if (differing_++ == 0) {
            first_ << std::setprecision(17) << what << " of type " << p.PType << " at (" << place.lon << ", " << place.lat << "), latitudeAngle "
                   << p.latitudeAngle << ", parallels " << p.standardParallel1 << "/" << p.standardParallel2 << ": "
                   << ours << " against " << plain;
        }
    }
    void all(const Projector& p, const Geopoint& place) {
        const pf::Point at = p.projectionTransform(place), plainAt = plainly::forward(p, place);
        compare("x", p, place, at.x, plainAt.x);
        compare("y", p, place, at.y, plainAt.y);
        // Each side goes back from its own forward result, so a difference on the way out can be
        // counted again here.
        const Geopoint back = p.XYToLongLat(at), plainBack = plainly::inverse(p, plainAt);
        compare("longitude back", p, place, back.lon, plainBack.lon);
        compare("latitude back", p, place, back.lat, plainBack.lat);
        // The place read as a picture point, to reach the inverses' own corners.
        const pf::Point asPoint{place.lon * 4 + 300, place.lat * 5 + 400};
        // Both sides get the same point this time, often one outside the picture: longitude
        // -168.05 becomes x = -372.2. That reaches branches such as Mercator's continuation past
        // its clamp.
        const Geopoint shown = p.XYToLongLat(asPoint), plainShown = plainly::inverse(p, asPoint);
        compare("longitude shown", p, place, shown.lon, plainShown.lon);
        compare("latitude shown", p, place, shown.lat, plainShown.lat);
        const Geopoint turned = p.getRotatedSphereCoords(place), plainTurned = plainly::rotated(p, place);
        compare("rotated longitude", p, place, turned.lon, plainTurned.lon);
        compare("rotated latitude", p, place, turned.lat, plainTurned.lat);
        // The place is now read as if it were already rotated, which tests the reverse rotation
        // without a projection before it.
        const Geopoint unturned = p.invRotateSphere(place), plainUnturned = plainly::unrotated(p, place);
        compare("unrotated longitude", p, place, unturned.lon, plainUnturned.lon);
        compare("unrotated latitude", p, place, unturned.lat, plainUnturned.lat);
    }
    int compared() const { return compared_; }
    int differing() const { return differing_; }
    std::string first() const { return first_.str(); }

private:
    int compared_ = 0;
    int differing_ = 0;
    std::ostringstream first_;
};

TEST(ProjectorTest, EveryTypeGivesThePlainFormulasToTheBit) {
    struct Parallels {
        double first, second;
    };
    // Ordinary parallels, each pole's nudge, and a degenerate cone.
    const Parallels parallelPairs[] = {{35, 65}, {-90, 60}, {30, 90}, {45, 45}};
    std::vector<Geopoint> places;
    for (int i = -15; i <= 15; ++i) {
        // The small offsets keep the grid off round values. It gives 31 × 29 = 899 places, with
        // longitudes from about -168 to 189 and latitudes to just past 89.6 on both sides.
        for (int j = -14; j <= 14; ++j) places.push_back({10.45 + i * 11.9 + (i % 3) * 1e-4, j * 6.4 + (j % 4) * 1e-5});
    }
    // Near the rotation pole and the antipode of the centre, Mercator's clamp.
    for (const Geopoint& g : {Geopoint{10.45, 90}, {110, 89.99995}, {-90, 89.99995}, {190.45, 1e-6}, {100.45, 0},
                             {10.45, 85.0001}, {10.45, -85.0001}, {10.45, 85}, {0, 0}}) {
        places.push_back(g);
    }
    BitForBit check;
    // Types 0 and 8 have no formula and cover the default branches. The loops make 144
    // configurations of 908 places with ten comparisons each, about 1.3 million in all.
    for (int type = 0; type <= 8; ++type) {
        for (double latitudeAngle : {0.0, 51.15, -30.0, 89.9999}) {
            for (const Parallels& parallels : parallelPairs) {
                ProjectorConf conf = plain(type);
                conf.documentWidth = 640;
                conf.documentHeight = 800;
                conf.latitudeAngle = latitudeAngle;
                conf.longitudeAngle = 10.45;
                conf.standardParallel1 = parallels.first;
                conf.standardParallel2 = parallels.second;
                conf.rotationAngle = latitudeAngle == 0 ? 0 : 12;
                conf.xTranslation = 0.03;
                conf.yTranslation = -0.004765;
                conf.xscale = 31.55;
                conf.yscale = 25.24;
                // One projector serves all the places of a configuration, so a value wrongly
                // carried over from one call to the next would show as a difference.
                const Projector projector(conf);
                for (const Geopoint& place : places) check.all(projector, place);
            }
        }
    }
    // Values changed after construction are taken up by the next projection.
    Projector changing(plain(2));
    // The same object is altered in place, so anything it derived from the old values has to be
    // renewed. The type runs from 1 to 7 and returns to 1 in the last step.
    for (int step = 0; step < 8; ++step) {
        changing.PType = 1 + step % 7;
        changing.latitudeAngle = step * 11.0;
        changing.rotationAngle = step * 7.0;
        changing.standardParallel1 = 20 + step;
        changing.standardParallel2 = 50 - step;
        changing.documentWidth = 300 + step;
        for (const Geopoint& place : {Geopoint{12, 50}, Geopoint{-40, -20}}) check.all(changing, place);
    }
    // A single expectation at the end reports the number of differences and the first one, instead
    // of a failure for each value.
    EXPECT_EQ(check.differing(), 0) << "of " << check.compared() << "; first: " << check.first();
}

TEST(ProjectorTest, TheDescriptionNamesEveryValue) {
    ProjectorConf conf = plain(3);
    conf.xscale = 1.234;
    conf.longitudeAngle = -10.5;
    conf.latitudeAngle = 48;
    conf.standardParallel1 = 35;
    conf.standardParallel2 = 65;
    conf.xTranslation = 0.05;
    conf.yTranslation = -1.2;
    conf.rotationAngle = 7.3;
    // The text is compared literally, including its uneven spaces around commas. Fractional values
    // are rounded to two decimals, so 1.234 reads 1.23, while the type and the picture's sides are
    // whole numbers.
    EXPECT_EQ(Projector(conf).description(),
              "Type 3, xscale 1.23, yscale 1.00 ,longitudeAngle -10.50,latitudeAngle 48.00, standardParallel1 35.00, "
              "standardParallel2 65.00,xTranslation 0.05,yTranslation -1.20,documentWidth 1000,documentHeight 1000, "
              "rotationAngle 7.30");
}

TEST(ProjectorTest, AConfigurationIsReadByFieldName) {
    pf::Dictionary list{{"PType", pf::Value(std::int64_t{3})}, {"documentWidth", pf::Value(640.7)},
                        {"xscale", pf::Value(1.5)},          {"yscale", pf::Value(std::string("two"))},
                        {"longitudeAngle", pf::Value(10.0)},  {"colour", pf::Value(std::int64_t{4})},
                        {"documentHeight", pf::Value(1e12)}};
    const auto conf = ProjectorConf::fromValue(pf::Value(list));
    ASSERT_TRUE(conf);
    EXPECT_EQ(conf->PType, 3);
    // A fraction is cut off, not rounded: 640.7 gives 640.
    EXPECT_EQ(conf->documentWidth, 640);
    EXPECT_EQ(conf->documentHeight, 2147483647) << "saturated, never wrapped";
    EXPECT_EQ(conf->xscale, 1.5);
    EXPECT_EQ(conf->yscale, 0) << "not a number";
    EXPECT_EQ(conf->latitudeAngle, 0) << "missing";
    EXPECT_EQ(conf->longitudeAngle, 10);
    // A value of another kind than a dictionary gives no configuration at all, whereas a missing
    // or unusable field inside a dictionary only leaves that field at 0.
    EXPECT_FALSE(ProjectorConf::fromValue(pf::Value(pf::Array{})));
    Projector projector(*conf);
    EXPECT_EQ(projector.documentWidth, 640);
    EXPECT_EQ(projector.longitudeAngle, 10);
}

TEST(ProjectorTest, RegionsAreFileNamesOnly) {
    testsupport::TestEnvironment env;
    EXPECT_TRUE(ProjectorConf::initWithRegion("49"));
    EXPECT_TRUE(ProjectorConf::initWithRegion("eu"));
    // A name that would lead back to a valid region, such as eu/../49, is refused like the others,
    // and so are the empty name and one that already carries its suffix.
    for (const char* bad : {"", "../49", "eu/../49", "49.plist", "e u", "zz"}) {
        EXPECT_FALSE(ProjectorConf::initWithRegion(bad)) << bad;
    }
}

}  // namespace
