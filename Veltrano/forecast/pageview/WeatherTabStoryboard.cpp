/*
 * Registers the weather tab's screens with a storyboard as set-up closures that run when a scene
 * is made, not at registration. Asking for the initial scene makes the navigation controller,
 * whose set-up in turn asks the same storyboard for the page view, and that scene's set-up fills
 * its navigation bar. Both bar buttons hand their taps back to the page view.
 */
#include "Veltrano/forecast/pageview/WeatherTabStoryboard.h"

#include "Veltrano/forecast/page/WeatherPageStoryboard.h"
#include "Veltrano/forecast/pageview/WeatherPageViewController.h"
#include "Veltrano/forecast/pageview/WeatherTabImages.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/bars/TabBarItem.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/storyboard/Storyboard.h"

namespace app {
namespace {

using pf::ui::NibBuilder;
using pf::ui::Storyboard;

void setUpBar(WeatherPageViewController& pages) {
    // The page view owns its navigation item and, through it, both buttons. Their handlers
    // therefore hold the page weakly: a strong capture would close a cycle and keep the page alive
    // for good.
    std::weak_ptr<pf::ui::ViewController> weak = pages.shared_from_this();
    auto title = std::make_shared<pf::ui::Button>();
    title->titleLabel().setFont(pf::Font::boldSystemFontOfSize(17));
    title->setTitleColor(pf::Color::whiteColor());
    title->addTarget(pf::ui::Control::TouchUpInside, [weak](pf::ui::Control&, const pf::ui::Event*) {
        // lock() gives null once the page is gone, and the cast passes null on, so a late tap does
        // nothing.
        if (auto owner = std::dynamic_pointer_cast<WeatherPageViewController>(weak.lock())) owner->chartButtonPressed();
    });
    pages.navigationItem().setTitleView(title);
    pages.navigationItem().setLeftBarButtonItem(
        pf::ui::BarButtonItem::withImage(WeatherTabImages::named("ic_menu"), pf::ui::BarButtonItem::Style::Plain,
                                         [weak](pf::ui::BarButtonItem&) {
                                             if (auto owner = std::dynamic_pointer_cast<WeatherPageViewController>(weak.lock()))
                                                 owner->listButtonPressed();
                                         }));
}

}  // namespace

void WeatherTabStoryboard::registerScenes(const std::string& storyboard) {
    WeatherPageStoryboard::registerScenes(storyboard);
    Storyboard::registerScene<WeatherPageViewController>(
        storyboard, WeatherPageViewController::kStoryboardIdentifier,
        {.setUp = [](WeatherPageViewController& pages, NibBuilder&) { setUpBar(pages); }});
    Storyboard::registerScene<pf::ui::NavigationController>(
        storyboard, WeatherPageViewController::kNavigationIdentifier,
        {.setUp = [](pf::ui::NavigationController& navigation, NibBuilder& builder) {
            // The tab's look until the page view names it after the page class.
            navigation.setTabBarItem(std::make_shared<pf::ui::TabBarItem>(ForecastTexts::localized("Weather"),
                                                                          WeatherTabImages::named("tpl_weather")));
            // The selected and the normal state share one image.
            navigation.tabBarItem().setSelectedImage(WeatherTabImages::named("tpl_weather"));
            // The page view is found by identifier in the builder's storyboard, so its scene has
            // to be registered under the same storyboard name before this closure runs.
            navigation.setViewControllers(
                {builder.storyboard()->instantiateViewControllerWithIdentifier(WeatherPageViewController::kStoryboardIdentifier)});
        }});
    Storyboard::setInitialScene(storyboard, WeatherPageViewController::kNavigationIdentifier);
}

}  // namespace app
