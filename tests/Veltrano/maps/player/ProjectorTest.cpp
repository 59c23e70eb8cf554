#include "Veltrano/maps/player/Projector.h"

#include <gtest/gtest.h>

#include <cmath>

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
    conf.documentWidth = 1000;
    conf.documentHeight = 1000;
    conf.xscale = 1;
    conf.yscale = 1;
    return conf;
}

// Longitudes equal up to whole turns.
double turnDifference(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360 - d);
}

TEST(ProjectorTest, EachTypeProjectsToTheTextbookPixels) {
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
    const pf::Point nowhere = Projector(conf).projectionTransform({30, 10});
    EXPECT_NEAR(nowhere.x, (0.1 + 0.5) * 800, 1e-9);
    EXPECT_NEAR(nowhere.y, (0.5 + 0.2) * 400, 1e-9);
}

TEST(ProjectorTest, PlacesComeBackForEveryTypeWithAWayBack) {
    const Geopoint places[] = {{13.4, 52.5}, {-3.7, 40.4}, {25.0, 60.2}, {2.35, 48.86}, {10, 35}, {-20, 70}};
    for (int type = 1; type <= 6; ++type) {
        ProjectorConf conf = plain(type);
        conf.longitudeAngle = 10;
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
        const Geopoint back = Projector(conf).XYToLongLat({123, 456});
        EXPECT_NEAR(back.lon, 15, 1e-9) << type;
        EXPECT_NEAR(back.lat, 45, 1e-9) << type;
    }
}

TEST(ProjectorTest, NearTheRotationPoleTheLongitudeIsExact) {
    const Projector projector(plain(6));
    const std::pair<Geopoint, double> cases[] = {
        {{0, 90}, 0}, {{100, 89.99995}, 180}, {{-100, 89.99995}, -180}, {{90, 0}, 90}, {{-90, 0}, -90}, {{180, 0}, 180},
        {{-180, 0}, -180}};
    for (const auto& [place, longitude] : cases) {
        EXPECT_EQ(projector.getRotatedSphereCoords(place).lon, longitude) << place.lon << " " << place.lat;
    }
}

TEST(ProjectorTest, TheGuardsOfMercatorStereographicAndTheCone) {
    const Projector mercator(plain(1));
    EXPECT_EQ(mercator.projectionTransform({0, 85.0001}).y, (1 - (0.5 + 0.5)) * 1000) << "y is exactly 1";
    const double t = std::tan(85 * Projector::kDegreesToRadians / 2);
    EXPECT_NEAR(mercator.projectionTransform({0, 85}).y, (1 - ((std::log(1 + t) - std::log(1 - t)) / 3.15 * 0.5 + 0.5)) * 1000, 1e-9);
    EXPECT_EQ(mercator.projectionTransform({0, -85.0001}).y, 1000);

    // At the antipode of the centre the stereographic scale is 10^8.
    const double tiny = 1e-6;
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
        const pf::Point a = Projector(pole).projectionTransform({10, 40});
        const pf::Point b = Projector(moved).projectionTransform({10, 40});
        return std::isfinite(a.x) && std::isfinite(a.y) && std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6;
    };
    constexpr double rad = Projector::kDegreesToRadians;
    constexpr double deg = Projector::kRadiansToDegrees;
    EXPECT_TRUE(sameAs(-90, 60, (-90 * rad + 0.001) * deg, 60));
    EXPECT_TRUE(sameAs(30, 90, 30, (90 * rad - 0.001) * deg));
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
    EXPECT_EQ(conf->documentWidth, 640);
    EXPECT_EQ(conf->documentHeight, 2147483647) << "saturated, never wrapped";
    EXPECT_EQ(conf->xscale, 1.5);
    EXPECT_EQ(conf->yscale, 0) << "not a number";
    EXPECT_EQ(conf->latitudeAngle, 0) << "missing";
    EXPECT_EQ(conf->longitudeAngle, 10);
    EXPECT_FALSE(ProjectorConf::fromValue(pf::Value(pf::Array{})));
    Projector projector(*conf);
    EXPECT_EQ(projector.documentWidth, 640);
    EXPECT_EQ(projector.longitudeAngle, 10);
}

TEST(ProjectorTest, RegionsAreFileNamesOnly) {
    testsupport::TestEnvironment env;
    EXPECT_TRUE(ProjectorConf::initWithRegion("49"));
    EXPECT_TRUE(ProjectorConf::initWithRegion("eu"));
    for (const char* bad : {"", "../49", "eu/../49", "49.plist", "e u", "zz"}) {
        EXPECT_FALSE(ProjectorConf::initWithRegion(bad)) << bad;
    }
}

}  // namespace
