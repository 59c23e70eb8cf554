/*
 * Connects the webcam paths to their answers. The patterns fix the shape of each path, and the
 * handlers convert the captured text, check what a pattern cannot express and only then ask the
 * generator or the gazetteer. Bad list arguments are refused with a reason, unknown webcams and
 * pictures are answered as not found.
 */
#include "tools/feed-server/WebcamFeedRoutes.h"

#include <httplib.h>

#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "tools/feed-server/AnswerEncoding.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/feed-server/Gazetteer.h"
#include "tools/feed-server/RouteReply.h"
#include "tools/feed-server/WebcamFeedGenerator.h"
#include "tools/feed-server/WholeNumber.h"

namespace tools {
namespace {

void answerList(const httplib::Request& req, httplib::Response& res) {
    // The key comes before the arguments, so a caller without it learns nothing about what else is
    // wrong.
    if (req.get_header_value(WebcamFeedRoutes::kKeyHeader) != FeedServer::kWebcamAPIKey) {
        res.status = 401;
        res.set_content("the API key is missing or wrong\n", RouteReply::kText);
        return;
    }
    // The pattern lets through text such as "1.2.3" or "--5" that is no number, so each conversion
    // may come back empty and is tested before use.
    const std::optional<double> latitude = WholeNumber::of<double>(req.matches[1].str());
    const std::optional<double> longitude = WholeNumber::of<double>(req.matches[2].str());
    const std::optional<double> radius = WholeNumber::of<double>(req.matches[3].str());
    const std::optional<int> limit = WholeNumber::of<int>(req.matches[4].str());
    // Written as "not within" instead of "outside", so a value that compares false with everything
    // would be refused too.
    if (!latitude || !longitude || !(*latitude >= -90 && *latitude <= 90) || !(*longitude >= -180 && *longitude <= 180))
        return RouteReply::refuse(res, "nearby needs a latitude and a longitude in degrees");
    if (!radius || !(*radius >= 0 && *radius <= WebcamFeedRoutes::kMaxRadius))
        return RouteReply::refuse(res, "the radius must be kilometres up to 1000");
    // A limit of 0 is accepted and gives an empty list.
    if (!limit || *limit < 0 || *limit > WebcamFeedRoutes::kMaxLimit)
        return RouteReply::refuse(res, "the limit must be a count up to 100");
    res.set_content(WebcamFeedGenerator::listAnswer(*latitude, *longitude, *radius, *limit, pf::Date::now()),
                    "application/json; charset=utf-8");
}

void answerPicture(const httplib::Request& req, httplib::Response& res) {
    const std::string size = req.matches[1].str();
    const std::optional<std::int64_t> id = WholeNumber::of<std::int64_t>(req.matches[2].str());
    const std::string ending = req.matches[3].str();
    // Icons exist only as "png" and the other sizes only as "jpg": "/icon/5.jpg" and
    // "/preview/5.png" are both not found.
    if (!id || (ending == "png") != (size == "icon")) return RouteReply::notFound(res, "no such picture");
    const std::optional<pf::Data> bytes = WebcamFeedGenerator::picture(*id, size);
    if (!bytes) return RouteReply::notFound(res, "no such webcam");
    // Built from the byte range, so zero bytes inside the picture do not cut it short.
    res.set_content(std::string(bytes->begin(), bytes->end()), ending == "png" ? "image/png" : "image/jpeg");
}

void answerPage(const httplib::Request& req, httplib::Response& res) {
    const std::optional<std::int64_t> id = WholeNumber::of<std::int64_t>(req.matches[1].str());
    const GazetteerPlace* found = nullptr;
    for (const GazetteerPlace& place : Gazetteer::places())
        if (id && place.uid == *id) found = &place;
    if (!found) return RouteReply::notFound(res, "no such webcam");
    res.set_content("<html><head><title>Webcam " + found->name + "</title></head><body><h1>" + found->name +
                        "</h1></body></html>",
                    "text/html; charset=utf-8");
}

}  // namespace

void WebcamFeedRoutes::install(httplib::Server& server) {
    // The groups are numbered from the left, and the handler reads latitude, longitude, radius and
    // limit by those numbers. The equals signs are part of the path, not a query.
    server.Get(R"(/webcams/list/nearby=([-0-9.]+),([-0-9.]+),([0-9.]+)/orderby=distance/limit=([0-9]+))",
               AnswerEncoding::encoded(answerList));
    // The size names must match those of the generator. Pictures are sent without the encoding
    // wrapper; PNG and JPEG data is compressed already.
    server.Get(R"(/(icon|thumbnail|toenail|preview)/([0-9]+)\.(png|jpg))", answerPicture);
    server.Get(R"(/webcam/([0-9]+))", AnswerEncoding::encoded(answerPage));
}

}  // namespace tools
