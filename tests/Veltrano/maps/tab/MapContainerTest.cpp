#include <gtest/gtest.h>

#include "Veltrano/maps/tab/MapTabTexts.h"
#include "Veltrano/app/MapJump.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/TabBar.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/input/SwipeGestureRecognizer.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/testing/TouchDriver.h"
#include "platform/ui/view/Window.h"
#include "tests/Veltrano/maps/tab/MapTabWorld.h"

namespace {

using app::OVMapViewContainer;
using mapstest::MapTabWorld;

// Where the layer's centre is shown: the animation's value, else the model's.
double shownX(const pf::ui::View& view) {
    if (auto value = view.layer().presentationValueForKey("position")) return std::get<pf::Point>(*value).x - view.bounds().width / 2;
    return view.frame().x;
}

class MapContainerTest : public ::testing::TestWithParam<bool> {};

// Phone and tablet: the constants when the panel opens and closes, and the frames on their way.
TEST_P(MapContainerTest, ThePanelSlidesOpenAndClosedOverAThirdOfASecond) {
    const bool tablet = GetParam();
    MapTabWorld world(tablet);
    ASSERT_TRUE(world.waitForMenu());
    auto& tab = *world.container;
    const double width = tab.view().bounds().width;
    const double closed = tablet ? -274 : -(width - 46);
    EXPECT_TRUE(tab.isLayerMenuHidden());
    EXPECT_FALSE(world.menu().isOpen());
    EXPECT_DOUBLE_EQ(tab.layerViewWidthConstraint(), tablet ? 320 : width);
    EXPECT_DOUBLE_EQ(tab.trailingNavViewConstraint(), closed);
    pf::ui::View& panel = *tab.containerViewTable();
    pf::ui::View& map = *tab.containerViewMap();
    // Closed, 46 points of the panel show at the edge.
    EXPECT_DOUBLE_EQ(panel.frame().x, width - 46);
    EXPECT_DOUBLE_EQ(panel.frame().width, tablet ? 320 : width);

    tab.showLayerView();
    EXPECT_FALSE(tab.isLayerMenuHidden());
    EXPECT_TRUE(world.menu().isOpen());
    EXPECT_DOUBLE_EQ(tab.trailingNavViewConstraint(), 0);
    // A phone's map moves away by as much as the panel moves in.
    EXPECT_DOUBLE_EQ(tab.leadingMapViewConstraint(), tablet ? 0 : closed);
    const double open = width - (tablet ? 320 : width);
    world.env.clock().advance(0.15);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_NEAR(shownX(panel), (width - 46 + open) / 2, 30);
    world.advance(0.15);
    EXPECT_DOUBLE_EQ(shownX(panel), open);
    EXPECT_DOUBLE_EQ(map.frame().x, tablet ? 0 : closed);
    EXPECT_EQ(tab.supportedInterfaceOrientations(),
              tablet ? pf::ui::InterfaceOrientationMaskAll : pf::ui::InterfaceOrientationMaskPortrait);

    tab.hideLayerView();
    EXPECT_TRUE(tab.isLayerMenuHidden());
    EXPECT_FALSE(world.menu().isOpen());
    EXPECT_DOUBLE_EQ(tab.trailingNavViewConstraint(), closed);
    EXPECT_DOUBLE_EQ(tab.leadingMapViewConstraint(), 0);
    world.advance(0.3);
    EXPECT_DOUBLE_EQ(shownX(panel), width - 46);
    EXPECT_DOUBLE_EQ(map.frame().x, 0);
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, MapContainerTest, ::testing::Bool());

// A tablet's map keeps its bar beside the open panel with the very small set of buttons, and gets
// the set of its width's size class back when the panel closes.
TEST(MapContainer, ATabletsMapBarShrinksWhileThePanelIsOpen) {
    struct Case {
        pf::ui::TraitCollection::SizeClass width;
        std::size_t rightItemsClosed;
    };
    for (const Case& c : {Case{pf::ui::TraitCollection::SizeClass::Regular, 5}, Case{pf::ui::TraitCollection::SizeClass::Compact, 1}}) {
        SCOPED_TRACE(c.rightItemsClosed);
        MapTabWorld world(true);
        ASSERT_TRUE(world.waitForMenu());
        auto& tab = *world.container;
        pf::ui::TraitCollection traits = world.tabs->traitCollection();
        traits.horizontalSizeClass = c.width;
        world.tabs->setOverrideTraitCollection(traits, world.container.get());
        ASSERT_EQ(world.screen().traitCollection().horizontalSizeClass, c.width);

        tab.showLayerView();
        EXPECT_TRUE(world.screen().navigationItem().rightBarButtonItems().empty());
        EXPECT_TRUE(world.screen().navigationItem().leftBarButtonItem());
        world.advance(0.3);
        EXPECT_DOUBLE_EQ(tab.containerViewTable()->frame().x, tab.view().bounds().width - 320);
        // The map stays at the leading edge and ends where the panel begins.
        EXPECT_DOUBLE_EQ(tab.containerViewMap()->frame().x, 0);
        EXPECT_DOUBLE_EQ(tab.containerViewMap()->frame().width, tab.view().bounds().width - 320);

        tab.hideLayerView();
        EXPECT_EQ(world.screen().navigationItem().rightBarButtonItems().size(), c.rightItemsClosed);
        world.advance(0.3);
        EXPECT_DOUBLE_EQ(tab.containerViewTable()->frame().x, tab.view().bounds().width - 46);
    }
}

TEST(MapContainer, TheStoryboardWiresBothChildrenWrappedInNavigationControllers) {
    MapTabWorld world;
    auto& tab = *world.container;
    ASSERT_TRUE(tab.mapViewController());
    ASSERT_TRUE(tab.mapLayerTableController());
    EXPECT_TRUE(tab.mapViewController()->navigationController());
    EXPECT_TRUE(tab.mapLayerTableController()->navigationController());
    EXPECT_EQ(tab.mapViewController()->containerController(), &tab);
    EXPECT_EQ(tab.mapViewController()->layerController(), tab.mapLayerTableController());
    EXPECT_EQ(tab.mapLayerTableController()->mapViewController(), tab.mapViewController());
    EXPECT_EQ(tab.mapLayerTableController()->mapViewContainer(), &tab);
    EXPECT_EQ(tab.tabBarItem().title(), app::MapTabTexts::localized("Maps"));
    EXPECT_EQ(tab.preferredStatusBarStyle(), pf::ui::ViewController::StatusBarStyle::LightContent);
    // The menu's bar: the layers item switches the panel; the info item, disabled, is the screen's legend button.
    auto left = tab.mapLayerTableController()->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(left);
    left->performAction();
    EXPECT_FALSE(tab.isLayerMenuHidden());
    ASSERT_TRUE(tab.mapLayerTableController()->legendItem());
    EXPECT_EQ(tab.mapLayerTableController()->toolbarItems().size(), 1u);
}

// Children placed directly, and none at all.
TEST(MapContainer, ChildrenDirectlyOrMissing) {
    mapstest::MapScreenWorld world;
    auto direct = std::make_shared<OVMapViewContainer>();
    auto screen = mapstest::MapScreenWorld::makeScreen();
    auto menu = std::make_shared<app::MapLayerTableViewController>();
    direct->addChildViewController(screen);
    direct->addChildViewController(menu);
    direct->loadViewIfNeeded();
    EXPECT_EQ(direct->mapViewController(), screen);
    EXPECT_EQ(direct->mapLayerTableController(), menu);
    EXPECT_EQ(screen->layerController(), menu);
    EXPECT_EQ(menu->mapViewContainer(), direct.get());

    auto empty = std::make_shared<OVMapViewContainer>();
    empty->loadViewIfNeeded();
    EXPECT_FALSE(empty->mapViewController());
    // Nothing to tell: opening, switching and the no-network notice change only the panel.
    empty->navDidPan(static_cast<pf::ui::BarButtonItem*>(nullptr));
    empty->notifyNoNetwork();
    EXPECT_FALSE(empty->isLayerMenuHidden());
    // No menu content: it stays open.
    empty->hideLayerView();
    EXPECT_FALSE(empty->isLayerMenuHidden());
}

// The layers button is the container's: a menu without the map screen still gets it, and the
// legend button follows once the screen comes.
TEST(MapContainer, TheMenuGetsItsLayersButtonWithoutTheMapScreen) {
    mapstest::MapScreenWorld world;
    auto container = std::make_shared<OVMapViewContainer>();
    auto menu = std::make_shared<app::MapLayerTableViewController>();
    container->addChildViewController(menu);
    container->loadViewIfNeeded();
    ASSERT_FALSE(container->mapViewController());
    ASSERT_EQ(menu->mapViewContainer(), container.get());
    menu->loadViewIfNeeded();
    auto layers = menu->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(layers);
    EXPECT_TRUE(layers->image());
    EXPECT_FALSE(menu->legendItem());
    EXPECT_TRUE(menu->toolbarItems().empty());
    const bool hidden = container->isLayerMenuHidden();
    layers->performAction();
    EXPECT_NE(container->isLayerMenuHidden(), hidden) << "the button switches the panel";

    auto screen = mapstest::MapScreenWorld::makeScreen();
    menu->setMapViewController(screen);
    EXPECT_EQ(menu->navigationItem().leftBarButtonItem(), layers) << "one layers button";
    ASSERT_TRUE(menu->legendItem());
    EXPECT_FALSE(menu->legendItem()->isEnabled());
    EXPECT_EQ(menu->toolbarItems().size(), 1u);
}

TEST(MapContainer, WithoutAMenuThePanelOpensAndStaysOpen) {
    MapTabWorld world;
    ASSERT_TRUE(world.waitForMenu());
    auto& tab = *world.container;
    world.menu().setMenuContent(std::nullopt);
    EXPECT_FALSE(tab.isLayerMenuHidden());
    world.advance(0.3);
    tab.hideLayerView();
    EXPECT_FALSE(tab.isLayerMenuHidden());
    // Told again while open: still open, and a running pull still ends.
    world.menu().scrollViewWillBeginDragging(world.menu().tableView());
    tab.notifyNoNetwork();
    EXPECT_FALSE(tab.isLayerMenuHidden());
    pf::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(world.menu().isReloading());
}

// Open, the no-network notice ends a pull under way. The screen is kept from telling the menu
// when its frame list arrives, so only the notice can end the pull.
TEST(MapContainer, TheNoNetworkNoticeEndsAPullUnderWayWhileOpen) {
    MapTabWorld world;
    ASSERT_TRUE(world.waitForMenu());
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !world.screen().currentParameterDescArray().empty(); }, 15.0));
    auto& tab = *world.container;
    tab.showLayerView();
    world.advance(0.3);
    world.screen().setLayerController({});
    world.menu().refreshHeaderDidTriggerRefresh(*world.menu().refreshHeaderView());
    ASSERT_TRUE(world.menu().isReloading());
    tab.notifyNoNetwork();
    EXPECT_FALSE(tab.isLayerMenuHidden());
    pf::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(world.menu().isReloading());
}

TEST(MapContainer, EachSenderOfTheGesturesAndButtons) {
    MapTabWorld world;
    ASSERT_TRUE(world.waitForMenu());
    auto& tab = *world.container;
    auto swipe = [](unsigned direction) {
        auto recogniser = std::make_shared<pf::ui::SwipeGestureRecognizer>();
        recogniser->setDirection(direction);
        return recogniser;
    };
    auto right = swipe(pf::ui::SwipeGestureRecognizer::Right);
    auto left = swipe(pf::ui::SwipeGestureRecognizer::Left);
    // Closed: a right swipe does nothing, a left one opens.
    tab.navDidPan(right.get());
    EXPECT_TRUE(tab.isLayerMenuHidden());
    tab.navDidPan(left.get());
    EXPECT_FALSE(tab.isLayerMenuHidden());
    // Open: a left swipe does nothing, a right one closes.
    tab.navDidPan(left.get());
    EXPECT_FALSE(tab.isLayerMenuHidden());
    tab.navDidPan(right.get());
    EXPECT_TRUE(tab.isLayerMenuHidden());
    // A pan switches once, when it has ended.
    auto pan = std::make_shared<pf::ui::PanGestureRecognizer>();
    tab.navDidPan(pan.get());
    EXPECT_TRUE(tab.isLayerMenuHidden());
    // Buttons and bar items switch; other controls, other gestures and nothing do not.
    pf::ui::Button button;
    tab.navDidPan(static_cast<pf::ui::Control*>(&button));
    EXPECT_FALSE(tab.isLayerMenuHidden());
    auto item = pf::ui::BarButtonItem::withTitle("x");
    tab.navDidPan(item.get());
    EXPECT_TRUE(tab.isLayerMenuHidden());
    pf::ui::Switch toggle;
    tab.navDidPan(static_cast<pf::ui::Control*>(&toggle));
    auto tap = std::make_shared<pf::ui::TapGestureRecognizer>();
    tab.navDidPan(tap.get());
    tab.navDidPan(std::monostate{});
    tab.toggleButtonPressed(&button);
    EXPECT_TRUE(tab.isLayerMenuHidden());
}

// A pan whose recogniser sends to navDidPan (as every state of it does) switches the panel once,
// when it ends, whichever way it went; a cancelled pan switches nothing.
TEST(MapContainer, AnEndedPanSwitchesThePanelOnceWhicheverWayItWent) {
    MapTabWorld world;
    ASSERT_TRUE(world.waitForMenu());
    auto& tab = *world.container;
    int sent = 0;
    auto pan = std::make_shared<pf::ui::PanGestureRecognizer>([&](pf::ui::GestureRecognizer& gesture) {
        ++sent;
        tab.navDidPan(&gesture);
    });
    auto pad = std::make_shared<pf::ui::View>(pf::Rect{50, 200, 275, 200});
    pad->addGestureRecognizer(pan);
    world.device->window().addSubview(pad);
    pf::ui::testing::TouchDriver touches(world.device->window());
    struct Case {
        const char* name;
        double toX;
        bool cancelled;
        bool hidden;
    };
    const Case cases[] = {
        {"rightwards while closed", 300, false, false},
        {"rightwards while open", 300, false, true},
        {"leftwards while closed", 80, false, false},
        {"cancelled while open", 80, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool before = tab.isLayerMenuHidden();
        sent = 0;
        touches.down({{190, 300}});
        touches.move({{(190 + c.toX) / 2, 300}});
        EXPECT_EQ(sent, 1) << "heard as it began";
        EXPECT_EQ(tab.isLayerMenuHidden(), before) << "nothing switches as it begins";
        touches.move({{c.toX, 300}});
        EXPECT_EQ(tab.isLayerMenuHidden(), before) << "nor while it moves";
        if (c.cancelled) {
            touches.cancel();
        } else {
            touches.up();
        }
        world.device->settle();
        EXPECT_EQ(tab.isLayerMenuHidden(), c.hidden);
    }
    pad->removeFromSuperview();
}

TEST(MapContainer, ASwipeOverThePanelOpensIt) {
    MapTabWorld world;
    ASSERT_TRUE(world.waitForMenu());
    auto& tab = *world.container;
    pf::ui::testing::TouchDriver touches(world.device->window());
    // Over the panel's bar, where no table takes the stroke.
    touches.swipe({365, 40}, {200, 40});
    world.device->settle();
    EXPECT_FALSE(tab.isLayerMenuHidden());
}

TEST(MapContainer, APhoneAllowsLandscapeOnlyWithThePanelClosedAndTheScreenAgreeing) {
    MapTabWorld world;
    ASSERT_TRUE(world.waitForMenu());
    auto& tab = *world.container;
    const unsigned closed = tab.supportedInterfaceOrientations();
    EXPECT_EQ(closed, world.screen().allowLandscape() ? pf::ui::InterfaceOrientationMaskAllButUpsideDown
                                                      : pf::ui::InterfaceOrientationMaskPortrait);
    tab.showLayerView();
    EXPECT_EQ(tab.supportedInterfaceOrientations(), pf::ui::InterfaceOrientationMaskPortrait);
    tab.hideLayerView();
    EXPECT_EQ(tab.supportedInterfaceOrientations(), closed);
}

TEST(MapContainer, CheckRotationHidesTheMenusBarAndTheTabBarInLandscapeWhileInAHierarchy) {
    MapTabWorld world;
    ASSERT_TRUE(world.waitForMenu());
    auto& tab = *world.container;
    auto* bar = tab.mapLayerTableController()->navigationController();
    ASSERT_TRUE(bar);
    tab.checkRotation(pf::ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_TRUE(bar->isNavigationBarHidden());
    EXPECT_TRUE(world.tabs->tabBar().isHidden());
    tab.checkRotation(pf::ui::InterfaceOrientation::Portrait);
    EXPECT_FALSE(bar->isNavigationBarHidden());
    EXPECT_FALSE(world.tabs->tabBar().isHidden());

    // Out of any hierarchy nothing changes: a container with a menu bar and a tab bar whose view
    // lies in no window leaves both shown. A tablet never changes.
    auto loose = std::make_shared<OVMapViewContainer>();
    auto looseMenu = std::make_shared<pf::ui::NavigationController>();
    looseMenu->setViewControllers({std::make_shared<app::MapLayerTableViewController>()});
    loose->addChildViewController(looseMenu);
    auto looseTabs = std::make_shared<pf::ui::TabBarController>();
    looseTabs->setViewControllers({loose});
    loose->loadViewIfNeeded();
    ASSERT_FALSE(loose->view().superview());
    ASSERT_EQ(loose->mapLayerTableController()->navigationController(), looseMenu.get());
    ASSERT_EQ(loose->tabBarController(), looseTabs.get());
    loose->checkRotation(pf::ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_FALSE(looseMenu->isNavigationBarHidden());
    EXPECT_FALSE(looseTabs->tabBar().isHidden());
    {
        mapstest::Idiom tablet(true);
        tab.checkRotation(pf::ui::InterfaceOrientation::LandscapeRight);
        EXPECT_FALSE(bar->isNavigationBarHidden());
    }
}

TEST(MapContainer, TheShellsJumpReachesTheScreenThroughTheContainer) {
    MapTabWorld world;
    ASSERT_TRUE(world.waitForMenu());
    auto berlin = mapstest::MapScreenWorld::berlin();
    app::MapJump::jumpToMapEngineCenteredOnLocation(world.tabs.get(), nullptr, berlin, "sat_eu");
    pf::RunLoop::main().runUntil([&] { return world.screen().currentGroup() &&
                                              world.screen().currentGroup()->groupID() == "sat-infrared"; }, 15.0);
    ASSERT_TRUE(world.screen().currentGroup());
    EXPECT_EQ(world.screen().currentGroup()->groupID(), "sat-infrared");
    EXPECT_EQ(world.menu().currentSelection(), (pf::ui::IndexPath{1, 1}));
}

}  // namespace
