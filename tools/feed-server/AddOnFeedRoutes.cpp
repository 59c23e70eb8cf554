/*
 * Answers GET requests for the featured configuration, the news feed, the picture lists and the
 * pictures they name. A handler checks its query parameters, takes the current time once, hands
 * both to a generator and puts the result into the response. Links inside the answers are built
 * from the request's base URL, the service path and the same path constants install registers, so
 * they lead back to these routes. The text routes and the property list go through AnswerEncoding;
 * the two PNG routes are registered without it.
 */
#include "tools/feed-server/AddOnFeedRoutes.h"

#include <httplib.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/PropertyList.h"
#include "tools/feed-server/AnswerEncoding.h"
#include "tools/feed-server/NewsFeedGenerator.h"
#include "tools/feed-server/PictureFileGenerator.h"
#include "tools/feed-server/PictureListGenerator.h"
#include "tools/feed-server/RouteReply.h"
#include "tools/feed-server/WholeNumber.h"

namespace tools {

namespace {

// The picture route's pattern takes any run of lower-case letters as a kind, so this list decides
// which ones are answered; the others get 404.
constexpr std::array<std::string_view, 5> kPictureKinds = {"radar", "progradar", "precradar", "progprecradar",
                                                           "satellit"};

void answerFeaturedContent(const std::string& servicePath, const AddOnFeedRoutes::ClockSkew& clockSkew,
                           const httplib::Request& req, httplib::Response& res) {
    const std::string language = req.get_param_value("langCode");
    // A parameter that is absent reads as an empty string, so a missing and an empty langCode are
    // refused alike.
    if (language.empty()) return RouteReply::refuse(res, "langCode is needed");
    const bool binary = req.get_param_value("binaryOutput") == "1";
    const pf::Date now = pf::Date::now();
    // An empty std::function throws when called, and install's default is an empty one, hence the
    // test. The skew is read once so that the configuration and the Expires header below agree
    // even if it changes meanwhile.
    const std::optional<double> skew = clockSkew ? clockSkew() : std::nullopt;
    const pf::Value configuration = NewsFeedGenerator::featuredConfiguration(
        language, RouteReply::baseURL(req) + servicePath + AddOnFeedRoutes::kNewsFeedPath, now, skew,
        RouteReply::baseURL(req) + servicePath + AddOnFeedRoutes::kNewsPicturePath);
    // A skewed answer is stale at once, so a client asks again and sees the skew go when it is lifted.
    if (skew) res.set_header("Expires", NewsFeedGenerator::mailDate(now));
    const std::optional<pf::Data> bytes =
        pf::PropertyList::write(configuration, binary ? pf::PropertyList::Format::Binary : pf::PropertyList::Format::XML);
    if (!bytes) return RouteReply::fail(res, "featured content failed");
    // Built from the range rather than a C string, as a binary property list may hold zero bytes.
    // AnswerEncoding::isText does not take application/octet-stream, so the binary form passes
    // through encode unchanged.
    res.set_content(std::string(bytes->begin(), bytes->end()),
                    binary ? "application/octet-stream" : RouteReply::kXML);
}

void answerNewsFeed(const std::string& servicePath, const httplib::Request& req, httplib::Response& res) {
    const pf::Date now = pf::Date::now();
    // The same now dates the feed and its expiry, so the two cannot drift apart.
    res.set_header("Expires", NewsFeedGenerator::mailDate(now.dateByAddingTimeInterval(NewsFeedGenerator::kFeedLifetime)));
    const std::string feedURL = RouteReply::baseURL(req) + servicePath + AddOnFeedRoutes::kNewsFeedPath;
    res.set_content(NewsFeedGenerator::rssDocument(
                        feedURL, now, RouteReply::baseURL(req) + servicePath + AddOnFeedRoutes::kNewsPicturePath),
                    "application/rss+xml; charset=utf-8");
}

void answerPictureList(const std::string& servicePath, const httplib::Request& req, httplib::Response& res) {
    PictureListGenerator::Request request;
    const std::optional<std::int64_t> country = WholeNumber::of<std::int64_t>(req.get_param_value("country"));
    // Text that gives no number and negative numbers are refused; 0 passes.
    if (!country || *country < 0) return RouteReply::refuse(res, "country must be a country id");
    request.country = *country;
    // The values go straight into the request's fields. A single failure refuses the whole
    // request, so a half-filled one does not reach the generator.
    if (!RouteReply::readParameter(req, "lon", -180.0, 180.0, request.longitude) ||
        !RouteReply::readParameter(req, "lat", -90.0, 90.0, request.latitude))
        return RouteReply::refuse(res, "lat and lon must be degrees");
    if (!RouteReply::readParameter(req, "numImg", 0, PictureListGenerator::kMaxObserved, request.observed) ||
        !RouteReply::readParameter(req, "numProgImg", 0, PictureListGenerator::kMaxForecast, request.forecast))
        return RouteReply::refuse(res, "numImg and numProgImg must be counts");
    // Just "1" turns precipitation on; an absent parameter or "true" leaves it off.
    request.precipitation = req.get_param_value("showPrecRadar") == "1";
    res.set_content(PictureListGenerator::document(
                        request, RouteReply::baseURL(req) + servicePath + AddOnFeedRoutes::kPicturePath, pf::Date::now()),
                    RouteReply::kXML);
}

bool isPictureKind(std::string_view kind) {
    for (std::string_view known : kPictureKinds)
        if (kind == known) return true;
    return false;
}

void answerPicture(const httplib::Request& req, httplib::Response& res) {
    // The third group lies inside the second: "/player/radar/abc_202601011400.png" gives the kind
    // "radar", the name "abc_202601011400.png" and the area "abc".
    const std::string kind = req.matches[1];
    const std::string name = req.matches[2];
    const std::string area = req.matches[3];
    // The route's pattern promises twelve digits, not a time, so the result must be tested before
    // it is used below.
    const std::optional<pf::Date> time = PictureListGenerator::timeOfFileName(name);
    if (!isPictureKind(kind) || !time) return RouteReply::notFound(res, "no such picture");
    const pf::Data png = PictureFileGenerator::png(kind, area, *time);
    res.set_content(std::string(png.begin(), png.end()), "image/png");
}

}  // namespace

// The handlers run long after this call returns, on the server's threads, so they hold their own
// copies of the path and the callback. A reference to servicePath would dangle, and clockSkew may
// be called from several threads at once.
void AddOnFeedRoutes::install(httplib::Server& server, const std::string& servicePath, ClockSkew clockSkew) {
    server.Get(servicePath + kFeaturedContentPath,
               AnswerEncoding::encoded([servicePath, clockSkew = std::move(clockSkew)](const httplib::Request& req,
                                                                                       httplib::Response& res) {
                   answerFeaturedContent(servicePath, clockSkew, req, res);
               }));
    server.Get(servicePath + kNewsFeedPath,
               AnswerEncoding::encoded([servicePath](const httplib::Request& req, httplib::Response& res) {
                   answerNewsFeed(servicePath, req, res);
               }));
    server.Get(servicePath + kPictureListPath,
               AnswerEncoding::encoded([servicePath](const httplib::Request& req, httplib::Response& res) {
                   answerPictureList(servicePath, req, res);
               }));
    // The name may hold lower-case letters, digits and hyphens only, so no slash or dot reaches
    // the generator.
    server.Get(servicePath + kNewsPicturePath + R"(/([a-z0-9-]+)\.png)", [](const httplib::Request& req, httplib::Response& res) {
        const pf::Data png = NewsFeedGenerator::picture(req.matches[1].str());
        res.set_content(std::string(png.begin(), png.end()), "image/png");
    });
    server.Get(servicePath + kPicturePath + R"(/([a-z]+)/(([A-Za-z0-9]+)_\d{12}\.png))", answerPicture);
}

}  // namespace tools
