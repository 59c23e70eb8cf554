#include <gtest/gtest.h>

#include <string>

#include "Veltrano/maps/player/MapView.h"
#include "Veltrano/maps/player/PlayerNotifications.h"
#include "Veltrano/maps/player/PlayerViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/maps/player/PlayerWorld.h"

namespace {

using playertest::PlayerWorld;
using File = PlayerWorld::File;

class PlayerGalleryTest : public ::testing::Test {
protected:
    void write(const std::string& name) {
        world.settle();
        const pf::Error error = gallery.write(*world.window, name);
        EXPECT_FALSE(error) << error.description();
    }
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
    pf::NotificationCenter::defaultCenter().post({app::MapView::kStartStopNotification, nullptr, {}});
    world.env.clock().advance(1);
    write("player-hover");
}

TEST_F(PlayerGalleryTest, Loading) {
    world.add("radar", 4, -3 * 900, File::Cached);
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
    pf::UserDefaults::standardUserDefaults().setObject(pf::Value("precradar"), app::PlayerViewController::kImgTypeKey);
    auto player = world.show();
    write("player-precradar");
    player->changeMapType();
    write("player-satellite");
    player->showHelp();
    write("player-help");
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
