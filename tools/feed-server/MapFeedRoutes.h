#pragma once

#include <string>

namespace httplib {
class Server;
}

namespace tools {

// The feed server's routes for map menu, frame lists, pressure levels and tiles.
class MapFeedRoutes {
public:
    MapFeedRoutes() = delete;
    // Adds the routes below `servicePath` (such as "/veltrano").
    static void install(httplib::Server& server, const std::string& servicePath);
};

}  // namespace tools
