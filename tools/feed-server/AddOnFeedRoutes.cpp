#include "tools/feed-server/AddOnFeedRoutes.h"

#include <httplib.h>

namespace tools {

void AddOnFeedRoutes::install(httplib::Server& /*server*/, const std::string& /*servicePath*/) {}

}  // namespace tools
