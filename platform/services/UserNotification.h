#pragma once

#include <string>

#include "platform/foundation/Date.h"
#include "platform/services/NotificationRequest.h"

namespace pf {

// A notification as it was delivered: the request and the moment it fired.
struct UserNotification {
    Date date;
    NotificationRequest request;

    // Names it by identifier and category, never by its texts or user info, which may be
    // personal: "<UserNotification identifier=weather category=WeatherUpdate date=…>".
    std::string description() const;
};

}  // namespace pf
