/*
 * Drives the detail screen from a location record through its request to LocationInfoFeed.php to
 * the labels, annotations and pins that result. A world made with false is checked through its
 * generated feed, one made without arguments through scripted answers. show() presents a
 * configured screen and settles the phone, after which a test waits with arrived() or for a
 * request count before it looks at the outlets. Failed answers, answers that come too late and the
 * span arithmetic for the map region are covered as well.
 */
#include "Veltrano/favourites/detail/FavoriteDetailViewController.h"

#include <atomic>
#include <memory>

#include <gtest/gtest.h>

#include "Veltrano/favourites/GeoFormatter.h"
#include "Veltrano/favourites/detail/OVCityInfoXMLLoad.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Locale.h"
#include "platform/location/LocationSimulator.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/map/MapView.h"
#include "platform/ui/map/PinAnnotationView.h"
#include "platform/ui/map/PointAnnotation.h"
#include "platform/ui/map/UserLocation.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/favourites/FavouritesScreensWorld.h"
#include "tools/feed-server/Gazetteer.h"

namespace {

using app::CityInfo;
using app::FavoriteDetailViewController;
using app::StationInfo;
using testsupport::FixtureServer;

const tools::GazetteerPlace& gazetteerPlace(const std::string& name) {
    const auto& places = tools::Gazetteer::places();
    return *std::find_if(places.begin(), places.end(), [&](const auto& p) { return p.name == name; });
}

std::shared_ptr<vbase::LocationResult> recordOf(const tools::GazetteerPlace& p) {
    return shelltest::place(p.uid, p.name, p.latitude, p.longitude);
}

class DetailTest : public ::testing::Test {
protected:
    // The simulator is reached through current() and shared between tests, so a permission granted
    // in one would otherwise carry over to the next.
    void TearDown() override { pf::LocationSimulator::current()->setAuthorizationStatus(pf::LocationAuthorizationStatus::NotDetermined); }
    // The returned reference stays valid because the navigation member holds the controller that
    // owns the screen. A second call replaces that member, so use the latest reference.
    FavoriteDetailViewController& show(const std::shared_ptr<vbase::LocationResult>& location, bool current = false) {
        auto screen = FavoriteDetailViewController::fromNib();
        screen->setLocation(location);
        screen->setIsCurrentLocation(current);
        navigation = std::make_shared<pf::ui::NavigationController>(screen);
        root->presentViewController(navigation, false);
        phone.settle();
        return *screen;
    }
    // Either sign counts as arrival: a second annotation on the map, or a station label that no
    // longer reads "-". One annotation is not enough, since the map also shows the device's
    // position.
    static bool arrived(FavoriteDetailViewController& screen) {
        return favtest::ScreensWorld::runUntil([&] { return screen.outlets().mapview->annotations().size() > 1 ||
                                                            screen.outlets().obsStation->text() != "-"; });
    }
    static std::string text(const std::shared_ptr<pf::ui::Label>& label) { return label->text(); }
    // Keeps the order of the requests and drops targets with another path, so other traffic to the
    // same server does not disturb the comparison.
    std::vector<std::string> infoTargets(const tools::FeedServer& server) const {
        std::vector<std::string> found;
        for (const auto& t : server.requestTargets())
            if (t.starts_with("/veltrano/LocationInfoFeed.php")) found.push_back(t);
        return found;
    }

    std::shared_ptr<pf::ui::ViewController> root = std::make_shared<pf::ui::ViewController>();
    forecasttest::Phone phone{root};
    std::shared_ptr<pf::ui::NavigationController> navigation;
};

TEST_F(DetailTest, ShowsThePlaceItsStationAndTheMap) {
    favtest::ScreensWorld world(false);
    const auto& berlin = gazetteerPlace("Berlin");
    auto& screen = show(recordOf(berlin));
    const auto& o = screen.outlets();
    EXPECT_EQ(screen.title(), "Berlin");
    EXPECT_EQ(text(o.cityCoord), app::GeoFormatter::formatWithLatLon(52.52f, 13.405f));
    EXPECT_EQ(text(o.obsStationLabel), "Station:");
    EXPECT_EQ(text(o.obsDistanceLabel), "Distance to city:");
    EXPECT_EQ(text(o.obsLabel), "Observations");
    EXPECT_TRUE(o.mapview->showsUserLocation());
    EXPECT_EQ(o.mapview->layer().borderWidth(), 1);
    ASSERT_NE(screen.navigationItem().leftBarButtonItem(), nullptr);
    ASSERT_TRUE(arrived(screen));
    phone.settle();
    // Comparing with a one-element vector also proves that the screen asked once. The "&" directly
    // after "?" is part of the exact target expected.
    EXPECT_EQ(infoTargets(world.feed),
              (std::vector<std::string>{"/veltrano/LocationInfoFeed.php?&lid=" + std::to_string(berlin.uid) +
                                        "&lang=" + pf::Locale::current().identifier()}));

    EXPECT_EQ(text(o.cityElevation), std::to_string(berlin.altitude) + " m");
    ASSERT_EQ(o.mapview->annotations().size(), 2u);
    auto place = std::dynamic_pointer_cast<CityInfo>(o.mapview->annotations()[0]);
    // The order matters here: the place is expected first and the station second, and the casts
    // fail if they change places.
    auto station = std::dynamic_pointer_cast<StationInfo>(o.mapview->annotations()[1]);
    ASSERT_TRUE(place && station);
    EXPECT_EQ(text(o.obsStation), *station->title());
    EXPECT_EQ(text(o.obsElevation).back(), 'm');
    // The distance is kept with the place, not with the station. The label rounds it to two
    // decimals, so 5.836 would read "5.84 km".
    EXPECT_EQ(text(o.obsDistance), pf::format("%2.2f km", *place->obsDistance()));
    EXPECT_EQ(text(o.obsCoord), app::GeoFormatter::formatWithLatLon(*station->latitude(), *station->longitude()));
    // Red for the place, green for the station, each a new pin with its callout.
    for (const auto& [annotation, colour] : {std::pair{std::static_pointer_cast<pf::ui::MapAnnotation>(place),
                                                       pf::ui::PinAnnotationView::redPinColor()},
                                             std::pair{std::static_pointer_cast<pf::ui::MapAnnotation>(station),
                                                       pf::ui::PinAnnotationView::greenPinColor()}}) {
        auto made = screen.viewForAnnotation(*o.mapview, annotation);
        auto* pin = dynamic_cast<pf::ui::PinAnnotationView*>(made->get());
        ASSERT_NE(pin, nullptr);
        EXPECT_EQ(pin->reuseIdentifier(), "favorite");
        EXPECT_TRUE(pin->canShowCallout());
        EXPECT_EQ(pin->pinTintColor(), colour);
        // The first view is still held by made, so its address cannot have been reused. A
        // different pointer therefore proves that a second view was built instead of the first
        // being handed out again.
        EXPECT_NE(screen.viewForAnnotation(*o.mapview, annotation)->get(), pin);
    }
    // The region holds both and is centred on the place; the map fades in over 0.8 s.
    EXPECT_NEAR(o.mapview->centerCoordinate().latitude, 52.52, 0.5);
    EXPECT_EQ(o.mapview->alpha(), 1);

    // The close button closes the presented screen.
    screen.navigationItem().leftBarButtonItem()->performAction();
    phone.settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(DetailTest, TheDevicesPlaceStandsForTheLocationBasedFavourite) {
    favtest::ScreensWorld world(false);
    auto device = pf::LocationSimulator::current();
    device->setAuthorizationStatus(pf::LocationAuthorizationStatus::AuthorizedWhenInUse);
    ASSERT_FALSE(device->deliverLocations({pf::Location({52.45, 13.30}, 20)}));
    // The record holds the device's place, the feed its nearest gazetteer place.
    auto mine = recordOf(gazetteerPlace("Berlin"));
    mine->setLatitude(52.45);
    mine->setLongitude(13.30);
    auto& screen = show(mine, true);
    ASSERT_TRUE(arrived(screen));
    phone.settle();
    const auto& o = screen.outlets();
    // The label has to show the record's 52.45/13.30 and not the coordinates of Berlin that come
    // with the feed's answer.
    EXPECT_EQ(text(o.cityCoord), app::GeoFormatter::formatWithLatLon(52.45f, 13.30f));
    const auto shown = o.mapview->annotations();
    ASSERT_EQ(shown.size(), 2u);  // the station and the device position, no red pin
    EXPECT_FALSE(std::dynamic_pointer_cast<CityInfo>(shown[0]));
    // No value means that the screen offers no pin of its own for the device's position.
    EXPECT_FALSE(screen.viewForAnnotation(*o.mapview, o.mapview->userLocation()).has_value());
}

TEST_F(DetailTest, FailedAnswersChangeNothing) {
    favtest::ScreensWorld world;
    // Read on the server's thread, which may still answer the screen's request as the test ends.
    const auto status = std::make_shared<std::atomic<int>>(500);
    // The status is loaded anew for each request, so storing another number changes the next
    // answer without registering the handler again.
    world.scripted().answer("/veltrano/LocationInfoFeed.php", [status](const FixtureServer::Request&) {
        // The body is well-formed XML with a named city, so a null result for 500 and 404 has to
        // come from the status and not from a parsing failure.
        return FixtureServer::Answer{.status = status->load(), .body = "<city name=\"Error\"/>", .contentType = "text/xml"};
    });
    for (const int answered : {500, 404, 0}) {
        SCOPED_TRACE(answered);
        *status = answered;
        auto record = shelltest::place(7, "Potsdam", 52.39, 13.06);
        // 0: nothing listens there and the transfer fails.
        std::optional<std::shared_ptr<CityInfo>> got;
        app::OVCityInfoXMLLoad::cityInfoForLocation(
            *record, answered == 0 ? "http://127.0.0.1:1" : world.scripted().baseURL(),
            [&](std::shared_ptr<CityInfo> info) { got = info; });
        // The outer optional tells that the callback has run, the null pointer inside it that
        // there is no information. The callback writes to a local of this round by reference, so
        // the wait has to finish before the round ends.
        ASSERT_TRUE(world.runUntil([&] { return got.has_value(); }));
        EXPECT_EQ(*got, nullptr);
    }
    // On the screen: the record's coordinates, the nib's "-" and an invisible map.
    *status = 500;
    // The rounds above have already left requests on this server, so the screen's own request is
    // recognised by growth beyond this count.
    const std::size_t before = world.scripted().requests().size();
    auto& screen = show(shelltest::place(7, "Potsdam", 52.39, 13.06));
    ASSERT_TRUE(world.runUntil([&] { return world.scripted().requests().size() > before; }));
    // A recorded request does not yet mean a handled answer. The second also exceeds the 0.8 s
    // fade, so a map that had begun to appear would no longer have an alpha of 0.
    phone.driver().advance(1);
    const auto& o = screen.outlets();
    EXPECT_EQ(text(o.cityCoord), app::GeoFormatter::formatWithLatLon(52.39f, 13.06f));
    for (const auto& label : {o.cityElevation, o.obsStation, o.obsCoord, o.obsElevation, o.obsDistance})
        EXPECT_EQ(text(label), "-");
    EXPECT_EQ(o.mapview->alpha(), 0);
    // Null is a permitted argument and stands for a failed load: it must not reveal the map.
    screen.updateContents(nullptr);
    EXPECT_EQ(o.mapview->alpha(), 0);
}

TEST_F(DetailTest, OnlyTheAnswerForThePlaceOnShowIsApplied) {
    favtest::ScreensWorld world;
    std::promise<void> release;
    // The handler keeps its own copy of the shared future and waits on the server's side, while
    // the test holds the promise and decides when the first answer may leave.
    std::shared_future<void> gate = release.get_future().share();
    world.scripted().answer("/veltrano/LocationInfoFeed.php", [gate](const FixtureServer::Request& r) {
        // 4294967297 is 2^32 + 1, so an identifier cut to 32 bits would arrive as lid=1, miss this
        // test and get the second answer. The trailing "&" makes the whole number match, not just
        // its beginning.
        const bool first = r.query.find("lid=4294967297&") != std::string::npos;
        // The limit keeps the handler from waiting without end if the release does not come.
        if (first) gate.wait_for(std::chrono::seconds(10));
        return FixtureServer::Answer{.body = first ? "<a><city name=\"First\" elev=\"1\"/></a>"
                                                   : "<a><city name=\"Second\" elev=\"112.5\"/><obs name=\"S\" lat=\"52.5\" lon=\"13.1\"/></a>",
                                     .contentType = "text/xml"};
    });
    // An identifier beyond 32 bits is sent whole.
    auto& screen = show(shelltest::place(4294967297, "First", 52.39, 13.06));
    // The first request has to be at the server before the place changes, or there would be no
    // outdated answer to reject.
    ASSERT_TRUE(world.runUntil([&] { return world.scripted().requests().size() == 1; }));
    EXPECT_EQ(world.scripted().requests()[0].query, "&lid=4294967297&lang=" + pf::Locale::current().identifier());
    screen.setLocation(shelltest::place(0, "Second", 52.4, 13.0));
    EXPECT_EQ(screen.title(), "Second");
    ASSERT_TRUE(arrived(screen));
    // The first answer is let go after the second has been applied. A screen that simply took the
    // latest arrival would now replace the elevation of 112.5 with First's 1.
    release.set_value();
    ASSERT_TRUE(world.runUntil([&] { return world.scripted().requests().size() == 2; }));
    phone.driver().advance(1);
    EXPECT_EQ(world.scripted().requests()[1].query, "&lid=0&lang=" + pf::Locale::current().identifier());
    // The fraction survives in the label. It also shows that the answer on display is the one for
    // Second.
    EXPECT_EQ(text(screen.outlets().cityElevation), "112.5 m");
    // Second's city element carries no coordinates, yet two annotations are expected.
    EXPECT_EQ(screen.outlets().mapview->annotations().size(), 2u);
}

TEST_F(DetailTest, SpansFitThePlaces) {
    const auto at = [](double lat, double lon) {
        auto p = std::make_shared<pf::ui::PointAnnotation>();
        p->setCoordinate({lat, lon});
        return std::static_pointer_cast<pf::ui::MapAnnotation>(p);
    };
    struct Case {
        std::vector<std::pair<double, double>> places;
        double lat, lon;
    };
    // The expected numbers are twice the extent of all points including the origin 10/20, never
    // below 0.1 and at most 180 for latitude or 360 for longitude. A place at latitude 60 gives 2
    // * (60 - 10) = 100. Latitudes -40 and 60 give 2 * 100 = 200, held to 180. Longitudes 179 and
    // -179 lie 358 apart as plain numbers, and the doubled value is held to 360.
    const Case cases[] = {
        {{}, 0.1, 0.1},
        {{{10, 20}}, 0.1, 0.1},
        {{{60, 20}}, 100, 0.1},
        {{{-40, 20}, {60, 20}}, 180, 0.1},
        {{{10, 179}, {10, -179}}, 0.1, 360},  // across the 180th meridian, as the numbers stand
        {{{10.5, 20.25}}, 1, 0.5},
    };
    const auto origin = at(10, 20);
    for (const Case& c : cases) {
        std::vector<std::shared_ptr<pf::ui::MapAnnotation>> points;
        for (const auto& [lat, lon] : c.places) points.push_back(at(lat, lon));
        EXPECT_DOUBLE_EQ(FavoriteDetailViewController::latRangeForPoint(*origin, points), c.lat);
        EXPECT_DOUBLE_EQ(FavoriteDetailViewController::lonRangeForPoint(*origin, points), c.lon);
    }
}

}  // namespace
