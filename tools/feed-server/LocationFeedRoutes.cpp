/*
 * Answers requests for place search, the next location and place detail. The handlers read query
 * values as text, parse numbers through WholeNumber and refuse one that does not parse before a
 * generator runs. SearchFeedGenerator and LocationInfoGenerator then build the body, which goes
 * out as XML except for the JSON of the next location. No handler keeps state between requests,
 * and install() registers them wrapped in AnswerEncoding.
 */
#include "tools/feed-server/LocationFeedRoutes.h"

#include <httplib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/feed-server/AnswerEncoding.h"
#include "tools/feed-server/LocationInfoGenerator.h"
#include "tools/feed-server/RouteReply.h"
#include "tools/feed-server/WholeNumber.h"
#include "tools/feed-server/SearchFeedGenerator.h"

namespace tools {

namespace {

// Both limits are inclusive, so 180 and -180 pass. An empty value fails first and a NaN fails the
// comparisons, so callers may dereference the value once this holds.
bool isDegrees(std::optional<double> value, double limit) { return value && *value >= -limit && *value <= limit; }

// `limit` when given, else the default; none when it is not a count.
std::optional<std::size_t> limitOf(const httplib::Request& req, std::size_t fallback) {
    // An absent limit and an unreadable one must stay apart: the first gives the fallback, the
    // second gives none, which callers turn into a refusal.
    if (!req.has_param("limit")) return fallback;
    return WholeNumber::of<std::size_t>(req.get_param_value("limit"));
}

// "next=<lon>,<lat>": longitude first, as the application sends it.
void answerNear(const httplib::Request& req, httplib::Response& res) {
    const std::string next = req.get_param_value("next");
    const std::size_t comma = next.find(',');
    if (comma == std::string::npos) return RouteReply::refuse(res, "next must be longitude,latitude");
    // Both views point into `next`, so that string has to outlive the parsing. In "13.4,52.5" the
    // comma is at 4, which makes 13.4 the longitude and 52.5 the latitude.
    const auto longitude = WholeNumber::of<double>(std::string_view(next).substr(0, comma));
    const auto latitude = WholeNumber::of<double>(std::string_view(next).substr(comma + 1));
    if (!isDegrees(longitude, 180) || !isDegrees(latitude, 90))
        return RouteReply::refuse(res, "next must be longitude,latitude");
    const auto limit = limitOf(req, SearchFeedGenerator::kDefaultNearLimit);
    if (!limit) return RouteReply::refuse(res, "limit must be a count");
    // The generator takes latitude first, the reverse of the query. Both values are doubles, so a
    // swap would compile unnoticed.
    const auto places = SearchFeedGenerator::near(*latitude, *longitude, *limit);
    res.set_content(SearchFeedGenerator::document(places, *limit), RouteReply::kXML);
}

// The parameters are tested in a fixed order: next, lid, search. A request with several of them is
// answered by the first in that order and the later ones are ignored.
void answerSearch(const httplib::Request& req, httplib::Response& res) {
    if (req.has_param("next")) return answerNear(req, res);
    if (req.has_param("lid")) {
        const auto uid = WholeNumber::of<std::int64_t>(req.get_param_value("lid"));
        if (!uid) return RouteReply::refuse(res, "lid is not a location id");
        // Whatever byID() finds, the reply is an XML document, unlike place detail, which answers
        // not found for an unknown id.
        res.set_content(SearchFeedGenerator::document(SearchFeedGenerator::byID(*uid), 1), RouteReply::kXML);
        return;
    }
    if (req.has_param("search")) {
        const auto limit = limitOf(req, SearchFeedGenerator::kDefaultNameLimit);
        if (!limit) return RouteReply::refuse(res, "limit must be a count");
        const auto places = SearchFeedGenerator::byName(req.get_param_value("search"));
        res.set_content(SearchFeedGenerator::document(places, *limit), RouteReply::kXML);
        return;
    }
    RouteReply::refuse(res, "one of search, next or lid is needed");
}

void answerNextLocation(const httplib::Request& req, httplib::Response& res) {
    // A missing parameter reads as an empty string, so leaving json out is refused just like a
    // wrong value.
    if (req.get_param_value("json") != "1") return RouteReply::refuse(res, "json must be 1");
    const auto longitude = WholeNumber::of<double>(req.get_param_value("lon"));
    const auto latitude = WholeNumber::of<double>(req.get_param_value("lat"));
    if (!isDegrees(longitude, 180) || !isDegrees(latitude, 90))
        return RouteReply::refuse(res, "lat and lon must be degrees");
    res.set_content(SearchFeedGenerator::nextLocation(*latitude, *longitude), "application/json");
}

// "lid" as the application sends it, whole; 0 or a place the gazetteer lacks is not found.
void answerLocationInfo(const httplib::Request& req, httplib::Response& res) {
    if (!req.has_param("lid")) return RouteReply::refuse(res, "lid is needed");
    const auto uid = WholeNumber::of<std::int64_t>(req.get_param_value("lid"));
    if (!uid) return RouteReply::refuse(res, "lid is not a location id");
    const auto document = LocationInfoGenerator::document(*uid);
    // A number that parses but names no place ends here; text that does not parse was refused
    // above.
    if (!document) return RouteReply::notFound(res, "no place with this lid");
    res.set_content(*document, RouteReply::kXML);
}

}  // namespace

// Place search:   GET <path>/SearchFeed.php?search=<name>&limit=20&lang=<locale>
//                 GET <path>/SearchFeed.php?next=<lon>,<lat>[&limit=1]&lang=<locale>
//                 GET <path>/SearchFeed.php?lid=<uid>&lang=<locale>
// Next location:  GET <path>/NextLocationFeed.php?lon=<lon>&lat=<lat>&json=1
// Place detail:  GET <path>/LocationInfoFeed.php?&lid=<uid>&lang=<locale>
// Names come as the places write them, whatever the language asked for.
void LocationFeedRoutes::install(httplib::Server& server, const std::string& servicePath) {
    server.Get(servicePath + "/SearchFeed.php", AnswerEncoding::encoded(answerSearch));
    server.Get(servicePath + "/NextLocationFeed.php", AnswerEncoding::encoded(answerNextLocation));
    server.Get(servicePath + "/LocationInfoFeed.php", AnswerEncoding::encoded(answerLocationInfo));
}

}  // namespace tools
