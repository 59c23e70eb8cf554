#pragma once

#include <iosfwd>

#include "tools/notification-host/NotificationHostOptions.h"

namespace notificationhost {

// Shows one push through the news content extension as the notification host does, and prints
// what the user would see and what the extension did: the size it asked for, the title, the
// footer, the page it loads (or none), the spinner and its log lines. Exit status 0 when shown,
// 2 when the push cannot be read.
class NotificationHostSession {
public:
    static int run(const NotificationHostOptions& options, std::ostream& out, std::ostream& err);
};

}  // namespace notificationhost
