#pragma once

namespace pf {

// What the application asks the user to allow, as flags.
enum NotificationAuthorizationOptions : unsigned {
    kNotificationAuthorizationNone = 0,
    kNotificationAuthorizationBadge = 1u << 0,
    kNotificationAuthorizationSound = 1u << 1,
    kNotificationAuthorizationAlert = 1u << 2,
};

// How a notification that arrives while the application is active is shown, as flags; none
// keeps it off the screen and out of the delivered list.
enum NotificationPresentationOptions : unsigned {
    kNotificationPresentationNone = 0,
    kNotificationPresentationBadge = 1u << 0,
    kNotificationPresentationSound = 1u << 1,
    kNotificationPresentationAlert = 1u << 2,
};

}  // namespace pf
