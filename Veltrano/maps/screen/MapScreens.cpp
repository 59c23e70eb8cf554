/*
 * Registers the scenes of one storyboard in code, together with the segues that embed them in each
 * other. registerInterface() runs the three registration helpers and then names the container as
 * the initial scene. The parts find one another by identifier and view tag alone, so a scene, the
 * code that instantiates it and the segue that points to it must use the same constants. The
 * registration has to be done before the storyboard is first instantiated. The closures given here
 * run later, when a scene is made.
 */
#include "Veltrano/maps/screen/MapScreens.h"

#include "Veltrano/maps/screen/OVMapViewController.h"
#include "Veltrano/maps/tab/MapLayerCell.h"
#include "Veltrano/maps/tab/MapLayerTableViewController.h"
#include "Veltrano/maps/tab/OVMapViewContainer.h"
#include "Veltrano/shell/interface/OVActivityViewController.h"
#include "Veltrano/shell/web/OVWebViewController.h"
#include "platform/ui/bars/TabBarItem.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/input/SwipeGestureRecognizer.h"
#include "platform/ui/storyboard/Nib.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/view/Device.h"

namespace app {

using namespace pf::ui;

namespace {

// Registers the map screen, the action screen and the navigation controller that has the map
// screen as its root.
void registerMapScreen() {
    Storyboard::registerScene<OVMapViewController>(
        MapScreens::kStoryboard, OVMapViewController::kStoryboardIdentifier,
        {.setUp = [](OVMapViewController& screen, NibBuilder&) {
            // A phone's scene carries the narrow set of buttons; wider screens lay theirs out on load.
            if (Device::currentDevice().userInterfaceIdiom() == Device::UserInterfaceIdiom::Phone)
                screen.setupRightNavItemForSmallScreen();
        }});
    OVActivityViewController::registerScene(MapScreens::kStoryboard);
    Storyboard::registerScene<NavigationController>(
        MapScreens::kStoryboard, MapScreens::kNavigationIdentifier,
        {.setUp = [](NavigationController& navigation, NibBuilder& builder) {
            // The root screen is made through the builder's own storyboard, so its setUp closure
            // above runs for it too. Its identifier must be the one it was registered with.
            navigation.setViewControllers(
                {builder.storyboard()->instantiateViewControllerWithIdentifier(OVMapViewController::kStoryboardIdentifier)});
        }});
}

// Registers the layer table and the navigation controller around it.
void registerLayerMenu() {
    Storyboard::registerScene<MapLayerTableViewController>(
        MapScreens::kStoryboard, MapLayerTableViewController::kStoryboardIdentifier,
        {.view = [](MapLayerTableViewController& menu, View&, NibBuilder&) {
            // The table makes its cells from this prototype. The identifier appears twice, for the
            // table's registration and for the cell itself, and both must agree for a cell to be
            // reused.
            menu.tableView().registerCell(MapLayerCell::kReuseIdentifier,
                                          Nib::prototype<MapLayerCell>([](NibBuilder& builder) {
                                              return builder.make<MapLayerCell>(MapLayerCell::kReuseIdentifier);
                                          }));
        }});
    Storyboard::registerScene<NavigationController>(
        MapScreens::kStoryboard, MapScreens::kLayerNavigationIdentifier,
        {.setUp = [](NavigationController& navigation, NibBuilder& builder) {
            // As with the map, the navigation controller gets a fresh table as its only screen.
            navigation.setViewControllers({builder.storyboard()->instantiateViewControllerWithIdentifier(
                MapLayerTableViewController::kStoryboardIdentifier)});
            // The info item of the legend sits in the panel's toolbar.
            navigation.setToolbarHidden(false);
        }});
}

// The swipes over the panel that open and close it.
void addSwipe(OVMapViewContainer& container, View& panel, unsigned direction) {
    // The panel holds the recogniser, which holds this closure, and the container holds the panel:
    // a strong pointer here would close a ring that keeps them all alive. shared_from_this()
    // requires that the container already belongs to a shared pointer.
    std::weak_ptr<OVMapViewContainer> weak = std::dynamic_pointer_cast<OVMapViewContainer>(container.shared_from_this());
    auto swipe = std::make_shared<SwipeGestureRecognizer>([weak](GestureRecognizer& sender) {
        // The tab stays locked for the length of the call, and the recogniser is passed along so
        // that the handler can ask it for its direction.
        if (auto tab = weak.lock()) tab->navDidPan(&sender);
    });
    // Each recogniser gets a single direction, hence one call of this function for left and
    // another for right.
    swipe->setDirection(direction);
    panel.addGestureRecognizer(swipe);
}

void registerContainer() {
    Storyboard::registerScene<OVMapViewContainer>(
        MapScreens::kStoryboard, OVMapViewContainer::kStoryboardIdentifier,
        {.view = [](OVMapViewContainer& container, View& view, NibBuilder&) {
            // The two host views start out at the container's full size. Their tags must be set,
            // because the embed segues below look for their host by tag.
            auto map = std::make_shared<View>(view.bounds());
            map->setTag(OVMapViewContainer::kMapViewTag);
            auto panel = std::make_shared<View>(view.bounds());
            panel->setTag(OVMapViewContainer::kTableViewTag);
            view.addSubview(map);
            // Added second, the panel lies above the map.
            view.addSubview(panel);
            // The container is given the same two views directly, so it can reach them without
            // searching by tag.
            container.setContainerViewMap(map);
            container.setContainerViewTable(panel);
            addSwipe(container, *panel, SwipeGestureRecognizer::Left);
            addSwipe(container, *panel, SwipeGestureRecognizer::Right);
        }});
    // Puts the map's navigation controller into the view tagged kMapViewTag; the next segue does
    // the same for the layer table and kTableViewTag.
    Storyboard::registerSegue(MapScreens::kStoryboard, {.identifier = "embedMap",
                                                        .source = OVMapViewContainer::kStoryboardIdentifier,
                                                        .destination = MapScreens::kNavigationIdentifier,
                                                        .kind = SegueKind::Embed,
                                                        .viewTag = OVMapViewContainer::kMapViewTag});
    Storyboard::registerSegue(MapScreens::kStoryboard, {.identifier = "embedLayers",
                                                        .source = OVMapViewContainer::kStoryboardIdentifier,
                                                        .destination = MapScreens::kLayerNavigationIdentifier,
                                                        .kind = SegueKind::Embed,
                                                        .viewTag = OVMapViewContainer::kTableViewTag});
}

}  // namespace

// The initial scene is named by the identifier registerContainer() has just registered.
void MapScreens::registerInterface() {
    registerMapScreen();
    registerLayerMenu();
    registerContainer();
    Storyboard::setInitialScene(kStoryboard, OVMapViewContainer::kStoryboardIdentifier);
    // The layer menu opens a group's help in the modal web page's nib.
    OVWebViewController::registerNibs();
}

}  // namespace app
