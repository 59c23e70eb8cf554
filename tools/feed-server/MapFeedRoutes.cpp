#include "tools/feed-server/MapFeedRoutes.h"

#include <httplib.h>

namespace tools {

void MapFeedRoutes::install(httplib::Server& /*server*/, const std::string& /*servicePath*/) {}

}  // namespace tools
