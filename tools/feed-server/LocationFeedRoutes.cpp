#include "tools/feed-server/LocationFeedRoutes.h"

#include <httplib.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/feed-server/SearchFeedGenerator.h"

namespace tools {

namespace {

constexpr const char* kText = "text/plain; charset=utf-8";
constexpr const char* kXML = "text/xml; charset=utf-8";

void refuse(httplib::Response& res, const std::string& reason) {
    res.status = 400;
    res.set_content(reason + "\n", kText);
}

// The whole text as a number; none when anything else is in it.
template <class Number>
std::optional<Number> numberOf(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool isDegrees(std::optional<double> value, double limit) { return value && *value >= -limit && *value <= limit; }

// `limit` when given, else the default; none when it is not a count.
std::optional<std::size_t> limitOf(const httplib::Request& req, std::size_t fallback) {
    if (!req.has_param("limit")) return fallback;
    return numberOf<std::size_t>(req.get_param_value("limit"));
}

// "next=<lon>,<lat>": longitude first, as the application sends it.
void answerNear(const httplib::Request& req, httplib::Response& res) {
    const std::string next = req.get_param_value("next");
    const std::size_t comma = next.find(',');
    if (comma == std::string::npos) return refuse(res, "next must be longitude,latitude");
    const auto longitude = numberOf<double>(std::string_view(next).substr(0, comma));
    const auto latitude = numberOf<double>(std::string_view(next).substr(comma + 1));
    if (!isDegrees(longitude, 180) || !isDegrees(latitude, 90)) return refuse(res, "next must be longitude,latitude");
    const auto limit = limitOf(req, SearchFeedGenerator::kDefaultNearLimit);
    if (!limit) return refuse(res, "limit must be a count");
    const auto places = SearchFeedGenerator::near(*latitude, *longitude, *limit);
    res.set_content(SearchFeedGenerator::document(places, *limit), kXML);
}

void answerSearch(const httplib::Request& req, httplib::Response& res) {
    if (req.has_param("next")) return answerNear(req, res);
    if (req.has_param("lid")) {
        const auto uid = numberOf<std::int64_t>(req.get_param_value("lid"));
        if (!uid) return refuse(res, "lid is not a location id");
        res.set_content(SearchFeedGenerator::document(SearchFeedGenerator::byID(*uid), 1), kXML);
        return;
    }
    if (req.has_param("search")) {
        const auto limit = limitOf(req, SearchFeedGenerator::kDefaultNameLimit);
        if (!limit) return refuse(res, "limit must be a count");
        const auto places = SearchFeedGenerator::byName(req.get_param_value("search"));
        res.set_content(SearchFeedGenerator::document(places, *limit), kXML);
        return;
    }
    refuse(res, "one of search, next or lid is needed");
}

void answerNextLocation(const httplib::Request& req, httplib::Response& res) {
    if (req.get_param_value("json") != "1") return refuse(res, "json must be 1");
    const auto longitude = numberOf<double>(req.get_param_value("lon"));
    const auto latitude = numberOf<double>(req.get_param_value("lat"));
    if (!isDegrees(longitude, 180) || !isDegrees(latitude, 90)) return refuse(res, "lat and lon must be degrees");
    res.set_content(SearchFeedGenerator::nextLocation(*latitude, *longitude), "application/json");
}

}  // namespace

// Place search:   GET <path>/SearchFeed.php?search=<name>&limit=20&lang=<locale>
//                 GET <path>/SearchFeed.php?next=<lon>,<lat>[&limit=1]&lang=<locale>
//                 GET <path>/SearchFeed.php?lid=<uid>&lang=<locale>
// Next location:  GET <path>/NextLocationFeed.php?lon=<lon>&lat=<lat>&json=1
// Names come as the places write them, whatever the language asked for.
void LocationFeedRoutes::install(httplib::Server& server, const std::string& servicePath) {
    server.Get(servicePath + "/SearchFeed.php", answerSearch);
    server.Get(servicePath + "/NextLocationFeed.php", answerNextLocation);
}

}  // namespace tools
