/*
 * Runs the welcome page that asks for leave to send notifications. Continue fetches the current
 * settings, hops to the main queue and lets decide choose: an existing answer ends the page, an
 * open one starts the application delegate's push set-up. That path ends in a posted notice, which
 * the page observes from viewDidLoad on and answers by finishing.
 */
#include "Veltrano/shell/onboarding/NotificationPermissionViewController.h"

#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controls/Label.h"

namespace app {

void NotificationPermissionViewController::viewDidLoad() {
    const pf::Bundle& bundle = pf::Bundle::forDeliverable("Veltrano");
    if (auto* title = titleLabel()) title->setText(bundle.localizedString("Notifications"));
    if (auto* desc = descLabel()) desc->setText(bundle.localizedString("NOTIFICATION_PERMISSION_DESC"));
    styleContinueButton();
    setSkipTitle();
    // The page owns the observer token, so a strong capture in the handler could keep the page
    // alive through its own member.
    std::weak_ptr<ViewController> weak = weak_from_this();
    observer_ = pf::NotificationCenter::defaultCenter().addObserver(
        OVApplicationRequestedNotificationsAuthorization, nullptr, [weak](const pf::Notification& notification) {
            if (auto page = std::dynamic_pointer_cast<NotificationPermissionViewController>(weak.lock()))
                page->appDidRegisterForNotifications(notification);
        });
}

void NotificationPermissionViewController::nextButtonPressed() {
    std::weak_ptr<ViewController> weak = weak_from_this();
    pf::UserNotificationCenter::current().getNotificationSettings([weak](pf::NotificationSettings settings) {
        const bool undetermined = settings.authorizationStatus == pf::NotificationSettings::AuthorizationStatus::NotDetermined;
        // The settings may arrive on another queue, while decide changes page state and may turn
        // the page. The pointer stays weak across both hops, so a page closed in the meantime is
        // skipped.
        pf::DispatchQueue::main().async([weak, undetermined] {
            if (auto page = std::dynamic_pointer_cast<NotificationPermissionViewController>(weak.lock()))
                page->decide(undetermined);
        });
    });
}

void NotificationPermissionViewController::decide(bool undetermined) {
    // Two quick taps on Continue can both fetch the settings before either result is handled; the
    // second result stops here, as does one that arrives after Skip.
    if (didFinish() || asked_) return;
    if (!undetermined) {
        finish();
        return;
    }
    // The prompt follows; the notice posted once it returned turns the page. A second Continue
    // while it is open must not set pushes up (and register with the push service) once more.
    auto delegate = AppDelegate::shared();
    if (!delegate) return;
    // Set only once a delegate was found, so that a Continue without one can be repeated.
    asked_ = true;
    delegate->setupPushNotificationsForApplication(pf::ui::Application::shared());
}

// The notice's content is not read, so a posting that this page's Continue did not cause ends the
// page too.
void NotificationPermissionViewController::appDidRegisterForNotifications(const pf::Notification&) { finish(); }

}  // namespace app
