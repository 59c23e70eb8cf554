#pragma once

#include <httplib.h>

#include <optional>
#include <string>

#include "tools/feed-server/WholeNumber.h"

namespace tools {

// What the feed server's routes share: the address a request came to, its numeric parameters,
// and plain-text replies for a request they cannot serve.
class RouteReply {
public:
    static constexpr const char* kText = "text/plain; charset=utf-8";
    static constexpr const char* kXML = "text/xml; charset=utf-8";

    RouteReply() = delete;

    // 400 with the reason as the body: the request is malformed.
    static void refuse(httplib::Response& res, const std::string& reason);
    // 404 with the reason as the body: nothing lies at the address asked.
    static void notFound(httplib::Response& res, const std::string& reason);
    // 500 with the reason as the body: the answer could not be made.
    static void fail(httplib::Response& res, const std::string& reason);

    // The scheme, address and port this server took the request on, so that addresses in an
    // answer lead back here whatever Host header the client sent.
    static std::string baseURL(const httplib::Request& req);
    // What went wrong, in a few words, for an error status the routes did not explain.
    static std::string reasonFor(int status);

    // An absent parameter keeps `out`; false for one that is not a number within [low, high].
    template <class Number, class Out>
    static bool readParameter(const httplib::Request& req, const char* name, Number low, Number high, Out& out) {
        if (!req.has_param(name)) return true;
        const std::optional<Number> value = WholeNumber::of<Number>(req.get_param_value(name));
        if (!value || !(*value >= low && *value <= high)) return false;
        out = *value;
        return true;
    }

private:
    static void reply(httplib::Response& res, int status, const std::string& reason);
};

}  // namespace tools
