/*
 * Checks how a jump to the map finds its tab, selects it and zooms to a place. Each test builds a
 * controller tree around a fake map container, calls the jump and compares the selected index with
 * the zooms recorded by the fake screen. The tree varies between bare tabs, a split view side by
 * side, a collapsed one and tabs without a map. The fake screen appears only when the container's
 * view loads, so it is asserted before it is used.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Veltrano/app/MapJump.h"
#include "tests/Veltrano/app/MapTabFakes.h"
#include "Veltrano/maps/screen/OVMapViewController.h"
#include "Veltrano/maps/tab/OVMapViewContainer.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/SplitViewController.h"
#include "platform/ui/controller/TabBarController.h"
#include "tests/Veltrano/shell/neighbours/ShellFakes.h"
#include "tests/support/TestEnvironment.h"

namespace {

using app::MapJump;

using maptabfakes::FakeMapContainer;
using maptabfakes::FakeMapScreen;

std::shared_ptr<pf::ui::ViewController> plain() { return std::make_shared<pf::ui::ViewController>(); }

TEST(MapJumpTest, SelectsTheMapTabAndZoomsOnceTheRefreshSucceeded) {
    testsupport::TestEnvironment env;
    // The phone's tabs: weather, graphs, maps, more.
    auto tabs = std::make_shared<pf::ui::TabBarController>();
    auto container = std::make_shared<FakeMapContainer>();
    tabs->setViewControllers({plain(), plain(), container, plain()});
    tabs->setSelectedIndex(0);
    // The view must still be unloaded here: the fake creates its screen in viewDidLoad, so a
    // screen found later proves that the jump led to the load.
    EXPECT_FALSE(container->isViewLoaded());
    MapJump::jumpToMapEngineCenteredOnLocation(tabs.get(), tabs.get(),
                                               shelltest::place(2925533, "Frankfurt", 50.11, 8.68), "radar");
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(tabs->selectedIndex(), 2u);
    ASSERT_TRUE(container->screen());
    EXPECT_EQ(container->screen()->zooms, (std::vector<std::pair<std::int64_t, std::string>>{{2925533, "radar"}}));

    // A failed refresh selects the tab without zooming.
    tabs->setSelectedIndex(0);
    container->screen()->refreshSucceeds = false;
    MapJump::jumpToMapEngineCenteredOnLocation(tabs.get(), tabs.get(), shelltest::place(1, "One", 1, 1), "sat");
    // The view is loaded by now and the fake answers inside the refresh call, so no turn of the
    // loop is needed. Two refreshes against one zoom show that the second jump did ask and stopped
    // at the failure.
    EXPECT_EQ(tabs->selectedIndex(), 2u);
    EXPECT_EQ(container->screen()->refreshes, 2);
    EXPECT_EQ(container->screen()->zooms.size(), 1u);
}

TEST(MapJumpTest, FindsTheTabsInsideASplitViewAndNothingWithoutAMap) {
    testsupport::TestEnvironment env;
    auto split = std::make_shared<pf::ui::SplitViewController>();
    // Without a tab container nothing happens.
    MapJump::jumpToMapEngineCenteredOnLocation(nullptr, split.get(), shelltest::place(7, "Seven", 1, 1), "radar");

    auto tabs = std::make_shared<pf::ui::TabBarController>();
    auto container = std::make_shared<FakeMapContainer>();
    auto navigation = std::make_shared<pf::ui::NavigationController>();
    navigation->setViewControllers({tabs});
    tabs->setViewControllers({plain(), container});
    // The first column is an empty stack, so a search that looked only there would miss the tabs
    // in the second.
    split->setViewControllers({std::make_shared<pf::ui::NavigationController>(), navigation});
    // Side by side the tabs are the last column's; collapsed, the top of the first column's stack.
    auto traits = split->traitCollection();
    traits.horizontalSizeClass = pf::ui::TraitCollection::SizeClass::Regular;
    split->updateTraitCollection(traits);
    ASSERT_FALSE(split->isCollapsed());
    MapJump::jumpToMapEngineCenteredOnLocation(nullptr, split.get(), shelltest::place(7, "Seven", 1, 1), "radar");
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    ASSERT_TRUE(container->screen());
    EXPECT_EQ(container->screen()->zooms.size(), 1u);

    // Collapsed: the first column's stack holds the tabs' navigation on top.
    traits.horizontalSizeClass = pf::ui::TraitCollection::SizeClass::Compact;
    auto primary = std::make_shared<pf::ui::NavigationController>();
    // The second column is now a plain controller, which leaves the first column's stack as the
    // only way to the tabs. They sit two levels down: primary's top is navigation, and navigation
    // holds the tabs.
    split->setViewControllers({primary, plain()});
    primary->setViewControllers({plain(), navigation});
    split->updateTraitCollection(traits);
    ASSERT_TRUE(split->isCollapsed());
    // Index 1 is still selected from the jump before, so it is reset to make the next selection
    // visible.
    tabs->setSelectedIndex(0);
    MapJump::jumpToMapEngineCenteredOnLocation(nullptr, split.get(), shelltest::place(8, "Eight", 1, 1), "radar");
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(container->screen()->zooms.size(), 2u);

    // Tabs without a map screen: nothing changes.
    tabs->setViewControllers({plain(), plain()});
    tabs->setSelectedIndex(0);
    MapJump::jumpToMapEngineCenteredOnLocation(nullptr, split.get(), shelltest::place(7, "Seven", 1, 1), "radar");
    EXPECT_EQ(tabs->selectedIndex(), 0u);
}

}  // namespace
