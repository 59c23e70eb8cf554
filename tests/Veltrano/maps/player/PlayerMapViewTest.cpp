/*
 * Checks the player's map view on its own, and the projector lists that place positions on its
 * pictures. The view tests set a projector configuration, sometimes change the live projector's
 * fields, and take a snapshot, since drawing is what creates and places the marker. The touch test
 * puts the view into a window and records the notifications it posts. The last test needs no view:
 * it projects the places of each region through that region's list and measures where they land.
 */
#include "Veltrano/maps/player/MapView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "Veltrano/maps/player/ProjectorConf.h"
#include "VeltranoBaseFramework/maps/legacy/ImageList.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/testing/TouchDriver.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "tests/Veltrano/maps/MapsWorld.h"
#include "tools/feed-server/Gazetteer.h"
#include "tools/feed-server/SearchFeedGenerator.h"

namespace {

using app::Geopoint;
using app::MapView;
using app::Projector;
using app::ProjectorConf;

class PlayerMapViewTest : public ::testing::Test {
protected:
    // The view gets a store with a current place but no projector configuration, so a test decides
    // itself when there is something to project with.
    PlayerMapViewTest() {
        world.store->setCityObject(mapstest::MapsWorld::berlin());
        view->setStore(world.store);
    }

    mapstest::MapsWorld world;
    std::shared_ptr<MapView> view = std::make_shared<MapView>(pf::Rect{0, 0, 640, 800});
};

TEST_F(PlayerMapViewTest, TheMarkerStandsOnTheCurrentLocation) {
    auto conf = ProjectorConf::initWithRegion("49");
    ASSERT_TRUE(conf);
    pf::ui::snapshot(*view, 1);
    EXPECT_EQ(view->cityPointView(), nullptr) << "without a configuration nothing is drawn";

    view->setProjectorConf(conf);
    ASSERT_NE(view->projector(), nullptr);
    pf::ui::snapshot(*view, 1);
    ASSERT_NE(view->cityPointView(), nullptr);
    const auto berlin = mapstest::MapsWorld::berlin();
    const pf::Point at = view->projector()->projectionTransform(
        {berlin->longitude()->floatValue(), berlin->latitude()->floatValue()});
    // The marker's centre is the projected point rounded to whole points: a projection at (312.4,
    // 207.6) would put it at (312, 208). The test narrows to float before rounding so both sides
    // go the same way.
    EXPECT_EQ(view->cityPointView()->center(),
              (pf::Point{std::round(static_cast<float>(at.x)), std::round(static_cast<float>(at.y))}));
    EXPECT_FALSE(view->cityPointView()->isHidden());
    EXPECT_EQ(view->cityPointView()->superview(), view.get());
    EXPECT_EQ(view->cityPointView()->bounds().size(), (pf::Size{8, 8}));

    // The same configuration changes nothing; none zeroes the projector and leaves the marker.
    Projector* kept = view->projector();
    // A value set by hand as a tracer: if the same configuration were applied again, it would
    // overwrite the 320 with its own width.
    view->projector()->documentWidth = 320;
    view->setProjectorConf(conf);
    EXPECT_EQ(view->projector()->documentWidth, 320);
    const pf::Point placed = view->cityPointView()->center();
    view->setProjectorConf(nullptr);
    EXPECT_EQ(view->projector(), kept) << "reconfigured in place";
    EXPECT_EQ(view->projector()->PType, 0);
    EXPECT_EQ(view->projector()->xscale, 0);
    pf::ui::snapshot(*view, 1);
    // With the projector zeroed there is nothing sensible to project, so the drawing leaves the
    // marker at its last centre rather than moving it to a corner.
    EXPECT_EQ(view->cityPointView()->center(), placed);
}

TEST_F(PlayerMapViewTest, AnEmptyPictureOrAPlaceWithoutNumbersHidesTheMarker) {
    auto conf = ProjectorConf::initWithRegion("49");
    view->setProjectorConf(conf);
    // The live projector is changed directly to reach the empty-picture case. The marker is still
    // created by the snapshot, but hidden.
    view->projector()->documentWidth = 0;
    pf::ui::snapshot(*view, 1);
    ASSERT_NE(view->cityPointView(), nullptr);
    EXPECT_TRUE(view->cityPointView()->isHidden());
    // The width is restored first, so the not-a-number scale is the one reason left for hiding the
    // marker.
    view->projector()->documentWidth = 640;
    view->projector()->xscale = NAN;
    pf::ui::snapshot(*view, 1);
    EXPECT_TRUE(view->cityPointView()->isHidden());
}

TEST_F(PlayerMapViewTest, TouchesAskToStartStopAndToZoom) {
    auto window = std::make_shared<pf::ui::Window>(std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, 640, 800}, 2));
    window->addSubview(view);
    window->makeKeyAndVisible();
    std::vector<std::string> heard;
    std::vector<pf::NotificationToken> tokens;
    for (const char* name : {MapView::kStartStopNotification, MapView::kZoomInNotification, MapView::kZoomOutNotification}) {
        // The view is given as the sender to listen to, so what is recorded comes from this view
        // and not from another map that posts the same names.
        tokens.push_back(pf::NotificationCenter::defaultCenter().addObserver(name, view.get(), [&heard](const pf::Notification& n) {
            heard.push_back(n.name);
        }));
    }
    pf::ui::testing::TouchDriver fingers(*window);
    fingers.tap({300, 300});
    EXPECT_EQ(heard, (std::vector<std::string>{"startstop"}));
    heard.clear();
    // The pause keeps the earlier tap from being counted together with the next ones as a multiple
    // tap.
    fingers.wait(1);
    fingers.tap({300, 300}, 2);
    EXPECT_EQ(heard.back(), "zoomIn");
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "startstop"), 2) << "each tap's end";
    heard.clear();
    fingers.wait(1);
    // One tap with two fingers: either finger's end posts a startstop, and the recognised gesture
    // then posts the zoom out.
    fingers.tap({300, 300}, 1, 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"startstop", "startstop", "zoomOut"}));
}

// Every list of the player's regions frames its region: the places of a country, or the corners
// and middle of a satellite region, lie inside the picture, and fill a good part of it.
TEST(ProjectorListsTest, EachListFramesItsRegion) {
    testsupport::TestEnvironment env;
    std::map<std::string, std::vector<Geopoint>> regions;
    // The satellite regions as the picture lists place a position.
    for (double lon = -178.75; lon < 180; lon += 2.5) {
        for (double lat = -88.75; lat < 90; lat += 2.5) {
            if (const auto found = vbase::ImageList::regionForLongitude(lon, lat, "satellit")) regions[*found].push_back({lon, lat});
        }
    }
    for (const char* area : {"au", "eu", "na", "sa", "af", "as"}) EXPECT_FALSE(regions[area].empty()) << area;
    for (const char* country : {"1", "30", "31", "32", "33", "34", "36", "39", "41", "43", "44", "45", "46", "47", "48",
                                "49", "351", "353", "358", "385", "420"}) {
        for (const auto& place : tools::Gazetteer::places()) {
            const int number = tools::SearchFeedGenerator::countryNumber(place.countryCode);
            // The radar pictures show the mainland: not Alaska and Hawaii, the Canaries, Madeira and
            // the Azores, nor Svalbard.
            const bool mainland = (place.countryCode != "US" || (place.longitude > -130 && place.latitude < 50)) &&
                                  (place.countryCode != "ES" || place.latitude > 35) &&
                                  (place.countryCode != "PT" || place.longitude > -10) &&
                                  (place.countryCode != "NO" || place.latitude < 72);
            // Canada's places are left out whatever their number, so they can't count towards the
            // list for "1".
            if (std::to_string(number) == country && mainland && place.countryCode != "CA") {
                regions[country].push_back({place.longitude, place.latitude});
            }
        }
        EXPECT_FALSE(regions[country].empty()) << country;
    }
    for (const auto& [region, places] : regions) {
        const auto conf = ProjectorConf::initWithRegion(region);
        // A missing list ends the whole test here, since the configuration is dereferenced below.
        // A place outside its picture is merely recorded, and the remaining places are still
        // checked.
        ASSERT_TRUE(conf) << "projector_" << region << ".plist";
        ASSERT_GT(conf->documentWidth, 0);
        ASSERT_GT(conf->documentHeight, 0);
        const Projector projector(*conf);
        // The extremes start reversed so that the first place sets all four. A region without
        // places would keep them reversed, giving a negative share that fails the check below.
        double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
        for (const Geopoint& place : places) {
            const pf::Point at = projector.projectionTransform(place);
            // The picture's edges count as inside.
            EXPECT_TRUE(at.x >= 0 && at.x <= conf->documentWidth && at.y >= 0 && at.y <= conf->documentHeight)
                << region << ": " << place.lon << ", " << place.lat << " at " << at.x << ", " << at.y;
            left = std::min(left, at.x), right = std::max(right, at.x);
            top = std::min(top, at.y), bottom = std::max(bottom, at.y);
        }
        // The larger of the two shares decides, as a long, narrow region can fill one direction
        // alone. Places spanning 300 of 640 across and 200 of 800 down give 0.47 and 0.25, and
        // 0.47 passes.
        const double share = std::max((right - left) / conf->documentWidth, (bottom - top) / conf->documentHeight);
        EXPECT_GT(share, 0.4) << region << " fills too little of its picture";
    }
}

}  // namespace
