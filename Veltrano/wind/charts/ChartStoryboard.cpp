/*
 * Describes the chart storyboard in code: which scenes it has, how the chart screen's views are
 * built, and how the screens are joined. Registration stores builders that run later, when a scene
 * is instantiated. The navigation scene is the entry point and creates the chart screen by its
 * identifier. The button made in the chart screen's setup triggers the segue registered here, so
 * both use the same identifier.
 */
#include "Veltrano/wind/charts/ChartStoryboard.h"

#include "Veltrano/forecast/common/ForecastStoryboard.h"
#include "Veltrano/shell/charts/ChartImages.h"
#include "Veltrano/wind/charts/screen/OVChartViewController.h"
#include "Veltrano/wind/charts/sort/OVChartSortViewController.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/bars/TabBarItem.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/storyboard/Storyboard.h"

namespace app {
namespace {

using pf::ui::NibBuilder;
using pf::ui::Storyboard;

// The scroll view goes in first, so the loading indicator lies above it. The screen is handed both
// views because it works with them later.
void buildChartScreen(OVChartViewController& screen, pf::ui::View& view, NibBuilder& builder) {
    auto scroll = builder.make<pf::ui::ScrollView>(view.bounds());
    scroll->setAutoresizingMask(pf::ui::View::FlexibleWidth | pf::ui::View::FlexibleHeight);
    view.addSubview(scroll);
    screen.setChartScrollView(scroll);
    auto loading = builder.make<pf::ui::ActivityIndicatorView>(pf::ui::ActivityIndicatorView::Style::WhiteLarge);
    loading->setCenter({view.bounds().width / 2, view.bounds().height / 2});
    // Flexible margins on all four sides keep the indicator centred when the view is resized.
    loading->setAutoresizingMask(pf::ui::View::FlexibleLeftMargin | pf::ui::View::FlexibleRightMargin |
                                 pf::ui::View::FlexibleTopMargin | pf::ui::View::FlexibleBottomMargin);
    loading->startAnimating();
    view.addSubview(loading);
    screen.setLoadingIndicator(loading);
}

void setUpChartScreen(OVChartViewController& screen) {
    // The handler holds the screen weakly, because a strong pointer would close a ring from screen
    // to button and back. shared_from_this also needs a screen that a shared_ptr already owns.
    std::weak_ptr<pf::ui::ViewController> weak = screen.shared_from_this();
    screen.navigationItem().setRightBarButtonItem(
        pf::ui::BarButtonItem::withSystemItem(pf::ui::BarButtonItem::SystemItem::Organize, [weak](pf::ui::BarButtonItem&) {
            if (auto owner = weak.lock()) Storyboard::triggerSegueWithIdentifier(*owner, OVChartViewController::kSortSegue);
        }));
}

}  // namespace

void ChartStoryboard::registerScenes() {
    Storyboard::registerScene<OVChartViewController>(
        kName, OVChartViewController::kStoryboardIdentifier,
        {.setUp = [](OVChartViewController& screen, NibBuilder&) { setUpChartScreen(screen); }, .view = buildChartScreen});
    Storyboard::registerScene<OVChartSortViewController>(kName, OVChartSortViewController::kStoryboardIdentifier);
    Storyboard::registerSegue(kName, {OVChartViewController::kSortSegue, OVChartViewController::kStoryboardIdentifier,
                                      OVChartSortViewController::kStoryboardIdentifier, pf::ui::SegueKind::Show});
    // The hour scenes are registered under this storyboard's name, so they can be reached from the
    // chart screen's own storyboard.
    ForecastStoryboard::registerHourScenes(kName);
    Storyboard::registerScene<pf::ui::NavigationController>(
        kName, kNavigationIdentifier, {.setUp = [](pf::ui::NavigationController& navigation, NibBuilder& builder) {
            navigation.setTabBarItem(std::make_shared<pf::ui::TabBarItem>("Graphs", ChartImages::named("tpl_graphs")));
            // The root screen is made when the navigation scene is instantiated, from the
            // storyboard being built, so its scene must be registered by then.
            navigation.setViewControllers(
                {builder.storyboard()->instantiateViewControllerWithIdentifier(OVChartViewController::kStoryboardIdentifier)});
        }});
    Storyboard::setInitialScene(kName, kNavigationIdentifier);
}

}  // namespace app
