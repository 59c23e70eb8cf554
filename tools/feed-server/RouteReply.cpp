#include "tools/feed-server/RouteReply.h"

namespace tools {

void RouteReply::refuse(httplib::Response& res, const std::string& reason) { reply(res, 400, reason); }

void RouteReply::notFound(httplib::Response& res, const std::string& reason) { reply(res, 404, reason); }

void RouteReply::fail(httplib::Response& res, const std::string& reason) { reply(res, 500, reason); }

// The address this server listens on, never the client's Host header: that one is the client's
// to choose, and would lead the links of an answer anywhere.
std::string RouteReply::baseURL(const httplib::Request& req) {
    const bool ipv6 = req.local_addr.find(':') != std::string::npos;
    const std::string host = ipv6 ? "[" + req.local_addr + "]" : req.local_addr;
    return "http://" + host + ":" + std::to_string(req.local_port);
}

std::string RouteReply::reasonFor(int status) {
    switch (status) {
    case 400: return "bad request: the request could not be read";
    case 404: return "not found";
    case 405: return "method not allowed";
    case 413: return "request body too large";
    case 414: return "request address too long";
    default: return status >= 500 ? "server error" : "request refused";
    }
}

void RouteReply::reply(httplib::Response& res, int status, const std::string& reason) {
    res.status = status;
    res.set_content(reason + "\n", kText);
}

}  // namespace tools
