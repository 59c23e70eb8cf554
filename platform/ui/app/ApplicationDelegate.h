/*
 * Gives the application's messages default bodies, so that a delegate overrides just the ones it
 * handles. Questions answer through std::optional, which keeps an answer of false or zero apart
 * from no answer. The two messages with a completion answer through it instead of a return value,
 * and their defaults call it before they return. Nothing is stored here: what a message is about
 * comes in with its arguments.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/ui/app/ShortcutItem.h"

namespace pf::ui {

class Application;
class Responder;
class UserActivity;
class Window;

// The application's delegate: the launch, the changes of state and the messages the system
// hands the application. Every message is optional: a notice does nothing, a question answers
// nullopt (not implemented: the system's own answer), a message with a completion calls it with
// the answer of one that does nothing.
class ApplicationDelegate {
public:
    enum class FetchResult { NewData, NoData, Failed };
    using RestorationHandler = std::function<void(const std::vector<Responder*>& restoring)>;

    // Virtual so that a delegate deleted through this base is destroyed as the type it really is.
    virtual ~ApplicationDelegate() = default;

    // The main window the delegate keeps.
    virtual std::shared_ptr<Window> window() const { return nullptr; }

    virtual std::optional<bool> didFinishLaunchingWithOptions(Application& application, const Dictionary& options) {
        (void)application, (void)options;
        // nullopt is not false. A bare test of the returned optional tells only whether there is
        // an answer; the bool inside has to be read separately, so an override that returns false
        // still counts as implemented.
        return std::nullopt;
    }
    virtual void applicationDidBecomeActive(Application& application) { (void)application; }
    virtual void applicationWillResignActive(Application& application) { (void)application; }
    virtual void applicationDidEnterBackground(Application& application) { (void)application; }
    virtual void applicationWillEnterForeground(Application& application) { (void)application; }
    virtual void applicationWillTerminate(Application& application) { (void)application; }
    virtual void applicationDidReceiveMemoryWarning(Application& application) { (void)application; }
    virtual std::optional<unsigned> supportedInterfaceOrientationsForWindow(Application& application, Window* window) {
        (void)application, (void)window;
        return std::nullopt;
    }

    // The completion is taken by value, so an override may move it away and call it once its work
    // has ended. It must hold a function: calling an empty std::function throws
    // std::bad_function_call.
    virtual void performFetch(Application& application, std::function<void(FetchResult)> completion) {
        (void)application;
        // NoData rather than Failed, since a delegate that fetches nothing has not met an error.
        completion(FetchResult::NoData);
    }
    virtual std::optional<bool> openURL(Application& application, const URL& url, const Dictionary& options) {
        (void)application, (void)url, (void)options;
        return std::nullopt;
    }
    virtual std::optional<bool> willContinueUserActivityWithType(Application& application, const std::string& type) {
        (void)application, (void)type;
        return std::nullopt;
    }
    virtual std::optional<bool> continueUserActivity(Application& application, UserActivity& activity,
                                                     RestorationHandler restoration) {
        (void)application, (void)activity, (void)restoration;
        // The restoration handler is left uncalled here, as there are no responders to hand it.
        return std::nullopt;
    }
    virtual void performActionForShortcutItem(Application& application, const ShortcutItem& item,
                                              std::function<void(bool succeeded)> completion) {
        (void)application, (void)item;
        // Reports that the action was not carried out, so the caller still gets its one answer.
        completion(false);
    }

    virtual void didRegisterUserNotificationSettings(Application& application, const Dictionary& settings) {
        (void)application, (void)settings;
    }
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application& application, const Data& token) {
        (void)application, (void)token;
    }
    virtual void didFailToRegisterForRemoteNotificationsWithError(Application& application, const Error& error) {
        (void)application, (void)error;
    }
    virtual void didReceiveRemoteNotification(Application& application, const Dictionary& userInfo) {
        (void)application, (void)userInfo;
    }
};

}  // namespace pf::ui
