#pragma once

#include <string>

namespace httplib {
class Server;
}

namespace tools {

// The feed server's routes for warnings, warn types and push-token registration.
class AlertFeedRoutes {
public:
    AlertFeedRoutes() = delete;
    // Adds the routes below `servicePath` (such as "/veltrano").
    static void install(httplib::Server& server, const std::string& servicePath);
};

}  // namespace tools
