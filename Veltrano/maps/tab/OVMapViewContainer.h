#pragma once

#include <memory>
#include <variant>

#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controller/ViewController.h"

namespace pf::ui {
class BarButtonItem;
class Control;
class GestureRecognizer;
class View;
}

namespace app {

class MapLayerTableViewController;
class OVMapViewController;

// The maps tab: the map screen and the layer menu (each directly or as the root of a navigation
// controller), wired to each other, with the menu's panel sliding open and closed beside the map.
// A tablet's panel is 320 points wide, a phone's as wide as the screen; closed, a 46-point strip
// of it (the row icons) stays in view. The panel cannot close while the menu has no content.
//
// The three layout constants are named values the container's layout reads (the panel's width,
// its trailing position, the map's leading position); changing one inside an animation block
// and laying out animates the frames. Main thread only.
class OVMapViewContainer : public pf::ui::ViewController {
public:
    static constexpr const char* kStoryboardIdentifier = "mapViewContainer";
    static constexpr double kPadPanelWidth = 320;
    static constexpr double kClosedStrip = 46;
    static constexpr double kPadClosedPosition = -(kPadPanelWidth - kClosedStrip);
    static constexpr double kSlideDuration = 0.3;
    // The views that hold the children (storyboard tags).
    static constexpr int kMapViewTag = 1;
    static constexpr int kTableViewTag = 2;

    // What `navDidPan` was sent by: a gesture, a control, a bar item, or something else.
    using Sender = std::variant<std::monostate, pf::ui::GestureRecognizer*, pf::ui::Control*, pf::ui::BarButtonItem*>;

    OVMapViewContainer();
    ~OVMapViewContainer() override;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(const pf::Size& size, pf::ui::TransitionCoordinator& coordinator) override;
    unsigned supportedInterfaceOrientations() const override;
    StatusBarStyle preferredStatusBarStyle() const override { return StatusBarStyle::LightContent; }

    const std::shared_ptr<OVMapViewController>& mapViewController() const { return mapViewController_; }
    void setMapViewController(std::shared_ptr<OVMapViewController> screen) { mapViewController_ = std::move(screen); }
    const std::shared_ptr<MapLayerTableViewController>& mapLayerTableController() const { return mapLayerTableController_; }
    void setMapLayerTableController(std::shared_ptr<MapLayerTableViewController> menu) {
        mapLayerTableController_ = std::move(menu);
    }
    // The views holding the map and the panel.
    pf::ui::View* containerViewMap() const { return containerViewMap_.lock().get(); }
    void setContainerViewMap(const std::shared_ptr<pf::ui::View>& view) { containerViewMap_ = view; }
    pf::ui::View* containerViewTable() const { return containerViewTable_.lock().get(); }
    void setContainerViewTable(const std::shared_ptr<pf::ui::View>& view) { containerViewTable_ = view; }

    double layerViewWidthConstraint() const { return layerViewWidth_; }
    double trailingNavViewConstraint() const { return trailingNavView_; }
    double leadingMapViewConstraint() const { return leadingMapView_; }
    bool isLayerMenuHidden() const { return isLayerMenuHidden_; }

    void showLayerView();
    void hideLayerView();
    void toggleLayerView();
    void navDidPan(Sender sender);
    void notifyNoNetwork();
    void helpButtonPressed(Sender sender);
    void toggleButtonPressed(Sender sender);
    void checkRotation(pf::ui::InterfaceOrientation orientation);

private:
    bool isPad() const;
    void adoptChildren();
    void wireChildren();
    void layOutNavigationBar();
    void layOut();

    bool isLayerMenuHidden_ = true;
    std::shared_ptr<OVMapViewController> mapViewController_;
    std::shared_ptr<MapLayerTableViewController> mapLayerTableController_;
    std::weak_ptr<pf::ui::View> containerViewMap_;
    std::weak_ptr<pf::ui::View> containerViewTable_;
    double layerViewWidth_ = kPadPanelWidth;
    double trailingNavView_ = 0;
    double leadingMapView_ = 0;
};

}  // namespace app
