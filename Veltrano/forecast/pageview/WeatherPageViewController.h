#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/forecast/pageview/WeatherTabNeighbours.h"
#include "Veltrano/shell/menu/WeatherPageTitleAction.h"
#include "platform/foundation/NotificationToken.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/MemoryCache.h"
#include "platform/location/LocationManagerDelegate.h"
#include "platform/ui/controller/PageViewController.h"
#include "platform/ui/presentation/TransitioningDelegate.h"

namespace pf {
class LocationManager;
class Timer;
struct Notification;
}  // namespace pf
namespace pf::ui {
class View;
}

namespace app {

class AlertListTableController;
class DataStore;
class OVTransitionAnimator;
class WeatherViewController;

// The weather tab's root: one weather page per place — the location-based favourite while it is
// on, the weather stations, the favourites — turned by swipes. It keeps the store's current
// location and the page shown in step both ways, titles the bar with the place (and a locator
// or station mark), names the tab after the look, hands the first start to the welcome pages,
// slides an "Updating..." band in while the weather service works, drops the shown place's
// warnings down over a dimmed page, and opens the side menu and the favourites (or a station's
// charts). Main thread only.
class WeatherPageViewController : public pf::ui::PageViewController,
                                  public pf::ui::PageViewControllerDataSource,
                                  public pf::ui::PageViewControllerDelegate,
                                  public pf::ui::TransitioningDelegate,
                                  public pf::LocationManagerDelegate,
                                  public WeatherPageTitleAction {
public:
    static constexpr const char* kStoryboardIdentifier = "WeatherPageViewController";
    static constexpr const char* kNavigationIdentifier = "weatherTabNavigation";
    static constexpr std::int64_t kNotFound = std::numeric_limits<std::int64_t>::max();
    static constexpr double kUpdatingHeight = 70;
    static constexpr double kUpdatingInterval = 0.5;
    static constexpr double kUpdatingSlide = 0.5;
    static constexpr double kAlertSlide = 0.2;

    WeatherPageViewController();
    WeatherPageViewController(TransitionStyle style, NavigationOrientation orientation);
    ~WeatherPageViewController() override;

    // The central store and the delegate's services. Without a store set before load the tab
    // shows the delegate's (the store the application launched with), else the shared one.
    void setStore(std::shared_ptr<DataStore> store) { store_ = std::move(store); }
    void setNeighbours(WeatherTabNeighbours neighbours) { neighbours_ = std::move(neighbours); }

    // ---- State ----
    const pf::Array& locations() const { return locations_; }
    bool isVisible() const { return isVisible_; }
    bool isPaging() const { return isPaging_; }
    bool showWelcomeScreenWhenVisible() const { return showWelcomeScreenWhenVisible_; }
    bool oldSmartFavoriteEnabled() const { return oldSmartFavoriteEnabled_; }
    bool oldSmartFavoriteActive() const { return oldSmartFavoriteActive_; }
    const std::string& currentThemeId() const { return currentThemeId_; }
    std::size_t cachedPageCount() const { return cachedPages_.count(); }
    const std::shared_ptr<pf::LocationManager>& locationManager() const { return locationManager_; }
    const std::shared_ptr<OVTransitionAnimator>& animator() const { return animator_; }
    const std::shared_ptr<pf::ui::View>& updatingView() const { return updatingView_; }
    const std::shared_ptr<pf::Timer>& updatingTimer() const { return updatingTimer_; }
    bool alertsShowing() const { return alertsShowing_; }
    const std::shared_ptr<AlertListTableController>& alertListController() const { return alertListController_; }
    const std::shared_ptr<pf::ui::View>& alertBackgroundView() const { return alertBackgroundView_; }
    // The page shown first, when it is a weather page.
    WeatherViewController* shownPage() const;

    // ---- Pages ----
    std::shared_ptr<WeatherViewController> pageAtIndex(std::int64_t index);
    void updateLocations();
    std::int64_t indexOfCurrentLocation();
    void showPage(std::shared_ptr<WeatherViewController> page);
    void updateTitle();
    void updateTabBarItem();
    void checkSmartFavoriteSettings();

    // ---- Notices ----
    void weatherServiceDownloadDidStart(const pf::Notification& notification);
    void favoritesDidChange(const pf::Notification& notification);
    void smartFavoriteChanged(const pf::Notification& notification);
    void currentFavoriteChanged(const pf::Notification& notification);
    void didUpdateLocation(const pf::Notification& notification);
    void applicationDidBecomeActive(const pf::Notification& notification);
    void applicationWillResignActive(const pf::Notification& notification);
    void themeChanged(const pf::Notification& notification);

    // ---- Overlays ----
    void updateTimerFired();
    void showUpdatingView();
    void hideUpdatingView();
    void createUpdatingView();
    void showAlertList();
    void hideAlertList(bool animated);

    // ---- Actions ----
    void chartButtonPressed() override;
    void listButtonPressed();
    void alertButtonAction();

    // ---- Screen ----
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;

    // ---- Swipes ----
    std::shared_ptr<pf::ui::ViewController> viewControllerBefore(pf::ui::PageViewController& pages,
                                                                 pf::ui::ViewController& page) override;
    std::shared_ptr<pf::ui::ViewController> viewControllerAfter(pf::ui::PageViewController& pages,
                                                                pf::ui::ViewController& page) override;
    void willTransitionTo(pf::ui::PageViewController& pages, const pf::ui::PageViewControllerDelegate::Pages& pending) override;
    void didFinishAnimating(pf::ui::PageViewController& pages, bool finished,
                            const pf::ui::PageViewControllerDelegate::Pages& previous, bool completed) override;

    // ---- The side menu's transition ----
    std::shared_ptr<pf::ui::AnimatedTransitioning> animationControllerForPresented(pf::ui::ViewController& presented,
                                                                                   pf::ui::ViewController& presenting,
                                                                                   pf::ui::ViewController& source) override;
    std::shared_ptr<pf::ui::AnimatedTransitioning> animationControllerForDismissed(pf::ui::ViewController& dismissed) override;
    std::shared_ptr<pf::ui::InteractiveTransitioning> interactionControllerForPresentation(
        pf::ui::AnimatedTransitioning& animator) override;
    std::shared_ptr<pf::ui::InteractiveTransitioning> interactionControllerForDismissal(
        pf::ui::AnimatedTransitioning& animator) override;

private:
    DataStore& ds() const;
    std::weak_ptr<WeatherPageViewController> weakSelf();
    void observe(const char* name, void (WeatherPageViewController::*handler)(const pf::Notification&));
    void askWelcome();
    void presentWelcome();
    void startOwnLocationUpdates();
    void showPageQueued(std::shared_ptr<WeatherViewController> page);
    void sendEvent(const char* category, const char* action) const;

    bool showWelcomeScreenWhenVisible_ = false;
    std::shared_ptr<pf::LocationManager> locationManager_;
    std::shared_ptr<DataStore> store_;
    pf::Array locations_;
    bool isVisible_ = false;
    bool oldSmartFavoriteEnabled_ = false;
    bool oldSmartFavoriteActive_ = false;
    std::string currentThemeId_;
    pf::MemoryCache<std::shared_ptr<WeatherViewController>> cachedPages_;
    bool isPaging_ = false;
    std::shared_ptr<OVTransitionAnimator> animator_;
    std::shared_ptr<pf::ui::View> updatingView_;
    std::shared_ptr<pf::Timer> updatingTimer_;
    bool alertsShowing_ = false;
    std::shared_ptr<AlertListTableController> alertListController_;
    std::shared_ptr<pf::ui::View> alertBackgroundView_;

    WeatherTabNeighbours neighbours_ = WeatherTabNeighbours::ofApplication();
    std::vector<pf::NotificationToken> observers_;
    bool welcomeAsked_ = false;
};

}  // namespace app
