#pragma once

#include <functional>

#include "platform/foundation/Object.h"
#include "platform/services/NotificationOptions.h"
#include "platform/services/NotificationResponse.h"
#include "platform/services/UserNotification.h"

namespace pf {

class UserNotificationCenter;

// Told, on the main queue, of notifications that arrive while the application is active and of
// the user's responses. Each completion is to be called once (later calls are refused and
// logged); from any thread.
class UserNotificationCenterDelegate : public virtual Object {
public:
    using PresentationCompletion = std::function<void(unsigned presentationOptions)>;

    // Not implemented: the notification is not shown.
    virtual void willPresentNotification(UserNotificationCenter& /*center*/, const UserNotification& /*notification*/,
                                         PresentationCompletion completion) {
        completion(kNotificationPresentationNone);
    }
    virtual void didReceiveNotificationResponse(UserNotificationCenter& /*center*/,
                                                const NotificationResponse& /*response*/,
                                                std::function<void()> completion) {
        completion();
    }
};

}  // namespace pf
