/*
 * Brings the add-city search into its typical states and writes a picture of each: results,
 * nothing found, nearby places, the token screen and the error alert. Each state is reached by
 * presenting a new screen from a shared root, feeding its search bar or a location, and waiting
 * until the network is quiet. Checks before some pictures make sure the intended state is on
 * screen.
 */
#include <gtest/gtest.h>

#include "Veltrano/favourites/search/AddCityViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/view/Window.h"
#include "tests/Veltrano/favourites/FavouritesScreensWorld.h"

namespace {

using app::AddCityViewController;

// The search against the feed server's gazetteer, written for people to look at.
class AddCityGalleryTest : public ::testing::Test {
protected:
    // The location is set before presenting, so it is there when the view loads. The presentation
    // from root keeps the screen alive, so the reference must not be used after close().
    AddCityViewController& open(std::optional<pf::Location> fix = std::nullopt) {
        auto screen = pf::ui::Storyboard::named("favorites")->instantiate<AddCityViewController>("addCityViewController");
        screen->setCurrentLocation(fix);
        root->presentViewController(std::make_shared<pf::ui::NavigationController>(screen), false);
        phone.settle();
        return *screen;
    }
    // Typing starts the search only after kSearchDelay, so the clock is advanced first; otherwise
    // settled() would find the network idle and return too early.
    void search(AddCityViewController& screen, const std::string& text) {
        screen.searchBar()->searchField().insertText(text);
        phone.driver().advance(AddCityViewController::kSearchDelay);
        settled();
    }
    // A failed ASSERT here leaves only this helper, and the calling test carries on.
    void settled() {
        ASSERT_TRUE(world.runUntil([] { return !pf::ui::Application::shared().isNetworkActivityIndicatorVisible(); }));
        phone.settle();
    }
    void write(const std::string& name) { EXPECT_FALSE(gallery.write(phone.window(), name)); }
    void close() {
        root->dismissViewController(false);
        phone.settle();
    }

    favtest::ScreensWorld world{false};
    std::shared_ptr<pf::ui::ViewController> root = std::make_shared<pf::ui::ViewController>();
    forecasttest::Phone phone{root};
    const pf::ui::testing::Gallery gallery{VELTRANO_GALLERY};
};

TEST_F(AddCityGalleryTest, WritesTheSearchScreens) {
    auto& results = open();
    search(results, "Ber");
    ASSERT_GT(results.tableView().numberOfRowsInSection(0), 0);
    write("add-city-results");
    close();

    auto& nothing = open();
    search(nothing, "Qqqxz");
    ASSERT_NE(nothing.tableView().viewWithTag(AddCityViewController::kNotFoundLabelTag), nullptr);
    write("add-city-not-found");
    close();

    auto& nearby = open(pf::Location({52.39, 13.06}));
    // No text is entered: the location alone has to bring the rows.
    settled();
    ASSERT_GT(nearby.tableView().numberOfRowsInSection(0), 0);
    write("add-city-nearby");
    close();

    pf::UserDefaults::standardUserDefaults().setObject(pf::Value("3f1c9a7be20d44c1a0e5b6d2c8f90a17"), "deviceToken");
    auto& token = open();
    token.searchBar()->setText("orbitleaf");
    token.searchButtonClicked(*token.searchBar());
    phone.settle();
    write("add-city-push-token");
    // The defaults are shared, so the key is removed again once the picture is written.
    pf::UserDefaults::standardUserDefaults().removeObjectForKey("deviceToken");
    close();
}

TEST_F(AddCityGalleryTest, WritesTheErrorAlert) {
    auto& screen = open();
    search(screen, "Ber");
    // Then a name the server refuses: the rows stay under the alert.
    screen.searchBar()->setText(std::string(9000, 'q'));
    screen.searchButtonClicked(*screen.searchBar());
    // Waits for the alert itself, not for an idle network, because the alert is what the picture
    // needs.
    ASSERT_TRUE(world.runUntil([&] { return screen.navigationController()->presentedViewController() != nullptr; }));
    phone.settle();
    write("add-city-error");
}

}  // namespace
