/*
 * Sets up notifications at launch level by issuing the permission request, the categories and the
 * remote registration in one go. The registration does not depend on the user's answer, which is
 * only announced as a notice.
 */
#include "Veltrano/shell/push/PushSetup.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/NotificationOptions.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/ui/app/Application.h"

namespace app {

void PushSetup::run(pf::ui::Application& application, const void* sender) {
    auto& centre = pf::UserNotificationCenter::current();
    const unsigned options =
        pf::kNotificationAuthorizationAlert | pf::kNotificationAuthorizationSound | pf::kNotificationAuthorizationBadge;
    // Both arguments are ignored: granted, denied and failed post the same notice, so a listener
    // must find out the outcome itself.
    centre.requestAuthorization(options, [sender](bool, pf::Error) {
        pf::DispatchQueue::main().async([sender] {
            pf::NotificationCenter::defaultCenter().post(OVApplicationRequestedNotificationsAuthorization, sender);
        });
    });
    centre.setNotificationCategories({{kWeatherUpdateCategory}, {kNewsCategory}});
    application.registerForRemoteNotifications();
}

}  // namespace app
