#pragma once

#include <string>

namespace httplib {
class Server;
}

namespace tools {

// The feed server's routes for place search, next location, place detail and the location-identifier grid.
class LocationFeedRoutes {
public:
    LocationFeedRoutes() = delete;
    // Adds the routes below `servicePath` (such as "/veltrano").
    static void install(httplib::Server& server, const std::string& servicePath);
};

}  // namespace tools
