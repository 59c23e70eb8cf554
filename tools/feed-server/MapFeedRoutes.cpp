#include "tools/feed-server/MapFeedRoutes.h"

#include <httplib.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "tools/feed-server/MapFrameListGenerator.h"
#include "tools/feed-server/MapMenuGenerator.h"

namespace tools {

namespace {

constexpr const char* kText = "text/plain; charset=utf-8";
constexpr const char* kXML = "text/xml; charset=utf-8";

void refuse(httplib::Response& res, int status, const std::string& reason) {
    res.status = status;
    res.set_content(reason + "\n", kText);
}

// The scheme and host the client used, so the menu's addresses lead back here.
std::string baseURL(const httplib::Request& req) { return "http://" + req.get_header_value("Host"); }

std::optional<std::int32_t> integer(const std::string& text) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void answerFrames(const std::optional<std::string>& document, httplib::Response& res, const std::string& what) {
    if (!document) return refuse(res, 404, "no frames for " + what);
    res.set_content(*document, kXML);
}

// MapService.php?method=getParameters|getGribParameters|getDtgsForParameter|getDtgsForGribParameter,
// the frame lists with parameter= and, for pressure levels, pressurelevel=. Language, locale,
// product id and version are accepted and change nothing.
void answerMapService(const httplib::Request& req, httplib::Response& res) {
    const std::string method = req.get_param_value("method");
    const std::string parameter = req.get_param_value("parameter");
    if (method == "getParameters") return res.set_content(MapMenuGenerator::menu(baseURL(req)), kXML);
    if (method == "getGribParameters") return res.set_content(MapMenuGenerator::pressureLevelMenu(baseURL(req)), kXML);
    if (method == "getDtgsForParameter") {
        if (parameter.empty()) return refuse(res, 400, "parameter is missing");
        return answerFrames(MapFrameListGenerator::frameList(parameter, pf::Date::now()), res, parameter);
    }
    if (method == "getDtgsForGribParameter") {
        const auto level = integer(req.get_param_value("pressurelevel"));
        if (parameter.empty() || !level) return refuse(res, 400, "parameter and pressurelevel are needed");
        return answerFrames(MapFrameListGenerator::pressureLevelFrameList(parameter, *level, pf::Date::now()), res,
                            parameter + " at " + std::to_string(*level));
    }
    refuse(res, 400, "unknown method");
}

}  // namespace

void MapFeedRoutes::install(httplib::Server& server, const std::string& servicePath) {
    server.Get(servicePath + "/MapService.php", answerMapService);
    // The map screens answer an empty path, which the service joins into two slashes.
    if (!servicePath.empty()) server.Get("//MapService.php", answerMapService);
}

}  // namespace tools
