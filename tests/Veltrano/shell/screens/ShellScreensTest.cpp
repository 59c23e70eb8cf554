/*
 * Checks that the shell registers its screens and fills a set of neighbours with the real parts
 * while leaving alone those a host has already set. Each test fills one empty set and one with a
 * part of its own, and compares the results.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Veltrano/shell/mappictures/WeatherMapTileLoader.h"
#include "Veltrano/shell/onboarding/WelcomeViewController.h"
#include "Veltrano/shell/screens/ShellScreens.h"
#include "Veltrano/shell/web/OVWebViewController.h"
#include "platform/ui/storyboard/Nib.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "tests/support/TestEnvironment.h"

namespace {

TEST(ShellScreensTest, TheApplicationGetsTheRealWelcomeTestAndWebPageUnlessAHostGaveItsOwn) {
    testsupport::TestEnvironment env;
    app::ShellScreens::registerInterface(app::AppSettings{});
    EXPECT_TRUE(pf::ui::Nib::exists("ModalWebViewController"));
    EXPECT_TRUE(pf::ui::Storyboard::named("welcome"));
    EXPECT_TRUE(pf::ui::Storyboard::named("settings"));

    app::AppNeighbours neighbours;
    app::ShellScreens::fillNeighbours(neighbours);
    EXPECT_TRUE(std::dynamic_pointer_cast<app::WelcomeScreenTest>(neighbours.welcome));
    ASSERT_TRUE(neighbours.makeWebPage);
    // The page is asked for by the same name whose nib was checked above, after registerInterface
    // has run.
    EXPECT_TRUE(std::dynamic_pointer_cast<app::OVWebViewController>(neighbours.makeWebPage("ModalWebViewController")));

    // This has the same type as the default, so only comparing pointers can show that it was not
    // replaced.
    auto own = std::make_shared<app::WelcomeScreenTest>();
    app::AppNeighbours given;
    given.welcome = own;
    app::ShellScreens::fillNeighbours(given);
    EXPECT_EQ(given.welcome, own);
}

// The watch's map pictures come from the application's one shared loader, unless a host gave its own.
TEST(ShellScreensTest, TheWatchGetsTheSharedMapPictureLoaderUnlessAHostGaveItsOwn) {
    testsupport::TestEnvironment env;
    app::AppNeighbours neighbours;
    app::ShellScreens::fillNeighbours(neighbours);
    ASSERT_TRUE(neighbours.mapTileLoader);
    EXPECT_EQ(neighbours.mapTileLoader, app::WeatherMapTileLoader::shared());

    app::AppNeighbours given;
    given.mapTileLoader = app::WeatherMapTileLoader::create();
    // The pointer is kept apart before filling, since afterwards the field could hold another
    // loader.
    const auto own = given.mapTileLoader;
    app::ShellScreens::fillNeighbours(given);
    EXPECT_EQ(given.mapTileLoader, own);
}

}  // namespace
