/*
 * Draws the player screen in several states and stores each state as a named picture in a gallery.
 * A test fills a PlayerWorld with picture lists and shows the player. It then drives it through
 * its methods or posted notifications and calls write, which settles pending work before it draws
 * the window. The order of steps matters, because a write captures the state the preceding calls
 * have left.
 */
#include <gtest/gtest.h>

#include <string>

#include "Veltrano/maps/player/MapView.h"
#include "Veltrano/maps/player/PlayerNotifications.h"
#include "Veltrano/maps/player/PlayerViewController.h"
#include "Veltrano/shell/web/OVWebViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/web/WebView.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/maps/player/PlayerWorld.h"

namespace {

using playertest::PlayerWorld;
using File = PlayerWorld::File;

class PlayerGalleryTest : public ::testing::Test {
protected:
    // Settling first keeps half-finished work out of the picture. A failed write is reported
    // through EXPECT, so the test goes on to its remaining pictures.
    void write(const std::string& name) {
        world.settle();
        const pf::Error error = gallery.write(*world.window, name);
        EXPECT_FALSE(error) << error.description();
    }
    // Pictures are 900 seconds apart: the observed ones run from -29 * 900 to 0, and the ten
    // forecasts follow from 900 on without a gap or an overlap.
    void radarLists() {
        world.add("radar", 30, -29 * 900);
        world.add("progradar", 10, 900);
    }

    PlayerWorld world;
    const pf::ui::testing::Gallery gallery{VELTRANO_GALLERY};
};

TEST_F(PlayerGalleryTest, Radar) {
    radarLists();
    auto player = world.show();
    write("player-radar");
    player->respondToForwardClick();
    player->respondToForwardClick();
    write("player-forecast");
    player->zoomIn();
    world.env.clock().advance(1);
    write("player-zoomed");
    // The notification a tap on the map posts. It toggles the hover panel, which is up after
    // opening, so this picture shows the map without it.
    pf::NotificationCenter::defaultCenter().post({app::MapView::kStartStopNotification, nullptr, {}});
    world.env.clock().advance(1);
    write("player-hover");
}

TEST_F(PlayerGalleryTest, Loading) {
    world.add("radar", 4, -3 * 900, File::Cached);
    // This list starts at 4 * 900 - 3 * 900 = 900, one step after the last cached picture at 0.
    // The player opens on the newest picture, which is one that fails to load.
    world.add("radar", 4, 900 * 4 - 3 * 900, File::Failing);
    auto player = world.show();
    ASSERT_TRUE(world.settleDownloads());
    player->updatePictures();
    write("player-radar-loading");
}

TEST_F(PlayerGalleryTest, PrecipitationTypeAndSatellite) {
    world.add("radar", 12, -11 * 900);
    world.add("precradar", 12, -11 * 900);
    world.add("progprecradar", 4, 900);
    world.add("satellit", 8, -7 * 900, File::Cached, "eu");
    // The stored type has to be in place before show, because the player picks its first list from
    // it.
    pf::UserDefaults::standardUserDefaults().setObject(pf::Value("precradar"), app::PlayerViewController::kImgTypeKey);
    auto player = world.show();
    write("player-precradar");
    player->changeMapType();
    write("player-satellite");
    // The help page from the test's own server: the web view shows the page's title and address.
    world.server.answer(app::PlayerViewController::kSatelliteHelpPath,
                        testsupport::FixtureServer::Answer{
                            .body = "<html><head><title>Satellite pictures: how to read them</title></head>"
                                    "<body><p>Clouds seen from orbit.</p></body></html>",
                            .contentType = "text/html"});
    // Set before showHelp, which builds the page's address from the host.
    player->setHelpHost(world.server.baseURL());
    player->showHelp();
    auto page = std::dynamic_pointer_cast<app::OVWebViewController>(player->helpScreen());
    ASSERT_TRUE(page);
    page->loadViewIfNeeded();
    // The page loads on the main run loop, so the test has to run that loop itself. The web view
    // is tested for null before it is asked anything, and the wait gives up after 15 seconds.
    EXPECT_TRUE(pf::RunLoop::main().runUntil(
        [&] { return page->webView() && !page->webView()->isLoading() && !page->webView()->pageTitle().empty(); }, 15.0));
    // The loading look gives way to the page after its short delay.
    pf::RunLoop::main().advance(app::OVWebViewController::kLoadedDelay + 0.1);
    write("player-help");
    EXPECT_EQ(page->webView()->pageTitle(), "Satellite pictures: how to read them");
}

TEST_F(PlayerGalleryTest, EmptyAndNoConnection) {
    auto player = world.show();
    write("player-empty");
    pf::NotificationCenter::defaultCenter().post({app::NoConnectionPlayerNotification, nullptr, {}});
    write("player-no-connection");
}

TEST_F(PlayerGalleryTest, Tablet) {
    radarLists();
    world.show(true);
    write("player-tablet");
}

}  // namespace
