#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/protocols/GeoServiceDelegate.h"
#include "Veltrano/shell/neighbours/AppNeighbours.h"
#include "Veltrano/shell/store/AppSettings.h"
#include "Veltrano/shell/lifecycle/BackgroundFetch.h"
#include "Veltrano/shell/maintenance/MaintenanceTask.h"
#include "Veltrano/shell/lifecycle/OVApplicationDelegate.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationToken.h"
#include "platform/location/Location.h"
#include "platform/services/WatchSessionDelegate.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/app/ApplicationDelegate.h"
#include "platform/ui/controller/TabBarControllerDelegate.h"
#include "platform/ui/web/StoreProductViewControllerDelegate.h"

namespace pf {
class Reachability;
}
namespace pf::ui {
class TabBarController;
class ViewController;
class Window;
}  // namespace pf::ui
namespace vbase {
class GeoService;
class LocationResult;
class OVNotificationService;
}  // namespace vbase

namespace app {

class DataStore;
class NotificationDelegate;

// The application's spine: it runs the launch in its fixed order, builds the interface, routes
// the process's changes of state to the central store, keeps the run-mode key current and hosts
// the handlers the system calls. Each callback keeps the system's name and hands its work to a
// small class. Main thread only.
class AppDelegate : public OVApplicationDelegate,
                    public pf::ui::ApplicationDelegate,
                    public vbase::GeoServiceDelegate,
                    public pf::WatchSessionDelegate,
                    public pf::ui::TabBarControllerDelegate,
                    public pf::ui::StoreProductViewControllerDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    static constexpr const char* kUITestingArgument = "-ui_testing";
    static constexpr double kMinimumBackgroundFetchInterval = 3600;
    static constexpr const char* kGeoServicePath = "/veltrano";
    static constexpr const char* kLocationIDServicePath = "/";
    // The launch option carrying the push that launched the application, until the platform names it.
    static constexpr const char* kLaunchOptionsRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
    static constexpr const char* kSearchFailedFormat = "The search could not be completed. %@";

    AppDelegate(AppSettings settings, AppNeighbours neighbours);
    ~AppDelegate() override;

    // The shared application's delegate, when it is one of these.
    static std::shared_ptr<AppDelegate> shared();

    // ---- The system's callbacks ----
    std::shared_ptr<pf::ui::Window> window() const override { return window_; }
    std::optional<bool> didFinishLaunchingWithOptions(pf::ui::Application& application,
                                                      const pf::Dictionary& options) override;
    void applicationDidBecomeActive(pf::ui::Application& application) override;
    void applicationWillResignActive(pf::ui::Application& application) override;
    void applicationDidEnterBackground(pf::ui::Application& application) override;
    void applicationWillEnterForeground(pf::ui::Application& application) override;
    void applicationWillTerminate(pf::ui::Application& application) override;
    std::optional<unsigned> supportedInterfaceOrientationsForWindow(pf::ui::Application& application,
                                                                    pf::ui::Window* window) override;
    void performFetch(pf::ui::Application& application, std::function<void(FetchResult)> completion) override;
    void didRegisterUserNotificationSettings(pf::ui::Application& application, const pf::Dictionary& settings) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(pf::ui::Application& application,
                                                          const pf::Data& token) override;
    void didFailToRegisterForRemoteNotificationsWithError(pf::ui::Application& application,
                                                          const pf::Error& error) override;
    void didReceiveRemoteNotification(pf::ui::Application& application, const pf::Dictionary& userInfo) override;
    std::optional<bool> openURL(pf::ui::Application& application, const pf::URL& url,
                                const pf::Dictionary& options) override;
    std::optional<bool> willContinueUserActivityWithType(pf::ui::Application& application,
                                                         const std::string& type) override;
    std::optional<bool> continueUserActivity(pf::ui::Application& application, pf::ui::UserActivity& activity,
                                             RestorationHandler restoration) override;
    void performActionForShortcutItem(pf::ui::Application& application, const pf::ui::ShortcutItem& item,
                                      std::function<void(bool succeeded)> completion) override;

    // ---- Watch channel ----
    void didReceiveMessage(pf::WatchSession& session, const pf::Dictionary& message, ReplyHandler reply) override;
    void didReceiveUserInfo(pf::WatchSession& session, const pf::Dictionary& userInfo) override;

    // ---- Service answers ----
    std::optional<std::string> serverForService(const pf::Object& service) override;
    std::optional<std::string> pathForService(const pf::Object& service) override;
    // Only the location search's failures are shown.
    void downloadFailedForService(const pf::Object& service, const pf::Error& error) override;

    // ---- Navigation services ----
    // Whether the consumer service's host is reachable now, as the shared delegate's probe says.
    static bool networkAvailable();
    // On the shared delegate's root screen.
    static void presentViewController(std::shared_ptr<pf::ui::ViewController> controller, bool animated);
    // The store page of another application, over whatever the root screen presents.
    static void openAppStoreWithAppID(const std::string& appID);
    void dismiss();
    void productViewControllerDidFinish(pf::ui::StoreProductViewController& controller) override;
    void setupAppearace();
    // Through the jumpToMap neighbour: selects the map tab, refreshes the map and zooms it to the
    // place with that layer.
    void jumpToMapEngineCenteredOnLocation(std::shared_ptr<vbase::LocationResult> location,
                                           const std::string& parameter);
    // Re-resolves the location-based favourite when the device has moved far from it.
    void refreshSmartFavorite();
    void locationResultForCoreLocation(const pf::Location& fix,
                                       std::function<void(std::shared_ptr<vbase::LocationResult>)> completion);
    void updateSmartFavoriteWithLocation(std::shared_ptr<vbase::LocationResult> location, const pf::Location& fix);
    static bool newLocationIsSignificantlyFarAwayFromOldLocation(const std::optional<pf::Location>& newLocation,
                                                                 const std::optional<pf::Location>& oldLocation);

    // ---- Launch steps others call as well ----
    void setupAnalyticsForApplication(pf::ui::Application& application, const pf::Dictionary& options);
    void setupInterfaceForApplication(pf::ui::Application& application);
    void setupPushNotificationsForApplication(pf::ui::Application& application);
    void checkDeviceTimeSettings();

    // ---- State ----
    const std::shared_ptr<pf::ui::TabBarController>& tabBarController() const { return tabBarController_; }
    // The player's storyboard's initial screen, made at start-up; none when it is not registered.
    const std::shared_ptr<pf::ui::ViewController>& playerController() const { return playerController_; }
    pf::ui::ViewController* rootViewController() const;
    DataStore* dataStore() const { return dataStore_.get(); }
    const std::shared_ptr<pf::Reachability>& reachability() const { return reachability_; }
    const std::shared_ptr<vbase::GeoService>& geoService() const { return geoService_; }
    const std::shared_ptr<vbase::OVNotificationService>& notificationService() const { return notificationService_; }
    const std::shared_ptr<NotificationDelegate>& notificationDelegate() const { return notificationDelegate_; }
    bool fetchingInBackground() const { return fetch_.fetchingInBackground(); }
    bool didEnterBackground() const { return didEnterBackground_; }
    std::optional<pf::Date> latestActivation() const { return latestActivation_; }
    const MaintenanceTask& maintenance() const { return maintenance_; }
    const AppSettings& settings() const { return settings_; }
    const AppNeighbours& neighbours() const { return neighbours_; }

private:
    void activateWatchSession();
    void applyUITestingSwitch(pf::ui::Application& application);
    void createGeoService();
    void observeFeaturedConfig();
    void createReachability();
    void askWelcomeTest(pf::ui::Application& application);
    void runDeleteDBCleanUp();

    AppSettings settings_;
    AppNeighbours neighbours_;
    std::shared_ptr<pf::ui::Window> window_;
    std::shared_ptr<pf::ui::TabBarController> tabBarController_;
    std::shared_ptr<pf::ui::ViewController> playerController_;
    std::shared_ptr<DataStore> dataStore_;
    std::shared_ptr<bool> cleanedDeletedDB_ = std::make_shared<bool>(false);
    std::shared_ptr<pf::Reachability> reachability_;
    std::shared_ptr<vbase::GeoService> geoService_;
    std::shared_ptr<vbase::OVNotificationService> notificationService_;
    std::shared_ptr<NotificationDelegate> notificationDelegate_;
    BackgroundFetch fetch_;
    // Fetches the system asked for before the launch made the store; they run at its end.
    std::vector<std::function<void(FetchResult)>> fetchesBeforeLaunch_;
    bool didEnterBackground_ = false;
    bool uiTesting_ = false;
    std::optional<pf::Date> latestActivation_;
    MaintenanceTask maintenance_;
    pf::NotificationToken clockObserver_;
};

}  // namespace app
