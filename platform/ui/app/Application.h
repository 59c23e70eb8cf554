#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/ui/app/ApplicationDelegate.h"
#include "platform/ui/app/ShortcutItem.h"
#include "platform/ui/controller/InterfaceOrientation.h"

namespace pf::ui {

class UserActivity;
class ViewController;
class Window;

// The running application as the system sees it: its delegate, its state and the life-cycle
// notices that go with each change, the process arguments and launch options, the key window,
// links, background tasks and fetches, the icon's badge and quick actions, activities handed
// over and remote-notification registration. The host (or a test) drives the changes the system
// would make. Background tasks run out on the environment's clock. Main thread only.
class Application {
public:
    enum class State { Active, Inactive, Background };
    using BackgroundTaskIdentifier = std::uint64_t;
    using FetchResult = ApplicationDelegate::FetchResult;
    static constexpr BackgroundTaskIdentifier BackgroundTaskInvalid = 0;
    static constexpr double BackgroundFetchIntervalMinimum = 0;
    static constexpr double BackgroundFetchIntervalNever = std::numeric_limits<double>::infinity();
    // How long the system lets background tasks run after the application left the foreground.
    static constexpr double kDefaultBackgroundTimeAllowance = 30;

    // The sandbox's application (the process's, in the application): each test's fresh sandbox
    // starts from one not yet launched. Tests that want one of their own make one.
    static Application& shared();
    // The entry point's loop: the shared application takes `delegate`, launches with `arguments`
    // and runs the main loop until it terminates; answers the process's exit status.
    static int main(std::vector<std::string> arguments, std::shared_ptr<ApplicationDelegate> delegate);
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }

    // The life cycle. Launching makes the application inactive, asks the delegate, then makes it
    // active; entering the background passes through inactive, entering the foreground back
    // through it. Each change tells the delegate, then posts its notice.
    bool launch(std::vector<std::string> arguments, Dictionary options = {});
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    // Tells the delegate and posts the notice; a running main loop (Application::main) then ends.
    void terminate();
    State applicationState() const { return state_; }
    const std::vector<std::string>& arguments() const { return arguments_; }
    bool hasArgument(const std::string& argument) const;
    const Dictionary& launchOptions() const { return launchOptions_; }

    // The window set here, else the delegate's.
    std::shared_ptr<Window> keyWindow() const;
    void setKeyWindow(std::shared_ptr<Window> window) { keyWindow_ = std::move(window); }
    InterfaceOrientation statusBarOrientation() const { return statusBarOrientation_; }
    void setStatusBarOrientation(InterfaceOrientation orientation) { statusBarOrientation_ = orientation; }
    // The delegate's answer, else the root controller's.
    unsigned supportedInterfaceOrientationsForWindow(Window* window);

    // Links: the application's own schemes go to the delegate; the others are recorded as opened
    // outside. canOpenURL answers yes for the own schemes, http, https and those allowed here.
    void registerURLScheme(const std::string& scheme);
    void allowOpeningScheme(const std::string& scheme);
    bool canOpenURL(const URL& url) const;
    void openURL(const URL& url, const Dictionary& options = {}, std::function<void(bool)> completion = {});
    const std::vector<URL>& urlsOpenedOutside() const { return openedOutside_; }

    // Background tasks: each runs until ended; once the application is in the background the
    // system's allowance counts down, and at its end each task still running hears its
    // expiration handler (and is ended if the handler did not end it).
    BackgroundTaskIdentifier beginBackgroundTask(const std::string& name, std::function<void()> expirationHandler);
    void endBackgroundTask(BackgroundTaskIdentifier identifier);
    std::vector<std::string> runningBackgroundTaskNames() const;
    // Infinite while not in the background.
    double backgroundTimeRemaining() const;
    void setBackgroundTimeAllowance(double seconds) { allowance_ = seconds; }

    // Background fetch: a test (or the host) triggers one; the delegate's answer reaches `done`.
    double minimumBackgroundFetchInterval() const { return fetchInterval_; }
    void setMinimumBackgroundFetchInterval(double seconds) { fetchInterval_ = seconds; }
    // False (and nothing asked) while the interval is "never".
    bool performBackgroundFetch(std::function<void(FetchResult)> done);

    int applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(int badge) { badge_ = badge; }
    const std::vector<ShortcutItem>& shortcutItems() const { return shortcuts_; }
    void setShortcutItems(std::vector<ShortcutItem> items) { shortcuts_ = std::move(items); }
    void performShortcutItem(const ShortcutItem& item, std::function<void(bool)> done = {});

    // An activity handed over from elsewhere: the delegate is asked whether it will take the
    // type, then given the activity; the responders it hands to the restoration handler restore
    // their state from it. Answers the delegate's answer (false when it has none).
    bool continueUserActivity(const std::shared_ptr<UserActivity>& activity);

    // Remote notifications: a registration waits until a test (or the host) delivers a token or
    // an error; a delivery without a registration waiting is dropped.
    void registerForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return registered_; }
    int pendingRemoteRegistrations() const { return pendingRegistrations_; }
    void deliverDeviceToken(const Data& token);
    void deliverRegistrationError(const Error& error);
    void receiveRemoteNotification(const Dictionary& userInfo);
    // Answered on the next turn of the main loop with the settings asked for.
    void registerUserNotificationSettings(const Dictionary& settings);

    bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
    void setNetworkActivityIndicatorVisible(bool visible) { networkActivity_ = visible; }
    bool applicationSupportsShakeToEdit() const { return shakeToEdit_; }
    void setApplicationSupportsShakeToEdit(bool supports) { shakeToEdit_ = supports; }
    // The system running short of memory: the delegate, the notice, then the controllers of the
    // key window.
    void didReceiveMemoryWarning();

private:
    struct Task {
        std::string name;
        std::function<void()> expiration;
    };

    void post(const char* name);
    void scheduleExpiry();
    void expireTasks(std::uint64_t generation);
    static void warnTree(ViewController& controller);

    std::shared_ptr<ApplicationDelegate> delegate_;
    State state_ = State::Inactive;
    bool launched_ = false;
    bool running_ = false;
    std::vector<std::string> arguments_;
    Dictionary launchOptions_;
    std::shared_ptr<Window> keyWindow_;
    InterfaceOrientation statusBarOrientation_ = InterfaceOrientation::Portrait;
    std::set<std::string> ownSchemes_;
    std::set<std::string> openableSchemes_{"http", "https"};
    std::vector<URL> openedOutside_;
    std::map<BackgroundTaskIdentifier, Task> tasks_;
    BackgroundTaskIdentifier nextTask_ = 1;
    double allowance_ = kDefaultBackgroundTimeAllowance;
    double backgroundSince_ = 0;
    std::uint64_t backgroundGeneration_ = 0;
    double fetchInterval_ = BackgroundFetchIntervalNever;
    int badge_ = 0;
    std::vector<ShortcutItem> shortcuts_;
    bool registered_ = false;
    int pendingRegistrations_ = 0;
    bool networkActivity_ = false;
    bool shakeToEdit_ = true;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pf::ui
