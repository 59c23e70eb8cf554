#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/feed-server/AlertFeedGenerator.h"

namespace httplib {
class Server;
}

namespace tools {

// The feed server's routes for warnings, warn types and push-token registration.
//
//   GET  /service/AlertFeed.php?lid=<uid>                 the warnings (AlertFeedGenerator)
//   GET  /service/AlertInfoFeed.php?language=…&locale=…   the warn-type texts (WarnTypeFeedGenerator)
//   POST /setNotificationToken.php                        a push-token form (PushRegistrationAnswer)
//
// The warning host answers below kServicePath whatever path the weather feeds lie below, as the
// application's central store answers "/service" for the warning service and its text proxy;
// the push server's path is its root. A request the server cannot answer gets 400.
class AlertFeedRoutes {
public:
    // The path a host answers for OVAlertService and OVAlertInfoProxy.
    static constexpr const char* kServicePath = "/service";
    // The "NotificationPath" of the push set-up.
    static constexpr const char* kNotificationPath = "/";

    AlertFeedRoutes() = delete;
    // The warnings a test or the demo scripted for a location, on top of the made-up ones.
    using Scripted = std::function<std::vector<AlertFeedGenerator::Warning>(std::string_view locationID)>;

    // Adds the routes; `servicePath` (the weather feeds' path) plays no part.
    static void install(httplib::Server& server, const std::string& servicePath, Scripted scripted);
};

}  // namespace tools
