/*
 * Keeps the map and the sliding layer panel in step through three numbers: panel width, trailing
 * offset and the map's leading offset. Opening and closing only change the offsets inside an
 * animation and force a layout, which turns them into frames. The hidden flag is the state that
 * toggling, gestures and the allowed orientations read, and it changes before the slide starts.
 * Loading the view finds the two child screens first and then introduces them to each other and to
 * this container.
 */
#include "Veltrano/maps/tab/OVMapViewContainer.h"

#include <algorithm>

#include "Veltrano/maps/screen/MapScreenImages.h"
#include "Veltrano/maps/screen/OVMapViewController.h"
#include "Veltrano/maps/tab/MapLayerTableViewController.h"
#include "Veltrano/maps/tab/MapTabTexts.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/bars/NavigationBar.h"
#include "platform/ui/bars/TabBar.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/controller/TransitionCoordinator.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/input/SwipeGestureRecognizer.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/View.h"

namespace app {

using pf::ui::NavigationController;
using pf::ui::View;

namespace {

// The screen itself, or the first screen of a navigation controller.
template <class T>
std::shared_ptr<T> childOfKind(const std::shared_ptr<pf::ui::ViewController>& child) {
    // A direct match wins over a look inside a navigation controller. An empty controller is
    // turned away first, because taking the front of an empty list is undefined.
    if (auto direct = std::dynamic_pointer_cast<T>(child)) return direct;
    auto navigation = std::dynamic_pointer_cast<NavigationController>(child);
    if (!navigation || navigation->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<T>(navigation->viewControllers().front());
}

bool isLandscape(pf::ui::InterfaceOrientation orientation) {
    return orientation == pf::ui::InterfaceOrientation::LandscapeLeft ||
           orientation == pf::ui::InterfaceOrientation::LandscapeRight;
}

}  // namespace

// Title and picture are set here rather than on loading, so the tab has them before its view
// exists.
OVMapViewContainer::OVMapViewContainer() {
    tabBarItem().setTitle(MapTabTexts::localized("Maps"));
    tabBarItem().setImage(MapScreenImages::named(MapScreenImages::kMaps));
}

OVMapViewContainer::~OVMapViewContainer() = default;

bool OVMapViewContainer::isPad() const {
    return pf::ui::Device::currentDevice().userInterfaceIdiom() == pf::ui::Device::UserInterfaceIdiom::Pad;
}

void OVMapViewContainer::viewDidLoad() {
    ViewController::viewDidLoad();
    isLayerMenuHidden_ = true;
    if (isPad()) {
        layerViewWidth_ = kPadPanelWidth;
        // The storyboard's constant: the tablet's panel starts closed as well.
        trailingNavView_ = kPadClosedPosition;
    } else {
        layerViewWidth_ = view().bounds().width;
        // Closed means pushed out to the trailing side by all but the strip: a 375-point screen
        // gives -(375 - 46) = -329.
        trailingNavView_ = -(view().bounds().width - kClosedStrip);
    }
    // The children must be found before they are wired, since wiring passes on the two pointers
    // stored here.
    adoptChildren();
    wireChildren();
}

void OVMapViewContainer::adoptChildren() {
    // A member is replaced only when a matching child turns up, so a screen set from outside stays
    // if there is none. With several matches the last one wins.
    for (const auto& child : childViewControllers()) {
        if (auto screen = childOfKind<OVMapViewController>(child)) mapViewController_ = screen;
        if (auto menu = childOfKind<MapLayerTableViewController>(child)) mapLayerTableController_ = menu;
    }
}

void OVMapViewContainer::wireChildren() {
    // Each side is wired only if it exists, and it may be handed a null partner. Both receive this
    // container as a plain pointer, which does not keep it alive.
    if (mapViewController_) {
        mapViewController_->setContainerController(this);
        mapViewController_->setLayerController(mapLayerTableController_);
    }
    if (mapLayerTableController_) {
        mapLayerTableController_->setMapViewController(mapViewController_);
        mapLayerTableController_->setMapViewContainer(this);
        mapLayerTableController_->setIsOpen(!isLayerMenuHidden_);
    }
}

// ---- Layout --------------------------------------------------------------------------------

void OVMapViewContainer::viewDidLayoutSubviews() {
    // On a 1024-point tablet the open panel starts at 1024 - 320 - 0 = 704 and the closed one at
    // 1024 - 320 + 274 = 978, leaving 46 points in view. The map's width is cut off at zero so
    // that it cannot turn negative.
    ViewController::viewDidLayoutSubviews();
    const pf::Rect bounds = view().bounds();
    // The panel hangs from the trailing edge; the map ends where the panel begins.
    const double panelX = bounds.width - layerViewWidth_ - trailingNavView_;
    if (auto table = containerViewTable_.lock()) table->setFrame({panelX, 0, layerViewWidth_, bounds.height});
    if (auto map = containerViewMap_.lock())
        map->setFrame({leadingMapView_, 0, std::max(0.0, panelX - leadingMapView_), bounds.height});
}

// Forces the frames to follow the offsets now instead of at the next pass. Called ahead of an
// animation it settles pending changes, so that they do not slide along; called inside one it
// makes the new frames part of it.
void OVMapViewContainer::layOut() {
    view().setNeedsLayout();
    view().layoutIfNeeded();
}

void OVMapViewContainer::layOutNavigationBar() {
    if (!mapViewController_) return;
    NavigationController* navigation = mapViewController_->navigationController();
    if (!navigation) return;
    navigation->navigationBar().setNeedsLayout();
    navigation->navigationBar().layoutIfNeeded();
}

// ---- Opening and closing -------------------------------------------------------------------

void OVMapViewContainer::showLayerView() {
    isLayerMenuHidden_ = false;
    if (mapViewController_) mapViewController_->updateRegion();
    // The animation blocks hold the container weakly, so a slide does not keep it alive. Getting
    // this pointer needs a container that is already owned by a shared pointer.
    std::weak_ptr<OVMapViewContainer> weak = std::dynamic_pointer_cast<OVMapViewContainer>(shared_from_this());
    if (isPad()) {
        if (mapViewController_) {
            mapViewController_->setupRightNavItemForVerySmallScreen();
            layOutNavigationBar();
            if (auto* navigation = mapViewController_->navigationController()) {
                if (auto right = navigation->navigationBar().topItem() ? navigation->navigationBar().topItem()->rightBarButtonItem() : nullptr;
                    right && right->customView())
                    right->customView()->setNeedsDisplay();
            }
        }
        layOut();
        View::animateWithDuration(
            kSlideDuration,
            [weak] {
                auto self = weak.lock();
                if (!self) return;
                self->trailingNavView_ = 0;
                self->layOutNavigationBar();
                self->layOut();
            },
            [weak](bool) {
                // The finished flag is ignored, so this last layout of bar, map and panel also
                // follows an interrupted slide.
                auto self = weak.lock();
                if (!self) return;
                self->layOutNavigationBar();
                if (self->mapViewController_ && self->mapViewController_->isViewLoaded()) {
                    self->mapViewController_->view().setNeedsLayout();
                    self->mapViewController_->view().layoutIfNeeded();
                }
                self->layOut();
                self->layOutNavigationBar();
            });
    } else {
        layOut();
        View::animateWithDuration(kSlideDuration, [weak] {
            auto self = weak.lock();
            if (!self) return;
            // The map moves out of the way by as much as the panel moves in.
            self->leadingMapView_ = self->trailingNavView_;
            // Zeroed only after the map has taken the old value. On a 375-point phone the map
            // starts at -329 and the panel at 0, so the map keeps its width of 329 and slides left
            // instead of shrinking.
            self->trailingNavView_ = 0;
            self->layOut();
        });
    }
    // The menu is told at once, without waiting for the slide to end.
    if (mapLayerTableController_) mapLayerTableController_->setIsOpen(true);
}

void OVMapViewContainer::hideLayerView() {
    // The region is refreshed even when the panel then refuses to close.
    if (mapViewController_) mapViewController_->updateRegion();
    // Without a menu the panel stays open: it shows why there is none.
    if (!mapLayerTableController_ || !mapLayerTableController_->hasMenu()) return;
    // Set only past the check above, so a refused close leaves the state open and the next toggle
    // tries to close again.
    isLayerMenuHidden_ = true;
    std::weak_ptr<OVMapViewContainer> weak = std::dynamic_pointer_cast<OVMapViewContainer>(shared_from_this());
    if (isPad()) {
        if (mapViewController_) {
            // The bar items chosen on opening are replaced to suit the width; an unspecified size
            // class leaves them as they are.
            const auto sizeClass = mapViewController_->traitCollection().horizontalSizeClass;
            if (sizeClass == pf::ui::TraitCollection::SizeClass::Regular)
                mapViewController_->setupRightNavItemForNormalScreen();
            else if (sizeClass == pf::ui::TraitCollection::SizeClass::Compact)
                mapViewController_->setupRightNavItemForSmallScreen();
        }
        layOut();
        View::animateWithDuration(kSlideDuration, [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->trailingNavView_ = kPadClosedPosition;
            self->layOut();
        });
    } else {
        layOut();
        View::animateWithDuration(kSlideDuration, [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->leadingMapView_ = 0;
            const View* table = self->containerViewTable();
            // The panel's actual width is preferred, with the stored one standing in when the view
            // is gone. A width of 390 gives an offset of -344.
            const double width = table ? table->frame().width : self->layerViewWidth_;
            self->trailingNavView_ = -(width - kClosedStrip);
            self->layOut();
        });
    }
    mapLayerTableController_->setIsOpen(false);
}

void OVMapViewContainer::toggleLayerView() {
    if (isLayerMenuHidden_) {
        showLayerView();
    } else {
        hideLayerView();
    }
}

void OVMapViewContainer::navDidPan(Sender sender) {
    if (auto* gesture = std::get_if<pf::ui::GestureRecognizer*>(&sender); gesture && *gesture) {
        if (dynamic_cast<pf::ui::PanGestureRecognizer*>(*gesture)) {
            // A pan reports many states while the finger moves; acting on the end alone gives one
            // toggle per pan, whatever its direction.
            if ((*gesture)->state() == pf::ui::GestureRecognizer::State::Ended) toggleLayerView();
            return;
        }
        if (auto* swipe = dynamic_cast<pf::ui::SwipeGestureRecognizer*>(*gesture)) {
            // The swipe must point the way the panel would move: left opens a closed panel, right
            // closes an open one. A swipe the other way is ignored.
            const unsigned wanted = isLayerMenuHidden_ ? pf::ui::SwipeGestureRecognizer::Left
                                                       : pf::ui::SwipeGestureRecognizer::Right;
            if (swipe->direction() == wanted) toggleLayerView();
        }
        return;
    }
    // Among controls only a button toggles; the cast also yields null for a null pointer, so no
    // separate test is needed.
    if (auto* control = std::get_if<pf::ui::Control*>(&sender); control && dynamic_cast<pf::ui::Button*>(*control)) {
        return toggleLayerView();
    }
    if (auto* item = std::get_if<pf::ui::BarButtonItem*>(&sender); item && *item) toggleLayerView();
}

void OVMapViewContainer::notifyNoNetwork() {
    // The panel is opened only if hidden, and the menu then reloads in either case.
    if (isLayerMenuHidden_) showLayerView();
    if (mapLayerTableController_) mapLayerTableController_->didReloadData();
}

void OVMapViewContainer::helpButtonPressed(Sender) {
    if (mapViewController_) mapViewController_->legendButtonPressed();
}

void OVMapViewContainer::toggleButtonPressed(Sender) {}

// ---- Orientation ---------------------------------------------------------------------------

unsigned OVMapViewContainer::supportedInterfaceOrientations() const {
    if (isPad()) return pf::ui::InterfaceOrientationMaskAll;
    // On a phone an open panel holds the screen in portrait; once it is closed, the map screen
    // decides whether landscape is allowed.
    if (!isLayerMenuHidden_) return pf::ui::InterfaceOrientationMaskPortrait;
    return mapViewController_ && mapViewController_->allowLandscape() ? pf::ui::InterfaceOrientationMaskAllButUpsideDown
                                                                     : pf::ui::InterfaceOrientationMaskPortrait;
}

void OVMapViewContainer::viewWillTransitionToSize(const pf::Size& size, pf::ui::TransitionCoordinator& coordinator) {
    ViewController::viewWillTransitionToSize(size, coordinator);
    std::weak_ptr<OVMapViewContainer> weak = std::dynamic_pointer_cast<OVMapViewContainer>(shared_from_this());
    // The orientation is read when this block runs, not when the transition is announced, so the
    // bars follow the value valid at that point.
    coordinator.animateAlongsideTransition([weak](const pf::ui::TransitionCoordinator&) {
        if (auto self = weak.lock()) self->checkRotation(pf::ui::Application::shared().statusBarOrientation());
    });
}

void OVMapViewContainer::checkRotation(pf::ui::InterfaceOrientation orientation) {
    // Asks whether the view is loaded before touching it, and goes on only if it sits in a
    // superview or window. In landscape on a phone both the menu's navigation bar and the tab bar
    // are hidden; portrait brings them back.
    if (isPad() || !isViewLoaded()) return;
    if (!view().superview() && !view().window()) return;
    const bool landscape = isLandscape(orientation);
    if (mapLayerTableController_) {
        if (auto* navigation = mapLayerTableController_->navigationController())
            navigation->setNavigationBarHidden(landscape, true);
    }
    if (auto* tabs = tabBarController()) tabs->tabBar().setHidden(landscape);
}

}  // namespace app
