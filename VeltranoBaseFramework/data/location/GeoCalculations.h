#pragma once

#include <vector>

namespace vbase {

// Spherical navigation: distances and courses between two points, the vertex of their great
// circle and the points on it, whole-degree longitudes along a track, and the wind triangle.
// Angles are degrees unless a name says RAD; distances in km on a sphere of radius 6371 km.
class GeoCalculations {
public:
    struct Point {
        double longitude = 0.0;
        double latitude = 0.0;
    };

    static double distanceFormCoord(Point from, Point to);
    static double distanceRADFormCoord(Point from, Point to);
    // Initial true course, 0 to 360; 180 for two equal points.
    static double startCourseFrom(Point from, Point to);
    // Initial course in radians for a known angular distance, without telling east from west.
    static double startCourseFrom(Point from, Point to, double distanceRad);
    // Plain arc tangent, -π/2 to π/2.
    static double startRADCourseFrom(Point from, Point to);
    static double endCourseFrom(Point from, Point to);
    static double endCourseRadFrom(Point from, Point to);
    // Not computed: always (0, 0).
    static Point targetForCoord(Point from, double course, double distance);
    // The point of the great circle through both points nearest a pole.
    static Point peakPointForCoord(Point from, Point to);
    static double wapointLatForPeak(Point peak, double longitude);
    // The eastern of the two longitudes at which the great circle through `peak` reaches
    // `latitude`, within -180 to 180; not a number where it never does.
    static double wapointLonForPeak(Point peak, double latitude);
    static double alphaForPeak(Point peak, double latitude);
    static double courseForAlpha(double alpha, bool westerly);
    static bool crosses180Start(Point start, Point end);
    // The whole-degree longitudes a track passes, from the start's, across the 180° meridian
    // when the track is shorter that way.
    static std::vector<int> longitudesForTrakFromPoint(Point from, Point to);

    // Wind direction relative to the course; only an angle above 180 is turned back by 360.
    static double windAngleForWindDir(double windDirection, double trueCourse);
    static double windCorrectionAngleForTrueAirSpeed(double trueAirSpeed, double windSpeed, double windAngle);
    static double groundSpeedForTrueAirSpeed(double trueAirSpeed, double windAngle, double windCorrectionAngle,
                                             double windSpeed);
    static double headWindWithWindAngle(double windAngle, double windSpeed);
};

}  // namespace vbase
