/*
 * Builds the application's interface as at launch and checks that two entry points lead to the
 * real media screens. The first part looks at the last tab; the second builds a side menu from a
 * hand-made configuration, finds its news row and follows the row's action to the screen and the
 * feed address it holds.
 */
#include "Veltrano/media/screens/MediaScreens.h"

#include <gtest/gtest.h>

#include "Veltrano/media/more/MoreViewController.h"
#include "Veltrano/media/news/WeatherNewsViewController.h"
#include "Veltrano/shell/menu/SideMenuSource.h"
#include "Veltrano/shell/menu/SideViewModel.h"
#include "Veltrano/shell/window/ShellInterface.h"
#include "platform/ui/bars/TabBarItem.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/view/Window.h"
#include "tests/Veltrano/media/MediaWorld.h"

namespace {

// What the launched application shows of the media screens: the fourth tab and the menu's news row.
TEST(MediaScreensTest, TheFourthTabAndTheMenusNewsRowAreTheRealScreens) {
    // Declared first and so destroyed last: the configuration closure below refers to it, and the
    // window and tabs are gone before it.
    mediatest::MediaWorld world;
    auto window = app::ShellInterface::makeWindow();
    auto tabs = app::ShellInterface::setupInterface(*window, {});
    ASSERT_TRUE(tabs);
    ASSERT_FALSE(tabs->viewControllers().empty());
    auto* more = dynamic_cast<pf::ui::NavigationController*>(tabs->viewControllers().back().get());
    ASSERT_TRUE(more);
    EXPECT_EQ(more->tabBarItem().title(), "More");
    EXPECT_TRUE(dynamic_cast<app::MoreViewController*>(more->viewControllers().front().get()));

    app::SideMenuSource source;
    source.currentLocationName = [] { return std::string("Berlin"); };
    // One section with one feed, titled News so that the search below can find its row. The link
    // comes from the test world, which lets the final check compare the address from end to end.
    source.featuredConfig = [&world] {
        return pf::Value(pf::Dictionary{{"Sections", pf::Array{pf::Dictionary{{"Feeds", pf::Array{pf::Dictionary{
                                                         {"type", "feed"}, {"title", "News"}, {"link", world.newsFeedURL()}}}}}}}});
    };
    app::SideViewModel model(source);
    std::optional<pf::ui::IndexPath> newsRow;
    // The row is searched by title, so the test does not depend on where the menu places it.
    for (std::size_t section = 0; section < model.sections().size(); ++section)
        for (std::size_t row = 0; row < model.sections()[section].size(); ++row)
            if (model.sections()[section][row].at("title") == pf::Value("News"))
                newsRow = pf::ui::IndexPath{static_cast<int>(section), static_cast<int>(row)};
    ASSERT_TRUE(newsRow);
    auto action = model.rowActionAtIndexPath(*newsRow);
    // The action can hold other kinds of result; get_if gives null for those. The pointer refers
    // into action, which must stay alive while it is used.
    auto* screen = std::get_if<std::shared_ptr<pf::ui::ViewController>>(&action);
    ASSERT_TRUE(screen && *screen);
    auto* wrapper = dynamic_cast<pf::ui::NavigationController*>(screen->get());
    // The news screen may come bare or inside a navigation controller; both are accepted.
    auto* shown = wrapper ? wrapper->topViewController() : screen->get();
    auto* news = dynamic_cast<app::WeatherNewsViewController*>(shown);
    ASSERT_TRUE(news);
    ASSERT_TRUE(news->url());
    EXPECT_EQ(news->url()->absoluteString(), world.newsFeedURL());
    // Takes the tabs off the window while the world still exists.
    window->setRootViewController(nullptr);
}

}  // namespace
