#pragma once

#include "platform/services/UserNotification.h"

namespace pf {

// What the view controller of a notification content extension answers: the notification the
// user expanded, delivered on the main thread after its view has loaded. The controller's class
// conforms by deriving from this (the host finds it by dynamic_cast).
class NotificationContentExtension {
public:
    virtual ~NotificationContentExtension() = default;
    virtual void didReceiveNotification(const UserNotification& notification) = 0;
};

}  // namespace pf
