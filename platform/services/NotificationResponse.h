#pragma once

#include <string>

#include "platform/services/UserNotification.h"

namespace pf {

// What the user did with a delivered notification.
struct NotificationResponse {
    // The notification itself was tapped.
    static constexpr const char* kDefaultActionIdentifier = "NotificationDefaultActionIdentifier";
    // It was swiped away.
    static constexpr const char* kDismissActionIdentifier = "NotificationDismissActionIdentifier";

    UserNotification notification;
    std::string actionIdentifier = kDefaultActionIdentifier;
};

}  // namespace pf
