#pragma once

namespace vbase {

// One body's or one observer's coordinates as the sun and moon functions hand them on. Angles
// are radians unless a function says otherwise; every field starts at zero.
struct FullCoordinates {
    // Cartesian; km for an observer.
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // Ecliptic longitude and latitude of a body; geographic longitude and geodetic latitude of
    // an observer.
    double lon = 0.0;
    double lat = 0.0;
    // Observer: km from the earth's centre.
    double radius = 0.0;
    // Body: km.
    double distance = 0.0;
    // Topocentric for the moon once an observer is given.
    double dec = 0.0;
    double ra = 0.0;
    // Moon: true orbital longitude.
    double orbitLon = 0.0;
    double diameter = 0.0;
    double parallax = 0.0;
    // Moon: the geocentric values kept before the topocentric correction.
    double raGeocentric = 0.0;
    double decGeocentric = 0.0;
    double raTopocentric = 0.0;
    double decTopocentric = 0.0;
    double distanceTopocentric = 0.0;
    // Azimuth from north through east, and altitude.
    double az = 0.0;
    double alt = 0.0;
    // Moon: elongation from the sun in ecliptic longitude.
    double moonAge = 0.0;
    // Illuminated fraction, 0 to 1.
    double phase = 0.0;
    // Sun: mean anomaly.
    double anomalyMean = 0.0;
};

}  // namespace vbase
