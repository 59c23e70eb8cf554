/*
 * Keeps one application's life-cycle state and passes each system event on to its delegate, and
 * for life-cycle changes to the notification centre as well. Launching ends by making the
 * application active; leaving the foreground starts a countdown that ends the background tasks
 * still running when it runs out. Delayed work on the main loop captures a weak reference to a
 * shared liveness flag, and the countdown also carries a generation number, so a callback that
 * comes too late does nothing. The delegate may be null throughout, and each path then has its own
 * fallback answer.
 */
#include "platform/ui/app/Application.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SandboxShared.h"
#include "platform/ui/animation/AnimationContext.h"
#include "platform/ui/controller/UserActivity.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/view/Window.h"

namespace pf::ui {
namespace {

// Seconds on the environment's clock. Both the moment of entering the background and the time
// remaining are read from it, so their difference is meaningful.
double now() { return Environment::current().clock().now().timeIntervalSince1970(); }

std::string lowercase(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

Application& Application::shared() {
    // What the application's windows lean on as they go is made before the instances, so that it
    // outlives them at exit (as the constructor does for an application of its own).
    AnimationContext::main();
    NotificationCenter::defaultCenter();
    return *sandboxShared<Application>([] { return std::make_shared<Application>(); });
}

int Application::main(std::vector<std::string> arguments, std::shared_ptr<ApplicationDelegate> delegate) {
    Application& application = shared();
    application.setDelegate(std::move(delegate));
    // Tells terminate() that there is a loop to stop; an application launched without main() gets
    // only the delegate call and the notice.
    application.running_ = true;
    application.launch(std::move(arguments));
    RunLoop::main().run();
    application.running_ = false;
    return 0;
}

// The application's window outlives every view it holds, so what tearing views down calls on — the
// main loop, the animation context, the notification centre — is made first and outlives it at exit.
Application::Application() {
    AnimationContext::main();
    NotificationCenter::defaultCenter();
}

// Lowers the flag before the members are destroyed, so a posted block that still gets hold of it
// sees false and leaves this object alone.
Application::~Application() { *alive_ = false; }

void Application::post(const char* name) { NotificationCenter::defaultCenter().post(name, this); }

bool Application::launch(std::vector<std::string> arguments, Dictionary options) {
    if (launched_) {
        Log::write("application: launched once already");
        return false;
    }
    // Set before the delegate is called, so a launch attempted from inside
    // didFinishLaunchingWithOptions is refused too.
    launched_ = true;
    arguments_ = std::move(arguments);
    launchOptions_ = std::move(options);
    state_ = State::Inactive;
    bool answer = true;
    // A delegate that gives no answer counts as true. The answer is only handed back to the
    // caller: the application becomes active even after false.
    if (delegate_) answer = delegate_->didFinishLaunchingWithOptions(*this, launchOptions_).value_or(true);
    becomeActive();
    return answer;
}

void Application::becomeActive() {
    if (state_ == State::Active) return;
    // From the background the way leads through enterForeground(), which sets Inactive and calls
    // back here, so the second call takes the direct path below.
    if (state_ == State::Background) {
        enterForeground();
        return;
    }
    state_ = State::Active;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
    post(ApplicationDidBecomeActiveNotification);
}

void Application::resignActive() {
    if (state_ != State::Active) return;
    if (delegate_) delegate_->applicationWillResignActive(*this);
    post(ApplicationWillResignActiveNotification);
    // Changed last, so the delegate and the observers still read Active while they hear that it is
    // about to end.
    state_ = State::Inactive;
}

void Application::enterBackground() {
    if (state_ == State::Background) return;
    // Does nothing when the application is already inactive, so the resign notice is not sent a
    // second time.
    resignActive();
    state_ = State::Background;
    backgroundSince_ = now();
    // Must come before scheduleExpiry(), which captures the new number. Going to the background,
    // back and away again gives 1, 2 and 3: the first timer still carries 1 and is ignored when it
    // fires.
    ++backgroundGeneration_;
    scheduleExpiry();
    if (delegate_) delegate_->applicationDidEnterBackground(*this);
    post(ApplicationDidEnterBackgroundNotification);
}

void Application::enterForeground() {
    if (state_ != State::Background) return;
    ++backgroundGeneration_;  // the allowance stops counting
    // Leaving Background before becomeActive() matters: with the old state still in place the two
    // methods would call each other without end.
    state_ = State::Inactive;
    if (delegate_) delegate_->applicationWillEnterForeground(*this);
    post(ApplicationWillEnterForegroundNotification);
    becomeActive();
}

void Application::terminate() {
    if (delegate_) delegate_->applicationWillTerminate(*this);
    post(ApplicationWillTerminateNotification);
    if (running_) RunLoop::main().stop();
}

bool Application::hasArgument(const std::string& argument) const {
    return std::find(arguments_.begin(), arguments_.end(), argument) != arguments_.end();
}

std::shared_ptr<Window> Application::keyWindow() const {
    if (keyWindow_) return keyWindow_;
    return delegate_ ? delegate_->window() : nullptr;
}

unsigned Application::supportedInterfaceOrientationsForWindow(Window* window) {
    if (delegate_) {
        // An answer that is present wins whatever its mask, even 0; only an empty one falls
        // through to the root controller.
        if (const std::optional<unsigned> mask = delegate_->supportedInterfaceOrientationsForWindow(*this, window)) {
            return *mask;
        }
    }
    if (window && window->rootViewController()) return window->rootViewController()->supportedInterfaceOrientations();
    return InterfaceOrientationMaskAllButUpsideDown;
}

// Schemes are stored in lower case and looked up the same way, so "MyApp" and "myapp" are one
// entry.
void Application::registerURLScheme(const std::string& scheme) { ownSchemes_.insert(lowercase(scheme)); }

void Application::allowOpeningScheme(const std::string& scheme) { openableSchemes_.insert(lowercase(scheme)); }

bool Application::canOpenURL(const URL& url) const {
    const std::string scheme = lowercase(url.scheme());
    return ownSchemes_.count(scheme) > 0 || openableSchemes_.count(scheme) > 0;
}

void Application::openURL(const URL& url, const Dictionary& options, std::function<void(bool)> completion) {
    const std::string scheme = lowercase(url.scheme());
    bool opened = false;
    if (ownSchemes_.count(scheme)) {
        // False when there is no delegate or it gives no answer; the link is then not passed
        // outside either.
        opened = delegate_ && delegate_->openURL(*this, url, options).value_or(false);
    } else {
        // Another application (or the browser) takes it; the system keeps the record.
        openedOutside_.push_back(url);
        opened = true;
    }
    // Called before openURL returns, so the caller must be ready for it at once.
    if (completion) completion(opened);
}

Application::BackgroundTaskIdentifier Application::beginBackgroundTask(const std::string& name,
                                                                       std::function<void()> expirationHandler) {
    // Counting starts at 1, which keeps 0 free as BackgroundTaskInvalid.
    const BackgroundTaskIdentifier identifier = nextTask_++;
    tasks_[identifier] = {name, std::move(expirationHandler)};
    return identifier;
}

void Application::endBackgroundTask(BackgroundTaskIdentifier identifier) {
    // Ending BackgroundTaskInvalid is silently accepted, so callers can end an identifier they
    // never filled in; other unknown identifiers, such as one ended twice, are logged.
    if (tasks_.erase(identifier) == 0 && identifier != BackgroundTaskInvalid) {
        Log::write("application: ending a background task that does not run");
    }
}

std::vector<std::string> Application::runningBackgroundTaskNames() const {
    std::vector<std::string> names;
    // The map is ordered by identifier and identifiers grow, so the names come out in the order
    // the tasks began.
    for (const auto& [identifier, task] : tasks_) names.push_back(task.name);
    return names;
}

double Application::backgroundTimeRemaining() const {
    if (state_ != State::Background) return std::numeric_limits<double>::infinity();
    // With an allowance of 30 entered at 1000, the answer at 1012 is 18; at 1040 the sum is -10
    // and is raised to 0.
    return std::max(0.0, backgroundSince_ + allowance_ - now());
}

// The posted timer is not cancelled on return to the foreground; expireTasks() compares the
// generation instead. The allowance is read here, so a later change of it does not move a timer
// already posted.
void Application::scheduleExpiry() {
    const std::uint64_t generation = backgroundGeneration_;
    std::weak_ptr<bool> alive = alive_;
    RunLoop::main().postAfter(allowance_, [this, alive, generation] {
        const auto living = alive.lock();
        if (living && *living) expireTasks(generation);
    });
}

void Application::expireTasks(std::uint64_t generation) {
    if (generation != backgroundGeneration_ || state_ != State::Background) return;
    // Handlers may end their own task or begin others: walk a copy of who was running.
    std::vector<BackgroundTaskIdentifier> running;
    for (const auto& [identifier, task] : tasks_) running.push_back(identifier);
    for (const BackgroundTaskIdentifier identifier : running) {
        // Looked up afresh each time, because an earlier handler may have ended this task. Tasks
        // begun by a handler are not in the copied list and are left running by this pass.
        const auto at = tasks_.find(identifier);
        if (at == tasks_.end()) continue;
        // Copied out of the map, since a handler that ends its own task erases the entry, and with
        // it the stored function, while it is still running.
        const std::function<void()> handler = at->second.expiration;
        const std::string name = at->second.name;
        if (handler) handler();
        // Erases nothing when the handler already ended the task, so only tasks left open are
        // logged.
        if (tasks_.erase(identifier) > 0) {
            Log::write("application: background task \"" + name + "\" was still running when its time ran out");
        }
    }
}

bool Application::performBackgroundFetch(std::function<void(FetchResult)> done) {
    if (fetchInterval_ == BackgroundFetchIntervalNever) return false;
    // Shared by pointer because copying a std::function copies its captures: with a plain bool,
    // each copy the delegate keeps would have its own flag.
    auto once = std::make_shared<bool>(false);
    auto completion = [done = std::move(done), once](FetchResult result) {
        if (*once) {
            Log::write("application: a fetch completion was called twice");
            return;
        }
        *once = true;
        if (done) done(result);
    };
    if (!delegate_) {
        completion(FetchResult::NoData);
        return true;
    }
    delegate_->performFetch(*this, completion);
    return true;
}

void Application::performShortcutItem(const ShortcutItem& item, std::function<void(bool)> done) {
    // Wraps `done` so that the delegate can call its completion even when the caller passed none.
    auto completion = [done = std::move(done)](bool succeeded) {
        if (done) done(succeeded);
    };
    if (!delegate_) {
        completion(false);
        return;
    }
    delegate_->performActionForShortcutItem(*this, item, completion);
}

bool Application::continueUserActivity(const std::shared_ptr<UserActivity>& activity) {
    if (!activity || !delegate_) return false;
    // Only an answer equal to false stops the handover here.
    if (delegate_->willContinueUserActivityWithType(*this, activity->activityType()) == false) return false;
    // The delegate may keep the restoration handler and call it later; the weak reference keeps it
    // from prolonging the activity's life, and restoring is skipped once the activity is gone.
    std::weak_ptr<UserActivity> weak = activity;
    return delegate_
        ->continueUserActivity(*this, *activity,
                               [weak](const std::vector<Responder*>& restoring) {
                                   const auto handed = weak.lock();
                                   if (!handed) return;
                                   for (Responder* responder : restoring) {
                                       // Responders that are not view controllers are passed over,
                                       // as are null entries, for which dynamic_cast gives null.
                                       if (auto* controller = dynamic_cast<ViewController*>(responder)) {
                                           controller->restoreUserActivityState(*handed);
                                       }
                                   }
                               })
        .value_or(false);
}

void Application::registerForRemoteNotifications() { ++pendingRegistrations_; }

void Application::deliverDeviceToken(const Data& token) {
    if (pendingRegistrations_ == 0) {
        Log::write("application: a device token arrived that no one asked for");
        return;
    }
    // One delivery settles all waiting registrations: after three requests the first token brings
    // the count to 0, and a second token is dropped.
    pendingRegistrations_ = 0;
    registered_ = true;
    if (delegate_) delegate_->didRegisterForRemoteNotificationsWithDeviceToken(*this, token);
}

void Application::deliverRegistrationError(const Error& error) {
    if (pendingRegistrations_ == 0) {
        Log::write("application: a registration error arrived that no one asked for");
        return;
    }
    pendingRegistrations_ = 0;
    // An error also clears a registration that succeeded earlier.
    registered_ = false;
    if (delegate_) delegate_->didFailToRegisterForRemoteNotificationsWithError(*this, error);
}

void Application::receiveRemoteNotification(const Dictionary& userInfo) {
    if (delegate_) delegate_->didReceiveRemoteNotification(*this, userInfo);
}

void Application::registerUserNotificationSettings(const Dictionary& settings) {
    std::weak_ptr<bool> alive = alive_;
    RunLoop::main().post([this, alive, settings] {
        const auto living = alive.lock();
        // The delegate is checked when the block runs, so one set or removed after the request is
        // taken into account.
        if (living && *living && delegate_) delegate_->didRegisterUserNotificationSettings(*this, settings);
    });
}

void Application::didReceiveMemoryWarning() {
    if (delegate_) delegate_->applicationDidReceiveMemoryWarning(*this);
    post(ApplicationDidReceiveMemoryWarningNotification);
    const std::shared_ptr<Window> window = keyWindow();
    if (window && window->rootViewController()) warnTree(*window->rootViewController());
}

void Application::warnTree(ViewController& controller) {
    controller.didReceiveMemoryWarning();
    // Walks a copy, which holds the children alive and keeps the loop valid if a controller drops
    // children on the warning. The order is parent, then each child's whole subtree, then whatever
    // the controller presents.
    for (const std::shared_ptr<ViewController>& child : std::vector(controller.childViewControllers())) warnTree(*child);
    if (const std::shared_ptr<ViewController> presented = controller.presentedPtr()) warnTree(*presented);
}

}  // namespace pf::ui
