#include "tools/feed-server/AlertFeedRoutes.h"

#include <httplib.h>

namespace tools {

void AlertFeedRoutes::install(httplib::Server& /*server*/, const std::string& /*servicePath*/) {}

}  // namespace tools
