#include "tools/feed-server/LocationFeedRoutes.h"

#include <httplib.h>

namespace tools {

void LocationFeedRoutes::install(httplib::Server& /*server*/, const std::string& /*servicePath*/) {}

}  // namespace tools
