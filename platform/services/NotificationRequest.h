#pragma once

#include <optional>
#include <string>

#include "platform/services/NotificationContent.h"

namespace pf {

// When a scheduled notification fires: `timeInterval` seconds after it was added, and again
// every `timeInterval` when it repeats (at least 60 s apart).
struct TimeIntervalNotificationTrigger {
    static constexpr double kMinimumRepeatInterval = 60;

    double timeInterval = 0;
    bool repeats = false;
};

// A notification the application hands to the notification centre: without a trigger it is
// delivered at once. A second request with the same identifier replaces a pending one.
struct NotificationRequest {
    std::string identifier;
    NotificationContent content;
    std::optional<TimeIntervalNotificationTrigger> trigger;
};

}  // namespace pf
