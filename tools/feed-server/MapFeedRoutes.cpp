/*
 * Connects the addresses that the map menus hand out with the generators behind them.
 * MapService.php picks its answer by the method parameter and replies in XML; the picture routes
 * take their arguments from the captures of their patterns. Frame list and picture generators
 * return an optional, and the two shared helpers turn an empty one into not found, so an unknown
 * layer needs no check in the handlers. The route patterns and the addresses MapMenuGenerator
 * writes have to change together.
 */
#include "tools/feed-server/MapFeedRoutes.h"

#include <httplib.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "tools/feed-server/AnswerEncoding.h"
#include "tools/feed-server/MapFrameListGenerator.h"
#include "tools/feed-server/MapMenuGenerator.h"
#include "tools/feed-server/MapTileGenerator.h"
#include "tools/feed-server/RouteReply.h"
#include "tools/feed-server/WholeNumber.h"

namespace tools {

namespace {

constexpr const char* kPNG = "image/png";
constexpr const char* kJPEG = "image/jpeg";

void answerFrames(const std::optional<std::string>& document, httplib::Response& res, const std::string& what) {
    if (!document) return RouteReply::notFound(res, "no frames for " + what);
    res.set_content(*document, RouteReply::kXML);
}

// MapService.php?method=getParameters|getGribParameters|getDtgsForParameter|getDtgsForGribParameter,
// the frame lists with parameter= and, for pressure levels, pressurelevel=. Language, locale,
// product id and version are accepted and change nothing.
void answerMapService(const httplib::Request& req, httplib::Response& res) {
    const std::string method = req.get_param_value("method");
    const std::string parameter = req.get_param_value("parameter");
    // The menus build their tile, icon and legend addresses on this base, which is worked out anew
    // for each request.
    const std::string base = RouteReply::baseURL(req);
    if (method == "getParameters") return res.set_content(MapMenuGenerator::menu(base), RouteReply::kXML);
    if (method == "getGribParameters") return res.set_content(MapMenuGenerator::pressureLevelMenu(base), RouteReply::kXML);
    if (method == "getDtgsForParameter") {
        // A missing parameter is refused, whereas a layer the menu lacks comes back as no list and
        // is answered with not found.
        if (parameter.empty()) return RouteReply::refuse(res, "parameter is missing");
        return answerFrames(MapFrameListGenerator::frameList(parameter, pf::Date::now()), res, parameter);
    }
    if (method == "getDtgsForGribParameter") {
        const auto level = WholeNumber::of<std::int32_t>(req.get_param_value("pressurelevel"));
        // A level that is a number but not one of those offered passes here; the frame list
        // generator turns it down, which gives not found.
        if (parameter.empty() || !level) return RouteReply::refuse(res, "parameter and pressurelevel are needed");
        return answerFrames(MapFrameListGenerator::pressureLevelFrameList(parameter, *level, pf::Date::now()), res,
                            parameter + " at " + std::to_string(*level));
    }
    RouteReply::refuse(res, "unknown method");
}

// The type is not derived from the bytes, so the caller has to name the one its generator
// produces: JPEG for background tiles, PNG for the other pictures here.
void answerPicture(const std::optional<pf::Data>& picture, const char* type, httplib::Response& res) {
    if (!picture) return RouteReply::notFound(res, "no such tile");
    res.set_content(std::string(picture->begin(), picture->end()), type);
}

// The captures as tile coordinates; none when one does not fit.
struct TileAddress {
    int zoom;
    std::int64_t col;
    std::int64_t row;
};

// The route patterns admit digits only but set no upper length for column and row, so a number too
// large for 32 bits can still arrive.
std::optional<TileAddress> tileAddress(const std::string& zoom, const std::string& col, const std::string& row) {
    const auto z = WholeNumber::of<std::int32_t>(zoom);
    const auto c = WholeNumber::of<std::int32_t>(col);
    const auto r = WholeNumber::of<std::int32_t>(row);
    if (!z || !c || !r) return std::nullopt;
    return TileAddress{*z, *c, *r};
}

// The plain address is the standard map the menu names; "satellite/" or "hybrid/" before the
// level asks for that look.
void answerBackgroundTile(const httplib::Request& req, httplib::Response& res) {
    // This capture is optional. A plain address leaves it unmatched, its text is then empty, and
    // the style falls through to Standard.
    const std::string look = req.matches[1].str();
    const pf::geo::BaseMapStyle style = look == "satellite" ? pf::geo::BaseMapStyle::Satellite
                                        : look == "hybrid"  ? pf::geo::BaseMapStyle::Hybrid
                                                            : pf::geo::BaseMapStyle::Standard;
    // For satellite/level3/0004/tile_0002.jpg the captures are 3, 0004 and 0002: zoom, column,
    // row.
    const auto tile = tileAddress(req.matches[2], req.matches[3], req.matches[4]);
    answerPicture(tile ? MapTileGenerator::backgroundTile(tile->zoom, tile->col, tile->row, style) : std::nullopt, kJPEG,
                  res);
}

void answerLayerTile(const httplib::Request& req, httplib::Response& res) {
    // The captures are layer, time, zoom, column and row, in the order of the menu's pattern
    // $dtg/$lvl/$col/$row.png. The route checks only the shape of the time, so frameTime() may
    // still yield none.
    const auto frame = MapTileGenerator::frameTime(req.matches[2].str());
    const auto tile = tileAddress(req.matches[3], req.matches[4], req.matches[5]);
    if (!frame || !tile) return RouteReply::notFound(res, "no such tile");
    answerPicture(MapTileGenerator::layerTile(req.matches[1].str(), *frame, tile->zoom, tile->col, tile->row), kPNG, res);
}

// A help page of a menu group; groups the menu does not list have none.
void answerHelp(const httplib::Request& req, httplib::Response& res) {
    const std::string group = req.matches[1].str();
    const auto ids = MapMenuGenerator::groupIDs();
    // The id is put into the page as it stands, so only an exact match with a group id of the menu
    // gets further.
    if (std::find(ids.begin(), ids.end(), group) == ids.end()) return RouteReply::notFound(res, "no help for " + group);
    res.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Help: " + group +
                        "</title></head><body><h1>" + group + "</h1><p>What the map layers of this group show, "
                        "how often they are updated and where they are available.</p></body></html>",
                    "text/html; charset=utf-8");
}

}  // namespace

// A pattern has to match the whole path, which keeps the routes below /maptiles/ apart: an
// upper-air address has one file name after its folder, a layer tile has four parts after the
// layer id.
void MapFeedRoutes::install(httplib::Server& server, const std::string& servicePath) {
    server.Get(servicePath + "/MapService.php", AnswerEncoding::encoded(answerMapService));
    // The map screens answer an empty path, which the service joins into two slashes.
    if (!servicePath.empty()) server.Get("//MapService.php", AnswerEncoding::encoded(answerMapService));
    // Tiles, frames and icons at the addresses the menus name, whatever the service path.
    server.Get(R"(/maptiles/background/(?:(satellite|hybrid)/)?level(\d{1,2})/(\d{4,})/tile_(\d{4,})\.jpg)",
               answerBackgroundTile);
    // The capture includes ".png", because upper-air frames are looked up by their whole file
    // name; icons and legends are looked up without the ending.
    server.Get(R"(/maptiles/upperair/([A-Za-z0-9_]+\.png))", [](const httplib::Request& req, httplib::Response& res) {
        answerPicture(MapTileGenerator::upperAirFrame(req.matches[1].str()), kPNG, res);
    });
    server.Get(R"(/maptiles/([A-Za-z0-9_]+)/(\d{8}_\d{4})/(\d{1,2})/(\d{4,})/(\d{4,})\.png)", answerLayerTile);
    server.Get(R"(/mapicons/([A-Za-z0-9_-]+)(@2x)?\.png)", [](const httplib::Request& req, httplib::Response& res) {
        answerPicture(MapTileGenerator::icon(req.matches[1].str(), req.matches[2].matched ? 2 : 1), kPNG, res);
    });
    server.Get(R"(/maplegends/([A-Za-z0-9_-]+)(@2x)?\.png)", [](const httplib::Request& req, httplib::Response& res) {
        answerPicture(MapTileGenerator::legend(req.matches[1].str(), req.matches[2].matched ? 2 : 1), kPNG, res);
    });
    server.Get(R"(/help/([A-Za-z0-9_-]+))", answerHelp);
}

}  // namespace tools
