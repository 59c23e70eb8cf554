#pragma once

#include <memory>

namespace httplib {
class Server;
}

namespace tools {

class StationService;

// The station service's routes at the root of the server: "/oauth2/token",
// "/api/getstationsdata" and "/api/getmeasure".
class StationServiceRoutes {
public:
    StationServiceRoutes() = delete;
    static void install(httplib::Server& server, std::shared_ptr<StationService> service);
};

}  // namespace tools
