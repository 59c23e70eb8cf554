/*
 * Starts the app and passes system events on to the parts that handle them, such as push payloads,
 * links, watch messages and background fetches. The launch makes the store first and then the
 * services, the window and the tabs that use it. Callbacks that need the store test dataStore_,
 * since they can arrive before the launch has set it. Closures that call back into the delegate
 * hold it weakly, so the delegate must itself be owned by a shared_ptr. The static navigation
 * services find the running instance through shared() and do nothing, or answer false, without
 * one.
 */
#include "Veltrano/shell/lifecycle/AppDelegate.h"

#include <utility>

#include "Veltrano/favourites/LocationManager.h"
#include "VeltranoBaseFramework/data/location/OVLocationIDService.h"
#include "VeltranoBaseFramework/data/search/GeoService.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoUIFramework/symbols/OVWeatherSymbols.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/lifecycle/DeviceClockCheck.h"
#include "Veltrano/shell/links/LinkRouter.h"
#include "Veltrano/shell/push/NotificationDelegate.h"
#include "Veltrano/shell/window/OrientationRule.h"
#include "Veltrano/shell/push/PushPayload.h"
#include "Veltrano/shell/push/PushRegistration.h"
#include "Veltrano/shell/push/PushSetup.h"
#include "VeltranoBaseFramework/data/push/OVNotificationService.h"
#include "Veltrano/shell/lifecycle/RatingPromptSetup.h"
#include "Veltrano/shell/analytics/RunMode.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/shell/appearance/ShellAppearance.h"
#include "Veltrano/shell/window/ShellInterface.h"
#include "Veltrano/shell/favorites/SmartFavoriteRefresh.h"
#include "Veltrano/shell/watch/WatchChannel.h"
#include "Veltrano/shell/watch/WatchHelp.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/services/WatchSession.h"
#include "platform/ui/appearance/Appearance.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/rating/RatingPrompt.h"
#include "platform/ui/presentation/AlertAction.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/view/Window.h"
#include "platform/ui/web/StoreProductViewController.h"

namespace app {

using pf::ui::Application;

namespace {

pf::UserDefaults& standard() { return pf::UserDefaults::standardUserDefaults(); }
pf::UserDefaults& group() { return pf::UserDefaults::suite(keys::kGroupSuite); }

// With the analytics gate closed the run mode keeps its last value.
void setRunModeIfAllowed(const char* mode) {
    if (AnalyticsGate::isOpen()) RunMode::set(mode);
}

}  // namespace

AppDelegate::AppDelegate(AppSettings settings, AppNeighbours neighbours)
    : settings_(std::move(settings)), neighbours_(std::move(neighbours)) {}

AppDelegate::~AppDelegate() = default;

std::shared_ptr<AppDelegate> AppDelegate::shared() {
    // Null when the application has no delegate or one of another class, so callers have to test
    // the result.
    return std::dynamic_pointer_cast<AppDelegate>(Application::shared().delegate());
}

pf::ui::ViewController* AppDelegate::rootViewController() const {
    return window_ ? window_->rootViewController() : nullptr;
}

// ---- Launch -----------------------------------------------------------------------------

std::optional<bool> AppDelegate::didFinishLaunchingWithOptions(Application& application,
                                                               const pf::Dictionary& options) {
    // The watch session starts before there is a store; storeOf gives the channel a null store
    // until dataStore_ is set.
    activateWatchSession();
    setupAnalyticsForApplication(application, options);
    // A store maker among the neighbours takes precedence over the process-wide store. From here
    // on the callbacks that test dataStore_ do their work.
    dataStore_ = neighbours_.store ? neighbours_.store() : DataStore::sharedPointer();
    // Needs the store, whose settings it changes, and has to run before uiTesting_ is read further
    // down.
    applyUITestingSwitch(application);
    createGeoService();
    if (neighbours_.synchronizeStations) neighbours_.synchronizeStations();
    setupInterfaceForApplication(application);
    application.setApplicationSupportsShakeToEdit(false);
    observeFeaturedConfig();
    RatingPromptSetup::apply(pf::ui::RatingPrompt::sharedInstance(), settings_);
    application.setMinimumBackgroundFetchInterval(kMinimumBackgroundFetchInterval);
    createReachability();
    // A start from a notification carries the payload in the options. It takes the same path as a
    // push received later, but only now that the store and the window exist. A missing key or a
    // value that is no dictionary skips it.
    if (const pf::Value* push = pf::find(options, kLaunchOptionsRemoteNotificationKey); push && push->dictionary())
        PushPayload::handlePushWithContent(*this, application, *push->dictionary());
    // A UI test run skips the welcome question, and with it the push set-up, the launch count and
    // the location request that follow its answer.
    if (!uiTesting_) askWelcomeTest(application);
    // Fetches asked for before the launch made the store run now.
    for (auto& completion : std::exchange(fetchesBeforeLaunch_, {})) performFetch(application, std::move(completion));
    return true;
}

void AppDelegate::activateWatchSession() {
    if (!pf::WatchSession::isSupported()) return;
    auto& session = pf::WatchSession::defaultSession();
    // The delegate is set before activation, so whatever the session delivers once active has a
    // receiver.
    session.setDelegate(std::static_pointer_cast<pf::WatchSessionDelegate>(shared_from_this()));
    session.activate();
}

void AppDelegate::setupAnalyticsForApplication(Application&, const pf::Dictionary&) {
    pf::AnalyticsSink::shared().configure();
    // The sink is configured whatever the gate says; the run mode and the widget flag below need
    // it open.
    if (!AnalyticsGate::isOpen()) return;
    RunMode::set(RunMode::kLaunched);
    // The second flag makes this a one-time step: the first launch that finds the widget installed
    // sets it, and later launches skip the write.
    if (group().boolForKey(keys::kSuiteWidgetInstalled) && !group().boolForKey(keys::kSuiteLoggedWidgetEvent))
        group().setBool(true, keys::kSuiteLoggedWidgetEvent);
}

void AppDelegate::applyUITestingSwitch(Application& application) {
    uiTesting_ = application.hasArgument(kUITestingArgument);
    if (!uiTesting_) return;
    // Both features are switched off in the store itself, so dataStore_ must already be set.
    dataStore_->setSmartFavoriteEnabled(false);
    dataStore_->setNetatmoEnabled(false);
}

void AppDelegate::createGeoService() {
    geoService_ = std::make_shared<vbase::GeoService>();
    // serverForService and pathForService recognise this service by its type and give it its host
    // and path; downloadFailedForService shows its failures.
    geoService_->setServiceDelegate(std::static_pointer_cast<vbase::GeoServiceDelegate>(shared_from_this()));
}

void AppDelegate::setupInterfaceForApplication(Application& application) {
    // A window that is already there is kept, and the interface is set up in it.
    if (!window_) window_ = ShellInterface::makeWindow();
    tabBarController_ = ShellInterface::setupInterface(
        *window_, std::static_pointer_cast<pf::ui::TabBarControllerDelegate>(shared_from_this()));
    // The radar and satellite player loads with the interface and stands in no tab.
    if (auto storyboard = pf::ui::Storyboard::named(ShellInterface::kPlayerStoryboard))
        playerController_ = storyboard->instantiateInitialViewController();
    // The look has to be set up before applyToTree below can hand it to views that are already in
    // the window.
    setupAppearace();
    // The proxies reach views as they enter the window, and the root's views entered it when the
    // window was made: they take the look now, before the window shows.
    if (auto* root = rootViewController()) pf::ui::Appearance::shared().applyToTree(root->view());
    window_->makeKeyAndVisible();
    application.setKeyWindow(window_);
}

void AppDelegate::setupAppearace() { ShellAppearance::setupAppearance(window_.get()); }

void AppDelegate::observeFeaturedConfig() {
    // The notification centre keeps the closure, so a strong pointer in it would keep the delegate
    // alive as well. Once the delegate is gone the lock fails and the notification has no effect.
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    clockObserver_ = pf::NotificationCenter::defaultCenter().addObserver(
        FeaturedConfigUpdatedNotification, nullptr, [weak](const pf::Notification&) {
            if (auto self = weak.lock()) self->checkDeviceTimeSettings();
        });
}

void AppDelegate::checkDeviceTimeSettings() {
    if (!dataStore_) return;
    DeviceClockCheck::check(dataStore_->featuredConfig(), rootViewController());
}

void AppDelegate::createReachability() {
    auto url = pf::URL::parse(settings_.weatherHost);
    // Reachability takes a host name. A setting that parses as a URL gives its host part, and one
    // that does not parse is passed on whole.
    reachability_ = pf::Reachability::reachabilityWithHostName(url ? url->host() : settings_.weatherHost);
    // The answer is not used here; networkAvailable asks for the status again on each call.
    reachability_->currentReachabilityStatus();
}

// Asks whether the welcome screen is due and carries on only if it is not. Without a welcome
// neighbour the question is never asked, so none of the steps in the closure run.
void AppDelegate::askWelcomeTest(Application& application) {
    if (!neighbours_.welcome) return;
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    // Held as a raw pointer, so the application object must still exist when the answer comes; the
    // delegate may be gone by then, which the lock finds out.
    Application* app = &application;
    neighbours_.welcome->shouldShowWelcomeScreenWithCompletionHandler([weak, app](bool show) {
        auto self = weak.lock();
        // If the welcome screen is to show, push set-up, launch count and location request are all
        // left out here.
        if (!self || show) return;
        self->setupPushNotificationsForApplication(*app);
        pf::ui::RatingPrompt::sharedInstance().appLaunched(true);
        // One location manager gets the request: the supplied one if there is one, else the shared
        // one.
        if (self->neighbours_.location)
            self->neighbours_.location->requestWhenInUseAuthorization();
        else
            LocationManager::shared().requestWhenInUseAuthorization();
    });
}

void AppDelegate::setupPushNotificationsForApplication(Application& application) {
    // A new delegate at each set-up; the centre holds it weakly, the application delegate keeps it.
    notificationDelegate_ = std::make_shared<NotificationDelegate>();
    // The centre has its delegate before the push set-up runs, so nothing it delivers from then on
    // lacks a receiver.
    pf::UserNotificationCenter::current().setDelegate(notificationDelegate_);
    PushSetup::run(application, this);
}

// ---- Life cycle -------------------------------------------------------------------------

void AppDelegate::applicationDidBecomeActive(Application& application) {
    // Before the launch there is no store to set up; the launch is followed by its own activation.
    if (!dataStore_) return;
    setRunModeIfAllowed(RunMode::kActive);
    didEnterBackground_ = false;
    latestActivation_ = pf::Date::now();
    // Runs at every activation, so it has to bear repeated calls. It comes before the steps below
    // that work with the stored data.
    dataStore_->dbSetup();
    dataStore_->loadFeaturedConfig();
    runDeleteDBCleanUp();
    // Zero removes the badge; applicationWillEnterForeground does the same on the way back from
    // the background.
    application.setApplicationIconBadgeNumber(0);
    WatchHelp::showIfDue(group(), standard(), settings_.webSite, neighbours_, rootViewController());
}

// The mapping database reported corruption: the weather store and the symbol cache are cleaned
// once per run. The flag stays, so the mapping database replaces itself at the next start.
void AppDelegate::runDeleteDBCleanUp() {
    // The flag becomes true only after a successful cleaning, so a failed one is tried again at
    // the next activation.
    if (!standard().boolForKey(keys::kDeleteDB) || *cleanedDeletedDB_) return;
    // The completion shares ownership of the flag instead of holding the delegate, so it can still
    // write the result after the delegate is gone.
    auto cleaned = cleanedDeletedDB_;
    auto* weather = dataStore_->weatherService();
    // The store's own weather service is cleaned if it has one, else the shared one.
    if (!weather) weather = &vbase::WeatherService::sharedManager();
    weather->cleanDBSynchronous(true, [cleaned](bool success, const pf::Error&) {
        // The flag is written on the main queue, wherever the completion runs. The `or` keeps an
        // earlier success: true followed by a failed cleaning stays true.
        pf::DispatchQueue::main().async([cleaned, success] { *cleaned = *cleaned || success; });
    });
    // The symbols are cleared whether or not the weather cleaning succeeds.
    vui::OVWeatherSymbols::clearCache();
}

// Losing the active state alone changes nothing; run mode and maintenance wait for
// applicationDidEnterBackground.
void AppDelegate::applicationWillResignActive(Application&) {}

void AppDelegate::applicationDidEnterBackground(Application& application) {
    // Before the launch nothing is stored that the maintenance could keep.
    if (!dataStore_) return;
    setRunModeIfAllowed(RunMode::kBackground);
    didEnterBackground_ = true;
    maintenance_.run(application, *dataStore_);
}

// No step here touches the store, so there is no test of dataStore_ as in the callbacks around it.
void AppDelegate::applicationWillEnterForeground(Application& application) {
    setRunModeIfAllowed(RunMode::kForeground);
    pf::ui::RatingPrompt::sharedInstance().appEnteredForeground(true);
    application.setApplicationIconBadgeNumber(0);
}

void AppDelegate::applicationWillTerminate(Application&) {
    // The settings are written whatever the analytics gate says; only the run mode depends on it.
    if (dataStore_) dataStore_->writeSettings();
    setRunModeIfAllowed(RunMode::kTerminating);
}

std::optional<unsigned> AppDelegate::supportedInterfaceOrientationsForWindow(Application&, pf::ui::Window*) {
    // The window asked about plays no part. The rule goes by the tab bar controller, which is null
    // until the interface has been set up.
    return OrientationRule::supportedInterfaceOrientations(tabBarController_.get());
}

void AppDelegate::performFetch(Application&, std::function<void(FetchResult)> completion) {
    if (!dataStore_) {
        // The completion waits here until the launch has a store. The launch then takes the whole
        // list and sends each completion through this method again, this time with dataStore_ set.
        fetchesBeforeLaunch_.push_back(std::move(completion));
        return;
    }
    fetch_.perform(*dataStore_, std::move(completion));
}

// ---- Watch channel ------------------------------------------------------------------------

namespace {
// The delegate's store once the launch took it; a message before that gets the empty reply
// rather than making the store on the channel's queue.
WatchChannel::StoreProvider storeOf(std::weak_ptr<AppDelegate> weak) {
    // The lookup happens when the channel asks, not when the closure is made, so a store set in
    // the meantime is found. shared_from_this gives the channel a share in the store, which keeps
    // it alive while a message is answered, even if the delegate goes.
    return [weak]() -> std::shared_ptr<DataStore> {
        auto self = weak.lock();
        return self && self->dataStore() ? self->dataStore()->shared_from_this() : nullptr;
    };
}
}  // namespace

void AppDelegate::didReceiveMessage(pf::WatchSession&, const pf::Dictionary& message, ReplyHandler reply) {
    // The reply handler is moved on, so from here answering the message is up to WatchChannel.
    WatchChannel::didReceiveMessage(storeOf(weak_from_this()), neighbours_.mapTileLoader, message, std::move(reply));
}

void AppDelegate::didReceiveUserInfo(pf::WatchSession&, const pf::Dictionary& userInfo) {
    WatchChannel::didReceiveUserInfo(storeOf(weak_from_this()), userInfo);
}

// ---- Push registration --------------------------------------------------------------------

void AppDelegate::didRegisterUserNotificationSettings(Application&, const pf::Dictionary& settings) {
    PushRegistration::didRegisterUserNotificationSettings(settings);
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(Application&, const pf::Data& token) {
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    // The maker's notification server answers on the content host.
    PushRegistration::didRegisterForRemoteNotificationsWithDeviceToken(
        token, settings_.contentHost, [weak](std::shared_ptr<vbase::OVNotificationService> service) {
            // The delegate keeps the service for later use; if the delegate is gone when the
            // service arrives, the service is let go.
            if (auto self = weak.lock()) self->notificationService_ = std::move(service);
        });
}

// A failed registration is passed over without a message, and notificationService_ keeps what it
// held.
void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(Application&, const pf::Error&) {}

void AppDelegate::didReceiveRemoteNotification(Application& application, const pf::Dictionary& userInfo) {
    // The launch sends a payload found in its options down the same path.
    PushPayload::handlePushWithContent(*this, application, userInfo);
}

// ---- Links, activities and quick actions ---------------------------------------------------

std::optional<bool> AppDelegate::openURL(Application&, const pf::URL& url, const pf::Dictionary&) {
    return LinkRouter::openURL(*this, url);
}

std::optional<bool> AppDelegate::willContinueUserActivityWithType(Application&, const std::string& type) {
    // Only the type is known at this point; the activity itself follows in continueUserActivity.
    return LinkRouter::willContinueUserActivityWithType(type);
}

std::optional<bool> AppDelegate::continueUserActivity(Application&, pf::ui::UserActivity& activity,
                                                      RestorationHandler) {
    return LinkRouter::continueUserActivity(*this, activity);
}

void AppDelegate::performActionForShortcutItem(Application&, const pf::ui::ShortcutItem& item,
                                               std::function<void(bool)> completion) {
    bool known = LinkRouter::performActionForShortcutItem(*this, item.type);
    // The completion also runs for an unknown type, with false; an empty completion is skipped.
    if (completion) completion(known);
}

// ---- Service answers --------------------------------------------------------------------

std::optional<std::string> AppDelegate::serverForService(const pf::Object& service) {
    // The service's class selects the answer, and any class but these two gets none.
    if (dynamic_cast<const vbase::GeoService*>(&service)) return settings_.weatherHost;
    if (dynamic_cast<const vbase::OVLocationIDService*>(&service)) return settings_.locationIDHost;
    return std::nullopt;
}

std::optional<std::string> AppDelegate::pathForService(const pf::Object& service) {
    // Tests for the same two classes as serverForService. A service added to one method needs its
    // entry in the other too, or it gets a host without a path or a path without a host.
    if (dynamic_cast<const vbase::GeoService*>(&service)) return std::string(kGeoServicePath);
    if (dynamic_cast<const vbase::OVLocationIDService*>(&service)) return std::string(kLocationIDServicePath);
    return std::nullopt;
}

void AppDelegate::downloadFailedForService(const pf::Object& service, const pf::Error& error) {
    // Only a failed search is shown to the user; failures of other services end here.
    if (!dynamic_cast<const vbase::GeoService*>(&service)) return;
    auto* root = rootViewController();
    if (!root) return;
    const auto& bundle = pf::Bundle::forDeliverable("Veltrano");
    // The translated format receives the error's own description as its argument, so each
    // translation needs a placeholder for it.
    auto alert = std::make_shared<pf::ui::AlertController>(
        bundle.localizedString("Error"),
        pf::format(bundle.localizedString(kSearchFailedFormat), error.localizedDescription()));
    alert->addAction(
        std::make_shared<pf::ui::AlertAction>(bundle.localizedString("OK"), pf::ui::AlertAction::Style::Cancel));
    root->presentViewController(alert, true);
}

// ---- Navigation services ----------------------------------------------------------------

bool AppDelegate::networkAvailable() {
    auto delegate = shared();
    // Before createReachability has run the answer is false, the same as with no network.
    if (!delegate || !delegate->reachability_) return false;
    return delegate->reachability_->currentReachabilityStatus() != pf::Reachability::Status::NotReachable;
}

void AppDelegate::presentViewController(std::shared_ptr<pf::ui::ViewController> controller, bool animated) {
    // Without a delegate, a window or a root controller, nothing is presented and the controller
    // passed in is dropped.
    auto delegate = shared();
    if (auto* root = delegate ? delegate->rootViewController() : nullptr)
        root->presentViewController(std::move(controller), animated);
}

void AppDelegate::openAppStoreWithAppID(const std::string& appID) {
    auto delegate = shared();
    // The page goes on top of whatever is already presented. With the root presenting A and A
    // presenting B, the loop below ends at B.
    pf::ui::ViewController* top = delegate ? delegate->rootViewController() : nullptr;
    if (!top) return;
    while (auto* presented = top->presentedViewController()) top = presented;
    auto page = std::make_shared<pf::ui::StoreProductViewController>();
    // The delegate cannot be null here, since `top` was reached through it. It is told when the
    // user is done and closes the page in productViewControllerDidFinish.
    page->setDelegate(std::static_pointer_cast<pf::ui::StoreProductViewControllerDelegate>(delegate));
    // Loading is requested before the page is presented, and the presentation does not wait for a
    // result.
    page->loadProductWithParameters({{pf::ui::StoreProductViewController::kParameterITunesItemIdentifier, pf::Value(appID)},
                                     {pf::ui::StoreProductViewController::kParameterAffiliateToken,
                                      pf::Value(delegate->settings_.affiliateToken)}});
    top->presentViewController(page, true);
}

void AppDelegate::dismiss() {
    if (auto* root = rootViewController()) root->dismissViewController(true);
}

void AppDelegate::jumpToMapEngineCenteredOnLocation(std::shared_ptr<vbase::LocationResult> location,
                                                    const std::string& parameter) {
    // The jump is supplied from outside, and without it the request is dropped. Both controllers
    // handed over can be null before the interface is set up.
    if (neighbours_.jumpToMap)
        neighbours_.jumpToMap(tabBarController_.get(), rootViewController(), std::move(location), parameter);
}

void AppDelegate::refreshSmartFavorite() { SmartFavoriteRefresh::refreshSmartFavorite(*this); }

void AppDelegate::locationResultForCoreLocation(const pf::Location& fix,
                                                std::function<void(std::shared_ptr<vbase::LocationResult>)> completion) {
    SmartFavoriteRefresh::locationResultForCoreLocation(*this, fix, std::move(completion));
}

void AppDelegate::updateSmartFavoriteWithLocation(std::shared_ptr<vbase::LocationResult> location,
                                                  const pf::Location& fix) {
    // Without a store the location is dropped, not kept for later as an early fetch is.
    if (dataStore_) SmartFavoriteRefresh::updateSmartFavoriteWithLocation(*dataStore_, std::move(location), fix);
}

bool AppDelegate::newLocationIsSignificantlyFarAwayFromOldLocation(const std::optional<pf::Location>& newLocation,
                                                                   const std::optional<pf::Location>& oldLocation) {
    // Both locations are optional and are passed on as they come, so the case of a missing one is
    // decided in SmartFavoriteRefresh.
    return SmartFavoriteRefresh::newLocationIsSignificantlyFarAwayFromOldLocation(newLocation, oldLocation);
}

void AppDelegate::productViewControllerDidFinish(pf::ui::StoreProductViewController& controller) {
    // Closes the store page that openAppStoreWithAppID presented with this object as its delegate.
    controller.dismissViewController(true);
}

}  // namespace app
