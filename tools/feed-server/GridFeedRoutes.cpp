#include "tools/feed-server/GridFeedRoutes.h"

#include <httplib.h>

namespace tools {

void GridFeedRoutes::install(httplib::Server& /*server*/, const std::string& /*servicePath*/) {}

}  // namespace tools
