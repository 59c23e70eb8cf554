/*
 * Writes pictures of the maps tab in its various states, on a phone and on a tablet. All tests go
 * through write(), which builds the tab in a tab bar, waits for the menu and the frames, runs the
 * test's own preparation and then waits for icons and tiles before the picture is taken. A
 * preparation works on the live tab and may hold expectations of its own. The fixture's clock is
 * moved by hand, so animations are finished by settle() and not by waiting.
 */
#include <gtest/gtest.h>

#include "Veltrano/maps/tab/OVMapRegionsViewController.h"
#include "Veltrano/shell/interface/OVButton.h"
#include "Veltrano/shell/interface/PullToRefreshHeaderView.h"
#include "Veltrano/shell/web/OVWebViewController.h"
#include "platform/ui/bars/NavigationBar.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/presentation/PopoverPresentationController.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/view/Window.h"
#include "platform/ui/web/WebView.h"
#include "tests/Veltrano/maps/tab/MapTabWorld.h"
#include "tests/support/MapServiceIdle.h"
#include "tests/support/WorkDone.h"

namespace {

using mapstest::MapScreenWorld;
using pf::ui::testing::Gallery;

// Made on the first call and then shared by all the tests in this program, so the output place is
// set up once.
const Gallery& gallery() {
    static const Gallery shared(VELTRANO_GALLERY);
    return shared;
}

class MapTabGalleryTest : public ::testing::Test {
protected:
    using Prepare = std::function<void(app::OVMapViewContainer&, pf::ui::Window&)>;

    // Moves the clock first, so that timers and animations due by then are handled in the passes
    // that follow. Three passes are made because queued work can ask for a layout and a layout can
    // queue more work.
    void settle(pf::ui::Window& window, double seconds = 0) {
        if (seconds > 0) world.env.clock().advance(seconds);
        for (int i = 0; i < 3; ++i) {
            pf::RunLoop::main().runUntilIdle();
            window.layoutIfNeeded();
        }
    }

    // Every tile the shown frame asked for, however long a busy machine takes to serve them. The
    // tiles are asked for from the main queue, so it runs dry before the downloads are counted.
    static void waitForTiles(app::OVMapViewContainer& tab) {
        // Without a map service there are no tiles to wait for.
        const auto service = tab.mapViewController()->mapService();
        if (!service) return;
        // Finished downloads may lead to new requests, so the check is repeated. The rounds are
        // limited to ten, so a service that never comes to rest cannot hang the test.
        for (int round = 0; round < 10; ++round) {
            pf::RunLoop::main().runUntilIdle();
            // Asked after the queue has run dry; earlier, requests still waiting in it would be
            // missed and the wait would end too soon.
            if (!service->hasPendingDownloads()) return;
            pf::RunLoop::main().runUntil([&] { return testsupport::mapServiceIdle(*service); }, 15.0);
        }
    }

    // The maps tab in a tab bar, its menu in, `prepare` run, written under `name`.
    void write(const std::string& name, bool tablet, const Prepare& prepare) {
        // Set before the storyboard is used, so the controllers are created for the right kind of
        // device. It lasts until the end of this method and so covers the whole writing.
        mapstest::Idiom idiom(tablet);
        // The city has to be stored before the tab is made, so that the map screen finds it when
        // it starts.
        world.store->setCityObject(MapScreenWorld::berlin());
        auto tab = std::dynamic_pointer_cast<app::OVMapViewContainer>(
            pf::ui::Storyboard::named(app::MapScreens::kStoryboard)->instantiateInitialViewController());
        auto tabs = std::make_shared<pf::ui::TabBarController>();
        tabs->setViewControllers({tab});
        const pf::Error error = gallery().write(tabs, name, tablet ? Gallery::Device::Tablet : Gallery::Device::Phone,
                                                [&](pf::ui::Window& window) {
                                                    // Both are needed: the menu for the panel and the
                                                    // frames for the map. On a timeout the expectation
                                                    // fails, but the rest still runs.
                                                    EXPECT_TRUE(pf::RunLoop::main().runUntil(
                                                        [&] { return tab->mapLayerTableController()->hasMenu() &&
                                                                     !tab->mapViewController()->dtgs().empty(); },
                                                        15.0));
                                                    // A full second lets the changes from loading come
                                                    // to an end, so the preparation starts from a still
                                                    // state.
                                                    settle(window, 1);
                                                    prepare(*tab, window);
                                                    // Lets the animations that the preparation began,
                                                    // such as the panel opening, reach their end.
                                                    settle(window, 1);
                                                    // Icons from the server.
                                                    EXPECT_TRUE(testsupport::workDone());
                                                    waitForTiles(*tab);
                                                    // The last icons and tiles may have arrived after
                                                    // the previous layout, so they are placed once more
                                                    // before the picture.
                                                    settle(window);
                                                });
        EXPECT_FALSE(error) << error.description();
    }

    MapScreenWorld world;
};

// Shared by the phone and the tablet picture; the unused window is there to fit the Prepare
// signature.
void open(app::OVMapViewContainer& tab, pf::ui::Window&) { tab.showLayerView(); }

TEST_F(MapTabGalleryTest, LayersOpen) { write("maps-layers-open", false, open); }

// Nothing to prepare, since the panel starts closed.
TEST_F(MapTabGalleryTest, LayersClosed) { write("maps-layers-closed", false, [](auto&, auto&) {}); }

TEST_F(MapTabGalleryTest, LayersNoNetwork) {
    // By the time this runs write() has already seen a menu, so the nullopt replaces a loaded one
    // and brings up the notice.
    write("maps-layers-no-network", false,
          [](app::OVMapViewContainer& tab, pf::ui::Window&) { tab.mapLayerTableController()->setMenuContent(std::nullopt); });
}

TEST_F(MapTabGalleryTest, LayersRefreshing) {
    write("maps-layers-refreshing", false, [](app::OVMapViewContainer& tab, pf::ui::Window&) {
        tab.showLayerView();
        auto& menu = *tab.mapLayerTableController();
        auto& table = menu.tableView();
        // The drag is played by hand in the order a real one has: it begins, the table moves to
        // five points beyond the threshold, and the header is told of the scroll.
        menu.scrollViewWillBeginDragging(table);
        table.setContentOffset({0, app::PullToRefreshHeaderView::kThreshold - 5});
        menu.refreshHeaderView()->refreshScrollViewDidScroll(table);
        // The loading state is set directly and not reached by letting go. The top inset of one
        // header height goes with it, so the header keeps its place above the rows.
        menu.refreshHeaderView()->setState(app::PullToRefreshLoading);
        app::PullToRefreshHeaderView::setTopInset(app::PullToRefreshHeaderView::kHeight, table);
    });
}

TEST_F(MapTabGalleryTest, LayersTabletOpen) { write("maps-layers-tablet-open", true, open); }

TEST_F(MapTabGalleryTest, LayersTabletClosed) {
    write("maps-layers-tablet-closed", true, [](app::OVMapViewContainer& tab, pf::ui::Window&) {
        // The region's title whole, inside the map's bar and clear of the panel's strip.
        auto& screen = *tab.mapViewController();
        auto& button = screen.regionButton();
        auto& bar = screen.navigationController()->navigationBar();
        // The button's frame is turned into the bar's coordinates, because the limits checked
        // below are the bar's.
        const pf::Rect frame = button.convertRectToView(button.bounds(), &bar);
        EXPECT_EQ(button.currentTitle(), "Europe");
        EXPECT_EQ(frame.width, app::OVMapViewController::kRegionButtonWidth);
        EXPECT_LE(frame.maxX(), bar.bounds().width);
        // Measured with far more width than needed, the label gives the title's natural width; if
        // that exceeded the button, the title would be cut.
        EXPECT_LE(button.titleLabel().sizeThatFits({1000, frame.height}).width, frame.width);
    });
}

TEST_F(MapTabGalleryTest, RegionListPopover) {
    write("maps-region-list-popover", true, [](app::OVMapViewContainer& tab, pf::ui::Window&) {
        // A tap on the region button: the list's arrow points at it.
        auto& screen = *tab.mapViewController();
        // Sends the event of a real tap, so the button's wiring is tested along with the list.
        screen.regionButton().sendActionsForControlEvents(pf::ui::Control::TouchUpInside);
        auto* list = dynamic_cast<app::OVMapRegionsViewController*>(tab.tabBarController()->presentedViewController());
        // A failed assertion leaves this preparation only; write() carries on and the picture is
        // still made.
        ASSERT_TRUE(list);
        ASSERT_TRUE(list->popoverPresentationController());
        EXPECT_EQ(list->popoverPresentationController()->sourceView().get(), &screen.regionButton());
    });
}

TEST_F(MapTabGalleryTest, RegionListPhoneLocked) {
    write("maps-region-list-phone-locked", false, [this](app::OVMapViewContainer& tab, pf::ui::Window& window) {
        auto& screen = *tab.mapViewController();
        // Lock the map to Germany's radar, then open the list again.
        const auto names = screen.currentRegionNames();
        // The position is looked up by name and not written as a number, so the test does not
        // depend on the order of the regions.
        const auto germany = std::find(names.begin(), names.end(), "Germany");
        ASSERT_NE(germany, names.end());
        // The screen is called as the list's delegate would be, with the distance from the start
        // of the names as the row. It then gets time to change before the list is opened, so that
        // the mark shows the new lock.
        screen.didSelectRowAtIndex(screen, germany - names.begin());
        settle(window, 1);
        screen.regionButtonPressed(nullptr);
    });
}

TEST_F(MapTabGalleryTest, GroupHelp) {
    write("maps-group-help", false, [](app::OVMapViewContainer& tab, pf::ui::Window&) {
        tab.showLayerView();
        app::OVButton button;
        // Section 1, row 0 is the first sub-group, the radar whose page is awaited below.
        button.setIndexPath(pf::ui::IndexPath{1, 0});
        tab.mapLayerTableController()->infoButtonPressed(&button);
        // The page from the test server: the web view shows its title and address.
        auto* sheet = dynamic_cast<pf::ui::NavigationController*>(tab.tabBarController()->presentedViewController());
        ASSERT_TRUE(sheet);
        auto page = std::dynamic_pointer_cast<app::OVWebViewController>(sheet->viewControllers().front());
        ASSERT_TRUE(page);
        // The web view is checked after the page's view has been loaded, as the wait below uses it
        // directly.
        page->loadViewIfNeeded();
        ASSERT_TRUE(page->webView());
        // Not loading is also true before the load begins, so a title is required as well; the two
        // together mean that the page has arrived.
        EXPECT_TRUE(pf::RunLoop::main().runUntil(
            [&] { return !page->webView()->isLoading() && !page->webView()->pageTitle().empty(); }, 15.0));
        EXPECT_EQ(page->webView()->pageTitle(), "Help: rad");
    });
}

}  // namespace
