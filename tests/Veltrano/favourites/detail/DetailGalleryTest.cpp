/*
 * Shows the favourite detail screen on a simulated phone and writes pictures of it with data for
 * Berlin, with the device's own position, and with a feed that answers 503. show() configures the
 * screen before presenting it. write() waits for the data, captures the window and dismisses the
 * screen again, so the two are called in pairs. The server behind a picture is the world alive at
 * that moment.
 */
#include <gtest/gtest.h>

#include "Veltrano/favourites/detail/FavoriteDetailViewController.h"
#include "platform/location/LocationSimulator.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/map/MapView.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/view/Window.h"
#include "tests/Veltrano/favourites/FavouritesScreensWorld.h"
#include "tools/feed-server/Gazetteer.h"

namespace {

using app::FavoriteDetailViewController;

class DetailGalleryTest : public ::testing::Test {
protected:
    void TearDown() override {
        pf::LocationSimulator::current()->setAuthorizationStatus(pf::LocationAuthorizationStatus::NotDetermined);
    }
    FavoriteDetailViewController& show(std::shared_ptr<vbase::LocationResult> location, bool current = false) {
        auto screen = FavoriteDetailViewController::fromNib();
        screen->setLocation(std::move(location));
        screen->setIsCurrentLocation(current);
        root->presentViewController(std::make_shared<pf::ui::NavigationController>(screen), false);
        phone.settle();
        return *screen;
    }
    // With answered set, this waits until the station label no longer reads "-". The offline
    // picture passes false, because a 503 never fills that label.
    void write(FavoriteDetailViewController& screen, const std::string& name, bool answered = true) {
        if (answered) {
            ASSERT_TRUE(favtest::ScreensWorld::runUntil([&] { return screen.outlets().obsStation->text() != "-"; }));
        }
        // One second is longer than the map's 0.8 s fade-in, so the picture shows the map at its
        // final opacity.
        phone.driver().advance(1);
        phone.settle();
        EXPECT_FALSE(gallery.write(phone.window(), name));
        root->dismissViewController(false);
        phone.settle();
    }
    static std::shared_ptr<vbase::LocationResult> berlin() {
        const auto& places = tools::Gazetteer::places();
        const auto& p = *std::find_if(places.begin(), places.end(), [](const auto& g) { return g.name == "Berlin"; });
        return shelltest::place(p.uid, p.name, p.latitude, p.longitude);
    }

    std::shared_ptr<pf::ui::ViewController> root = std::make_shared<pf::ui::ViewController>();
    forecasttest::Phone phone{root};
    const pf::ui::testing::Gallery gallery{VELTRANO_GALLERY};
};

TEST_F(DetailGalleryTest, WritesTheDetailScreens) {
    {
        // The enclosing block destroys this world before the offline one is constructed.
        favtest::ScreensWorld world(false);
        write(show(berlin()), "location-detail");
        auto device = pf::LocationSimulator::current();
        device->setAuthorizationStatus(pf::LocationAuthorizationStatus::AuthorizedWhenInUse);
        ASSERT_FALSE(device->deliverLocations({pf::Location({52.47, 13.35}, 20)}));
        // The record keeps Berlin's identifier and name but takes the coordinates just delivered
        // to the device.
        auto mine = berlin();
        mine->setLatitude(52.47);
        mine->setLongitude(13.35);
        write(show(mine, true), "location-detail-my-location");
    }
    // Offline: the nib's texts and no map.
    favtest::ScreensWorld offline;
    offline.scripted().answer("/veltrano/LocationInfoFeed.php", testsupport::FixtureServer::Answer{.status = 503});
    write(show(berlin()), "location-detail-offline", false);
}

}  // namespace
