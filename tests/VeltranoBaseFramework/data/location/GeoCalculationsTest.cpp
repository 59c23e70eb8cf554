/*
 * Checks great-circle distances and courses, the vertex of a track, date line handling and the
 * wind triangle. Points are in degrees with longitude first, and distances are in kilometres on a
 * sphere of radius 6371. Some functions return radians, which the tests divide by kRad to compare
 * in degrees. Much of the checking is by consistency: a track against its reverse, or a waypoint
 * against the airport it must hit.
 */
#include "VeltranoBaseFramework/data/location/GeoCalculations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using vbase::GeoCalculations;
using Point = GeoCalculations::Point;

// Multiplying by this turns degrees into radians; dividing turns radians into degrees.
constexpr double kRad = std::numbers::pi / 180.0;

const Point kLosAngeles{-118.40, 33.95};
const Point kNewYork{-73.78, 40.63};

// Both ends are included and the direction follows from their order: range(-170, -180) counts down
// through 11 values. Equal ends give a single value.
std::vector<int> range(int from, int to) {
    std::vector<int> values;
    for (int v = from; from <= to ? v <= to : v >= to; v += from <= to ? 1 : -1) values.push_back(v);
    return values;
}

// The first list is taken by value, so appending to it leaves the caller's list alone.
std::vector<int> joined(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(GeoCalculationsTest, DistanceBetweenTwoAirports) {
    // Los Angeles to New York: 2145 nautical miles on the great circle.
    EXPECT_NEAR(GeoCalculations::distanceFormCoord(kLosAngeles, kNewYork), 3973.0, 2.0);
    // The radian distance is the angle at the centre of the sphere, so multiplying it by the
    // radius must give the kilometres.
    EXPECT_NEAR(GeoCalculations::distanceRADFormCoord(kLosAngeles, kNewYork) * 6371.0,
                GeoCalculations::distanceFormCoord(kLosAngeles, kNewYork), 1e-9);
    EXPECT_NEAR(GeoCalculations::distanceFormCoord(Point{0, 0}, Point{90, 0}), 6371.0 * std::numbers::pi / 2, 1e-6);
}

TEST(GeoCalculationsTest, InitialAndFinalCourses) {
    struct Case {
        const char* what;
        Point from, to;
        double course;
    };
    const Case starts[] = {
        {"Los Angeles to New York", kLosAngeles, kNewYork, 65.90},
        {"New York to Los Angeles", kNewYork, kLosAngeles, 273.86},
        {"north along a meridian", {10, 0}, {10, 20}, 0.0},
        {"east along the equator", {0, 0}, {30, 0}, 90.0},
        {"west along the equator", {30, 0}, {0, 0}, 270.0},
    };
    for (const Case& c : starts) {
        EXPECT_NEAR(GeoCalculations::startCourseFrom(c.from, c.to), c.course, 0.01) << c.what;
    }
    const Case ends[] = {
        {"Los Angeles to New York", kLosAngeles, kNewYork, 93.86},
        {"south along a meridian", {10, 20}, {10, 0}, 180.0},
        {"east along the equator", {0, 0}, {30, 0}, 90.0},
    };
    for (const Case& c : ends) {
        EXPECT_NEAR(GeoCalculations::endCourseFrom(c.from, c.to), c.course, 0.01) << c.what;
    }
    // The degree form adds 180° for a westward track; the radian form leaves that to the caller.
    EXPECT_NEAR(GeoCalculations::endCourseFrom(kNewYork, kLosAngeles), 180.0 + 65.90, 0.01);
    // The track back ends on the line on which the track out began, hence 65.90 again, without the
    // 180 that the degree form adds. For the eastward track both forms give 93.86.
    EXPECT_NEAR(GeoCalculations::endCourseRadFrom(kNewYork, kLosAngeles) / kRad, 65.90, 0.01);
    EXPECT_NEAR(GeoCalculations::endCourseRadFrom(kLosAngeles, kNewYork) / kRad, 93.86, 0.01);
    EXPECT_NEAR(GeoCalculations::endCourseRadFrom(Point{10, 20}, Point{10, 0}) / kRad, 180.0, 1e-6);

    // With a known distance the angle from north comes without telling east from west.
    const double d = GeoCalculations::distanceRADFormCoord(kLosAngeles, kNewYork);
    // This overload takes the distance as an angle in radians and returns radians. The westward
    // course of 273.86 comes out as 360 - 273.86 = 86.14, so the caller has to know on which side
    // the target lies.
    EXPECT_NEAR(GeoCalculations::startCourseFrom(kLosAngeles, kNewYork, d) / kRad, 65.90, 0.01);
    EXPECT_NEAR(GeoCalculations::startCourseFrom(kNewYork, kLosAngeles, d) / kRad, 360.0 - 273.86, 0.01);
    // The plain arc tangent counts longitude westwards and folds into -90° to 90°.
    EXPECT_NEAR(GeoCalculations::startRADCourseFrom(kLosAngeles, kNewYork) / kRad, -65.90, 0.01);
}

// Tracks whose longitudes differ by more than 180° take the short way round, and tracks along one
// meridian are due north or due south: courses checked against the atan2 form of the bearing.
TEST(GeoCalculationsTest, CoursesTakeTheShortWayAndHoldAlongAMeridian) {
    const Point honolulu{-157.8583, 21.3069};
    const Point tokyo{139.6503, 35.6762};
    struct Case {
        const char* what;
        Point from, to;
        double start, end;
    };
    // Reversing a track swaps its courses and turns them by 180. Honolulu to Tokyo ends at 266.94,
    // and Tokyo to Honolulu starts at 266.94 - 180 = 86.94; likewise 299.46 becomes 119.46.
    const Case cases[] = {
        {"Honolulu to Tokyo, west over the date line", honolulu, tokyo, 299.46, 266.94},
        {"Tokyo to Honolulu, east over the date line", tokyo, honolulu, 86.94, 119.46},
        {"east over the date line on the equator", {179, 0}, {-179, 0}, 90.0, 90.0},
        {"west over the date line on the equator", {-179, 0}, {179, 0}, 270.0, 270.0},
        {"north-east over the date line", {179, 10}, {-179, 20}, 10.69, 11.21},
        {"south-west over the date line", {-170, -30}, {170, -40}, 233.10, 244.69},
        {"north along a meridian", {10, 0}, {10, 20}, 0.0, 0.0},
        {"south along a meridian", {10, 20}, {10, 0}, 180.0, 180.0},
        {"north along a meridian named both ways round", {-180, -40}, {180, 40}, 0.0, 0.0},
        {"south along the date line", {180, 60}, {180, -10}, 180.0, 180.0},
    };
    for (const Case& c : cases) {
        const double start = GeoCalculations::startCourseFrom(c.from, c.to);
        const double end = GeoCalculations::endCourseFrom(c.from, c.to);
        EXPECT_NEAR(start, c.start, 0.01) << c.what;
        EXPECT_NEAR(end, c.end, 0.01) << c.what;
    }
    // The radian form keeps its own quadrant rule, and agrees along a meridian.
    EXPECT_EQ(GeoCalculations::endCourseRadFrom(Point{10, 0}, Point{10, 20}), 0.0);
    EXPECT_NEAR(GeoCalculations::endCourseRadFrom(Point{10, 20}, Point{10, 0}), std::numbers::pi, 1e-12);
    EXPECT_NEAR(GeoCalculations::endCourseRadFrom(honolulu, tokyo) / kRad, 266.94 - 180.0, 0.01);

    // Two equal points: no distance, and the course counts as south.
    for (const Point here : {Point{13.4, 52.5}, Point{-71.06, 42.36}, Point{0, 0}}) {
        // The equality is exact: rounding in the cosine must not leave a tiny distance between a
        // point and itself.
        EXPECT_EQ(GeoCalculations::distanceFormCoord(here, here), 0.0);
        EXPECT_EQ(GeoCalculations::startCourseFrom(here, here), 180.0);
        EXPECT_EQ(GeoCalculations::endCourseFrom(here, here), 180.0);
        EXPECT_NEAR(GeoCalculations::endCourseRadFrom(here, here), std::numbers::pi, 1e-12);
    }
    // Points a hair apart leave the cosine just past 1: a distance, never not a number.
    EXPECT_FALSE(std::isnan(GeoCalculations::distanceFormCoord(Point{13.4, 52.5}, Point{13.4 + 1e-9, 52.5})));
    const double d = GeoCalculations::distanceRADFormCoord(Point{10, 20}, Point{10, 0});
    // With the distance given the result is in radians, so due south is pi, not 180.
    EXPECT_NEAR(GeoCalculations::startCourseFrom(Point{10, 20}, Point{10, 0}, d), std::numbers::pi, 1e-9);
}

TEST(GeoCalculationsTest, VertexAndWaypointsOfTheGreatCircle) {
    const Point peak = GeoCalculations::peakPointForCoord(kLosAngeles, kNewYork);
    // Clairaut: cos φv = sin(course) cos φ anywhere on the circle.
    EXPECT_NEAR(std::cos(peak.latitude * kRad), std::sin(65.8976 * kRad) * std::cos(kLosAngeles.latitude * kRad), 1e-5);
    // At its vertex the track runs due east. It starts at 65.90 and ends at 93.86, so it passes 90
    // on the way, and the vertex lies between the airports, nearer to New York.
    EXPECT_NEAR(peak.longitude, -79.70, 0.01);
    // Given the vertex, a longitude fixes the latitude of the circle there, so each airport's
    // longitude must lead back to its latitude.
    EXPECT_NEAR(GeoCalculations::wapointLatForPeak(peak, kLosAngeles.longitude), kLosAngeles.latitude, 1e-6);
    EXPECT_NEAR(GeoCalculations::wapointLatForPeak(peak, kNewYork.longitude), kNewYork.latitude, 1e-6);
    EXPECT_NEAR(GeoCalculations::wapointLatForPeak(peak, peak.longitude), peak.latitude, 1e-9);
    // A latitude below the vertex is met on both sides of it; the answer here is the eastern
    // crossing, where New York lies.
    EXPECT_NEAR(GeoCalculations::wapointLonForPeak(peak, kNewYork.latitude), kNewYork.longitude, 1e-6);
    // The angle at a latitude equals the start course in Los Angeles and grows to 90 at the
    // vertex.
    EXPECT_NEAR(GeoCalculations::alphaForPeak(peak, kLosAngeles.latitude), 65.8976, 1e-3);
    EXPECT_NEAR(GeoCalculations::alphaForPeak(peak, peak.latitude), 90.0, 1e-6);
    // The flag marks the opposite direction and adds 180: 65 + 180 = 245.
    EXPECT_EQ(GeoCalculations::courseForAlpha(65.0, true), 245.0);
    EXPECT_EQ(GeoCalculations::courseForAlpha(65.0, false), 65.0);
    // A southern track has its vertex in the south.
    EXPECT_LT(GeoCalculations::peakPointForCoord(Point{151.2, -33.9}, Point{-70.7, -33.4}).latitude, -33.9);
}

TEST(GeoCalculationsTest, TargetIsNotComputed) {
    const Point target = GeoCalculations::targetForCoord(kLosAngeles, 66.0, 1000.0);
    EXPECT_EQ(target.longitude, 0.0);
    EXPECT_EQ(target.latitude, 0.0);
}

TEST(GeoCalculationsTest, CrossingTheDateLine) {
    // 170 and -170 are 340 apart as numbers, more than 180, so the short way leads over the date
    // line. 10 and -10 are 20 apart and do not cross it.
    EXPECT_TRUE(GeoCalculations::crosses180Start(Point{170, 0}, Point{-170, 0}));
    EXPECT_TRUE(GeoCalculations::crosses180Start(Point{-170, 0}, Point{170, 0}));
    EXPECT_FALSE(GeoCalculations::crosses180Start(Point{10, 0}, Point{-10, 0}));
}

TEST(GeoCalculationsTest, WholeDegreeLongitudesAlongATrack) {
    struct Case {
        const char* what;
        double from, to;
        std::vector<int> longitudes;
    };
    // Counting starts at the rounded start: 10.4 to 13.0 gives 10, 11, 12 without the end. From
    // -10.5 the start rounds to -11, and the width of 2.5 still yields three values, which reach
    // -13. Tracks up to one degree wide give nothing. Over the date line that meridian appears
    // once, as 180 eastwards and as -180 westwards.
    const Case cases[] = {
        {"eastwards", 10.4, 13.0, {10, 11, 12}},
        {"westwards", 13.0, 10.0, {13, 12, 11}},
        {"east across the date line", 170.0, -170.0, joined(range(170, 180), range(-179, -171))},
        {"west across the date line", -170.0, 170.0, joined(range(-170, -180), range(179, 171))},
        {"half a degree", 10.0, 10.5, {}},
        {"exactly one degree", 10.0, 11.0, {}},
        {"no distance", 10.0, 10.0, {}},
        {"not a number", 10.0, std::nan(""), {}},
        {"halves round away from zero", -10.5, -13.0, {-11, -12, -13}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GeoCalculations::longitudesForTrakFromPoint(Point{c.from, 0}, Point{c.to, 0}), c.longitudes) << c.what;
    }
    // 170 to 180 are 11 values and -179 to -171 are 9, together the 20 degrees of the track.
    EXPECT_EQ(GeoCalculations::longitudesForTrakFromPoint(Point{170, 0}, Point{-170, 0}).size(), 20u);
}

TEST(GeoCalculationsTest, WindTriangle) {
    // The second direction is taken from the first: 100 - 10 = 90, while 350 - 10 = 340 comes out
    // as the equivalent -20.
    EXPECT_EQ(GeoCalculations::windAngleForWindDir(350, 10), -20.0);
    EXPECT_EQ(GeoCalculations::windAngleForWindDir(10, 350), -340.0);
    EXPECT_EQ(GeoCalculations::windAngleForWindDir(100, 10), 90.0);

    // A right-angled cross wind of 20 kn against 100 kn through the air.
    const double correction = GeoCalculations::windCorrectionAngleForTrueAirSpeed(100, 20, 90);
    // The sine of the correction is 20 / 100 * sin 90° = 0.2, about 11.5 degrees. The ground speed
    // is then the remaining side of the right triangle, about 98.
    EXPECT_NEAR(correction, std::asin(0.2) / kRad, 1e-9);
    EXPECT_NEAR(GeoCalculations::groundSpeedForTrueAirSpeed(100, 90, correction, 20), std::sqrt(100.0 * 100 - 20 * 20),
                1e-9);
    // Straight into the wind the correction is nil and the head wind is taken off.
    EXPECT_NEAR(GeoCalculations::headWindWithWindAngle(0, 20), 20.0, 1e-12);
    // A tail wind is a negative head wind.
    EXPECT_NEAR(GeoCalculations::headWindWithWindAngle(180, 20), -20.0, 1e-12);
    EXPECT_NEAR(GeoCalculations::groundSpeedForTrueAirSpeed(100, 0, 0, 20), 80.0, 1e-12);
    // With angles this small the correction of 0.1 does not enter the result; the head wind of 20
    // * cos 0.5° is simply taken off the air speed.
    EXPECT_NEAR(GeoCalculations::groundSpeedForTrueAirSpeed(100, 0.5, 0.1, 20), 100.0 - 20.0 * std::cos(0.5 * kRad),
                1e-12);
}

}  // namespace
