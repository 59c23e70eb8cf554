#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "Veltrano/maps/player/Geopoint.h"
#include "platform/graphics/Point.h"

namespace app {

struct ProjectorConf;

// Turns longitude and latitude into points of a ready-made picture drawn in one of seven
// projections on a unit sphere, and back: the sphere is turned so that the configured centre
// lies at 0° N 0° E, projected, then scaled, rotated and moved into the picture (points from its
// top-left corner, y downwards). Types: 1 Mercator (clamped beyond ±85°), 2 stereographic at
// half scale, 3 Lambert conformal conic, 4 north polar stereographic true at the pole, 5 the same
// true at 60° N, 6 equirectangular with a standard parallel, 7 the view from a satellite (no way
// back); any other type puts every point at the same place.
//
// The values are public and may change at any time; what is derived from them is worked out again
// when they have. One thread at a time.
class Projector {
public:
    static constexpr double kPi = 3.141592653589793;
    static constexpr double kDegreesToRadians = 0.017453292519943295;
    static constexpr double kRadiansToDegrees = 57.29577951308232;
    static constexpr double kEpsilon = 0.001;

    Projector() = default;
    explicit Projector(const ProjectorConf& conf) { setConfig(conf); }
    static Projector initProjectorWithConf(const ProjectorConf& conf) { return Projector(conf); }
    // Takes all twelve values of the configuration.
    void setConfig(const ProjectorConf& conf);

    // The picture point that shows the place.
    pf::Point projectionTransform(const Geopoint& point) const;
    // The place a picture point shows; (λ0, φ0) for types without a way back.
    Geopoint XYToLongLat(const pf::Point& point) const;

    // The steps, for tests and the player.
    Geopoint getRotatedSphereCoords(const Geopoint& point) const;
    pf::Point getLambertConicCoords(const Geopoint& rotated) const;
    pf::Point getRectangularCoords(const Geopoint& rotated) const;
    pf::Point finalAdaption(const pf::Point& plane) const;
    pf::Point invTransform2D(const pf::Point& picture) const;
    Geopoint invLambertConicProject(const pf::Point& plane) const;
    Geopoint invRectangularProject(const pf::Point& plane) const;
    Geopoint invRotateSphere(const Geopoint& rotated) const;

    std::string description() const;

    std::int32_t PType = 0;
    std::int32_t documentWidth = 0;
    std::int32_t documentHeight = 0;
    double xscale = 0;
    double yscale = 0;
    double longitudeAngle = 0;
    double latitudeAngle = 0;
    double standardParallel1 = 0;
    double standardParallel2 = 0;
    double xTranslation = 0;
    double yTranslation = 0;
    double rotationAngle = 0;

private:
    struct Cone {
        double n;
        double F;
        double rho0;
    };
    // What the angles give, kept with the angles it was worked out from.
    struct Derived {
        double latitudeAngle = NAN;
        double rotationAngle = NAN;
        double standardParallel1 = NAN;
        double standardParallel2 = NAN;
        double cosLatitude = 0;
        double sinLatitude = 0;
        double cosRotation = 0;
        double sinRotation = 0;
        Cone forward{};
        Cone inverse{};
    };
    // The cone's constants; `inverse` takes the inverse's guards for degenerate parallels.
    Cone cone(bool inverse) const;
    const Derived& derived() const;
    const Derived& rederive() const;

    mutable Derived derived_;

    // The steps with the derived values checked once per point by the caller.
    Geopoint rotateSphere(const Geopoint& point, const Derived& d) const;
    pf::Point project(const Geopoint& rotated, const Derived& d) const;
    static pf::Point lambertConic(const Geopoint& rotated, const Cone& k);
    pf::Point rectangular(const Geopoint& rotated, const Derived& d) const;
    pf::Point intoPlane(const pf::Point& picture, const Derived& d) const;
    Geopoint inverseProject(const pf::Point& plane, const Derived& d) const;
    static Geopoint invLambertConic(const pf::Point& plane, const Cone& k);
    Geopoint invRectangular(const pf::Point& plane, const Derived& d) const;
    Geopoint unrotateSphere(const Geopoint& rotated, const Derived& d) const;
};

}  // namespace app
