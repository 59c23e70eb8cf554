#include "tools/feed-server/RouteReply.h"

namespace tools {

void RouteReply::refuse(httplib::Response& res, const std::string& reason) { reply(res, 400, reason); }

void RouteReply::notFound(httplib::Response& res, const std::string& reason) { reply(res, 404, reason); }

void RouteReply::fail(httplib::Response& res, const std::string& reason) { reply(res, 500, reason); }

std::string RouteReply::baseURL(const httplib::Request& req) { return "http://" + req.get_header_value("Host"); }

void RouteReply::reply(httplib::Response& res, int status, const std::string& reason) {
    res.status = status;
    res.set_content(reason + "\n", kText);
}

}  // namespace tools
