#pragma once

#include <memory>

namespace httplib {
class Server;
}

namespace tools {

class WidgetTokenIssuer;

// The widget's services, at the root of the server: the token service
// (GET /token-provider/token?identifier=<client>), the point-forecast search (GET /search) and
// the sunrise-sunset query (GET /sunrise-sunset). The last two want "Authorization: Bearer
// <token>" with a token the first issued and not yet expired (401 otherwise), and refuse with
// 400 the first of their parameters that they cannot use, by name.
class WidgetForecastRoutes {
public:
    WidgetForecastRoutes() = delete;
    static void install(httplib::Server& server, std::shared_ptr<WidgetTokenIssuer> issuer);
};

}  // namespace tools
