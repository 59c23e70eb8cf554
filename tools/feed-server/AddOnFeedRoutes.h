#pragma once

#include <string>

namespace httplib {
class Server;
}

namespace tools {

// The feed server's routes for featured content, news and picture lists.
class AddOnFeedRoutes {
public:
    AddOnFeedRoutes() = delete;
    // Adds the routes below `servicePath` (such as "/veltrano").
    static void install(httplib::Server& server, const std::string& servicePath);
};

}  // namespace tools
