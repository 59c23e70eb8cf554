#include "tools/feed-server/GridFeedRoutes.h"

#include <httplib.h>

#include <memory>

#include "tools/feed-server/GridTileCache.h"
#include "tools/feed-server/RouteReply.h"

namespace tools {

// The application answers "/" as the path of the location-identifier server, so the tiles lie
// at the root whatever path the other feeds use.
void GridFeedRoutes::install(httplib::Server& server, const std::string& /*servicePath*/) {
    auto cache = std::make_shared<GridTileCache>();
    server.Get(R"(/(\d{1,2})\.plist\.gz)", [cache](const httplib::Request& req, httplib::Response& res) {
        const auto tile = cache->gzippedTile(std::stoi(req.matches[1].str()));
        if (!tile) return RouteReply::notFound(res, "no such tile");
        // Sent as bytes: the client keeps the gzip stream as it is and inflates it itself.
        res.set_content(*tile, "application/octet-stream");
    });
}

}  // namespace tools
