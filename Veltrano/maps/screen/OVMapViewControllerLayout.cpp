// The map screen's navigation-bar layouts, rotation and fades.

#include "Veltrano/maps/screen/OVMapViewController.h"

#include "Veltrano/maps/screen/MapScreenImages.h"
#include "Veltrano/maps/tiled/MapScrollView.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/maps/tab/OVMapViewContainer.h"
#include "VeltranoBaseFramework/maps/menu/MapArea.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationBar.h"
#include "platform/ui/bars/TabBar.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/controller/TransitionCoordinator.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/View.h"
#include "platform/ui/web/StoreProductViewController.h"

namespace app {

using pf::ui::BarButtonItem;
using pf::ui::View;

namespace {

// The inset subtracted from the view's width to size the left container when two or more right
// items stand in a regular-width bar. A 1024-point view then leaves 1024 - 300 = 724 points on the
// left.
constexpr double kNormalRightItemsInset = 300;
constexpr double kFewItemsInset = 40;
constexpr double kCompactInset = 30;

// Marks the bar for drawing, and for layout as well when layOut is true. A screen outside a
// navigation controller passes null, and nothing happens.
void redraw(pf::ui::NavigationController* navigation, bool layOut) {
    if (!navigation) return;
    if (layOut) navigation->navigationBar().setNeedsLayout();
    navigation->navigationBar().setNeedsDisplay();
}

// The application's tab bar, else the one the screen sits in.
pf::ui::TabBarController* applicationTabs(const pf::ui::ViewController& screen) {
    if (auto delegate = AppDelegate::shared(); delegate && delegate->tabBarController())
        return delegate->tabBarController().get();
    return screen.tabBarController();
}

}  // namespace

bool OVMapViewController::tabBarTranslucent() const {
    auto* tabs = applicationTabs(*this);
    return tabs && tabs->tabBar().isTranslucent();
}

// Without a tab bar the height is 0, so a shift by this value leaves the controls where they are.
double OVMapViewController::tabBarHeight() const {
    auto* tabs = applicationTabs(*this);
    return tabs ? tabs->tabBar().frame().height : 0;
}

// The shift is relative and adds up, so every move down needs one equal move up. With a height of
// 49, a y of 600 goes to 649 and back to 600; a second move down in a row would end at 698.
void OVMapViewController::moveControls(double dy) {
    pf::Rect frame = controlsView_->frame();
    frame.y += dy;
    controlsView_->setFrame(frame);
}

void OVMapViewController::updateRegion() { regionButton_->setTitle(currentRegion_); }

void OVMapViewController::setupRightNavItemForNormalScreen() {
    if (currentGroup_) {
        regionButton_->setEnabled(true);
        // The null branch turns the whole conditional into a temporary, and binding it to a const
        // reference keeps it alive to the end of the block. A plain reference would not compile
        // here.
        const auto& area = currentParameterDesc_ ? currentParameterDesc_->mapArea() : nullptr;
        regionButton_->setTitle(area && area->name() ? *area->name() : currentRegion_);
    } else {
        regionButton_->setEnabled(false);
        // The stored region is reset along with the title, so a later updateRegion() shows this
        // same word and not the region of a group no longer chosen.
        currentRegion_ = localized("Regions");
        regionButton_->setTitle(currentRegion_);
    }
    // From here on the icon look of the small set is undone: the picture goes, the border returns.
    // The frame keeps its origin and height and changes in width alone.
    regionButton_->setImage(nullptr);
    regionButton_->setTitleColor(Colors::tint());
    regionButton_->layer().setBorderColor(Colors::tint());
    regionButton_->layer().setBorderWidth(1);
    regionButton_->layer().setCornerRadius(kRegionButtonCornerRadius);
    pf::Rect frame = regionButton_->frame();
    frame.width = kRegionButtonWidth;
    regionButton_->setFrame(frame);
    // Five separate items mark this layout: viewWillLayoutSubviews() picks its inset by finding
    // two or more, and showsSmallSet() wants exactly one. The lock button has a place in this
    // layout and none in the small set.
    navigationItem().setRightBarButtonItems({BarButtonItem::withCustomView(regionButton_),
                                             BarButtonItem::withCustomView(lockButton_),
                                             BarButtonItem::withCustomView(citiesButton_),
                                             BarButtonItem::withCustomView(locateMeButton_),
                                             BarButtonItem::withCustomView(globoraButton_)});
    setDateStyle(pf::DateFormatter::Style::Medium);
}

// The buttons of a narrow bar, side by side in one clear holder.
void OVMapViewController::installSmallSet() {
    // The region button trades its title for a picture, since its slot here is 40 points wide.
    // setupRightNavItemForNormalScreen() must reverse each of these settings.
    regionButton_->setTitle(std::nullopt);
    regionButton_->setImage(MapScreenImages::named(MapScreenImages::kMaps));
    regionButton_->layer().setBorderWidth(0);
    regionButton_->setEnabled(currentGroup_ != nullptr);
    regionButton_->sizeToFit();
    auto holder = std::make_shared<View>(pf::Rect{5, 0, kSmallSetWidth, kSmallSetHeight});
    holder->setBackgroundColor(pf::Color::clearColor());
    // The slots start 30 points apart, at 0, 30, 60 and 90, and the region button ends at 90 + 40
    // = 130. A change to one frame has to be weighed against its neighbours and the holder's
    // width.
    regionButton_->setFrame({90, 4, 40, 33});
    citiesButton_->setFrame({60, 4, 33, 33});
    locateMeButton_->setFrame({30, 4, 33, 33});
    globoraButton_->setFrame({0, 4, 33, 33});
    // The buttons are shared by all layouts, so each leaves the holder or bar item it sat in
    // before. Its new superview is what showsSmallSet() later recognises for the region button.
    for (const auto& button : {regionButton_, citiesButton_, locateMeButton_, globoraButton_}) {
        button->removeFromSuperview();
        holder->addSubview(button);
    }
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(holder));
    setDateStyle(pf::DateFormatter::Style::Short);
}

void OVMapViewController::setupRightNavItemForSmallScreen() {
    installSmallSet();
    redraw(navigationController(), false);
}

// The narrowest layout drops the right buttons altogether and wraps the left item's custom view in
// a new bar item. The region button's own look is not touched here; traitCollectionDidChange()
// switches it to the icon beforehand.
void OVMapViewController::setupRightNavItemForVerySmallScreen() {
    navigationItem().setRightBarButtonItems({});
    setDateStyle(pf::DateFormatter::Style::Short);
    auto left = navigationItem().leftBarButtonItem();
    navigationItem().setLeftBarButtonItem(BarButtonItem::withCustomView(left ? left->customView() : nullptr));
    redraw(navigationController(), true);
}

void OVMapViewController::traitCollectionDidChange(const pf::ui::TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    // Other trait changes, such as a new height class, must not rebuild the bar, so an unchanged
    // width class ends the call.
    if (!isPad() || previous.horizontalSizeClass == traitCollection().horizontalSizeClass) return;
    // The loaded check comes first because asking for view() would load it. A view not loaded yet
    // counts as narrow, which gives a regular-width screen the small set until
    // viewWillLayoutSubviews() finds it wide enough.
    const bool wide = isViewLoaded() && view().bounds().width > kWideViewWidth;
    if (!isRegularWidth()) {
        regionButton_->setTitle(std::nullopt);
        regionButton_->setImage(MapScreenImages::named(MapScreenImages::kMaps));
        regionButton_->layer().setBorderWidth(0);
        if (wide) setupRightNavItemForSmallScreen();
        else setupRightNavItemForVerySmallScreen();
        setDateStyle(pf::DateFormatter::Style::Short);
        return;
    }
    if (wide) setupRightNavItemForNormalScreen();
    else setupRightNavItemForSmallScreen();
}

// Compares identity, not looks: the one right item must hold the very view the region button sits
// in. The size test runs first, so front() is not called on the empty list the narrowest layout
// leaves.
bool OVMapViewController::showsSmallSet() {
    const auto& right = navigationItem().rightBarButtonItems();
    return right.size() == 1 && right.front()->customView() &&
           right.front()->customView().get() == regionButton_->superview();
}

void OVMapViewController::viewWillLayoutSubviews() {
    ViewController::viewWillLayoutSubviews();
    if (!isPad()) return;
    // A view that loaded narrower than it ends up chose the small set, whose 40-point slot cuts
    // the region's title: once regular and wide, the bar gets the normal layout, as loading wide does.
    if (isRegularWidth() && view().bounds().width > kWideViewWidth && showsSmallSet()) {
        // This runs once per switch: with five items in place showsSmallSet() turns false, so the
        // layout pass requested here does not start the change again.
        setupRightNavItemForNormalScreen();
        if (auto* navigation = navigationController()) redraw(navigation, true);
    }
    const auto& right = navigationItem().rightBarButtonItems();
    // No right item, or a first item without a custom view, counts as width 0. In a compact bar
    // without right buttons, a 320-point view then gives the left container 320 - 0 - 30 = 290
    // points.
    const double customWidth =
        !right.empty() && right.front()->customView() ? right.front()->customView()->frame().width : 0;
    double inset = customWidth + kCompactInset;
    if (isRegularWidth()) inset = right.size() >= 2 ? kNormalRightItemsInset : customWidth + kFewItemsInset;
    pf::Rect frame = leftContainer_->frame();
    frame.width = view().bounds().width - inset;
    leftContainer_->setFrame(frame);
    view().sendSubviewToBack(scrollView_.get());
}

// ---- Rotation ------------------------------------------------------------------------------

unsigned OVMapViewController::supportedInterfaceOrientations() const {
    return isPad() ? pf::ui::InterfaceOrientationMaskAll : pf::ui::InterfaceOrientationMaskAllButUpsideDown;
}

void OVMapViewController::viewWillTransitionToSize(const pf::Size& size, pf::ui::TransitionCoordinator& coordinator) {
    ViewController::viewWillTransitionToSize(size, coordinator);
    // The centre is read before the size changes, since the resize would shift it, and is put back
    // inside the animation. The weak pointer lets the screen go away in the meantime.
    const pf::Point centre = getMapCenterPoint();
    std::weak_ptr<OVMapViewController> weak = self();
    coordinator.animateAlongsideTransition([weak, centre, size](const pf::ui::TransitionCoordinator&) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->checkRotation(pf::ui::Application::shared().statusBarOrientation());
        screen->setMapCenterPoint(centre);
        // Centring stops the zoom that fills the taller view before it arrives; ask it again.
        screen->applyMinimumZoomScaleForSize(size);
    });
    applyMinimumZoomScaleForSize(size);
}

void OVMapViewController::checkRotation(pf::ui::InterfaceOrientation orientation) {
    // Pads keep their bar in both orientations. On other devices the container must be loaded and
    // attached to a superview or window, so a screen out of sight does not hide the bar.
    if (isPad() || !containerController_ || !containerController_->isViewLoaded()) return;
    View& containerView = containerController_->view();
    if (!containerView.superview() && !containerView.window()) return;
    const bool landscape = orientation == pf::ui::InterfaceOrientation::LandscapeLeft ||
                           orientation == pf::ui::InterfaceOrientation::LandscapeRight;
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(landscape, true);
    setLandscapeMode(landscape);
}

// The timestamp is decided again on every call, because the group or layer can change while the
// orientation stays. The controls move on a real change alone, as a repeated landscape call would
// push them down twice.
void OVMapViewController::setLandscapeMode(bool landscape) {
    const bool changed = landscape != isLandscapeMode_;
    isLandscapeMode_ = landscape;
    timestamp_->setHidden(!(landscape && currentGroup_ && currentParameterID_));
    if (!changed || !tabBarTranslucent()) return;
    moveControls(landscape ? tabBarHeight() : -tabBarHeight());
}

// ---- Fades and presented pages ---------------------------------------------------------------

void OVMapViewController::productViewControllerDidFinish(pf::ui::StoreProductViewController& controller) {
    controller.dismissViewController(true);
}

// Both fades change alpha and leave the hidden flag alone, so a hidden view stays hidden. The
// block holds a plain reference and does not keep the view alive.
void OVMapViewController::fadeInView(View& view) {
    View::animateWithDuration(kFadeDuration, [&view] { view.setAlpha(1); });
}

void OVMapViewController::fadeOutView(View& view) {
    View::animateWithDuration(kFadeDuration, [&view] { view.setAlpha(0); });
}

}  // namespace app
