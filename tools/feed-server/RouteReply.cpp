#include "tools/feed-server/RouteReply.h"

#include <httplib.h>

namespace tools {

void RouteReply::refuse(httplib::Response& res, const std::string& reason) { reply(res, 400, reason); }

void RouteReply::notFound(httplib::Response& res, const std::string& reason) { reply(res, 404, reason); }

void RouteReply::fail(httplib::Response& res, const std::string& reason) { reply(res, 500, reason); }

void RouteReply::reply(httplib::Response& res, int status, const std::string& reason) {
    res.status = status;
    res.set_content(reason + "\n", kText);
}

}  // namespace tools
