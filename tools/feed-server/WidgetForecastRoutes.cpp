/*
 * Serves the widget's token, forecast search and sun time requests over HTTP. The search and sun
 * handlers first check the bearer token, then read the query text into a request for
 * WidgetForecastGenerator and send its JSON back. Readers report unusable text by their return
 * value, and the handler turns that into a refusal naming the parameter and stops. The three
 * handlers share one WidgetTokenIssuer, which is how a token handed out by the first route is
 * recognised by the other two.
 */
#include "tools/feed-server/WidgetForecastRoutes.h"

#include <httplib.h>

#include <algorithm>
#include <exception>
#include <set>
#include <sstream>

#include "platform/foundation/ISO8601DateFormatter.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Log.h"
#include "tools/feed-server/AnswerEncoding.h"
#include "tools/feed-server/RouteReply.h"
#include "tools/feed-server/WholeNumber.h"
#include "tools/feed-server/WidgetForecastGenerator.h"
#include "tools/feed-server/WidgetTokenIssuer.h"

namespace tools {

namespace {

// Bounds the size of an answer: 20 days hold at most 481 hourly starts, each with up to one record
// per asked period.
constexpr double kLongestSearchSeconds = 20 * 24 * 3600.0;

// A query value read the way form-decoding servers read it: a bare "+" is a blank, only "%2B"
// is a plus. Clients that leave "+" unencoded (a zone such as Etc/GMT+5) are refused here as
// they would be by the provider.
std::string parameter(const httplib::Request& req, const std::string& name) {
    // Works on the raw target, since the plus rule needs text that has not been decoded yet. The
    // first item with the name wins, and a missing parameter reads the same as an empty one.
    const auto question = req.target.find('?');
    if (question == std::string::npos) return {};
    std::stringstream items(req.target.substr(question + 1));
    std::string item;
    while (std::getline(items, item, '&')) {
        const auto equals = item.find('=');
        if (pf::URL::percentDecode(item.substr(0, equals)) != name) continue;
        std::string value = equals == std::string::npos ? std::string() : item.substr(equals + 1);
        // This has to come before the percent-decoding; afterwards a plus that was sent as %2B
        // would become a blank too. "Etc/GMT%2B5" yields "Etc/GMT+5", while "Etc/GMT+5" yields
        // "Etc/GMT 5".
        std::replace(value.begin(), value.end(), '+', ' ');
        return pf::URL::percentDecode(value);
    }
    return {};
}

std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ',')) parts.push_back(part);
    // getline reports no empty piece after a final comma. Adding it makes "PT0S," two items, so
    // readList refuses the empty one and readPosition sees the true count.
    if (!text.empty() && text.back() == ',') parts.emplace_back();
    return parts;
}

// "longitude,latitude" in degrees.
bool readPosition(const std::string& text, double& longitude, double& latitude) {
    const auto parts = splitAtCommas(text);
    if (parts.size() != 2) return false;
    const auto lon = WholeNumber::of<double>(parts[0]);
    const auto lat = WholeNumber::of<double>(parts[1]);
    // The ranges are written as negated conditions so that "nan", which from_chars reads as a
    // number, is refused too: its comparisons are false. The outputs are set only once both
    // numbers have passed.
    if (!lon || !lat || !(*lon >= -180 && *lon <= 180) || !(*lat >= -90 && *lat <= 90)) return false;
    longitude = *lon;
    latitude = *lat;
    return true;
}

std::optional<pf::Date> readInstant(const std::string& text) {
    static const pf::ISO8601DateFormatter reader;
    return reader.dateFromString(text);
}

// Every item one of `known`, at least one.
bool readList(const std::string& text, const auto& known, std::set<std::string>& out) {
    const auto parts = splitAtCommas(text);
    if (parts.empty()) return false;
    for (const std::string& part : parts) {
        if (std::find(known.begin(), known.end(), part) == known.end()) return false;
        // The set drops duplicates and the order of the request. Items before a bad one stay in
        // `out`, so a caller must not use it after false.
        out.insert(part);
    }
    return true;
}

// Writes the 401 answer itself, so a caller only has to return when this is false.
bool authorized(const httplib::Request& req, const WidgetTokenIssuer& issuer, httplib::Response& res) {
    if (issuer.accepts(req.get_header_value("Authorization"), pf::Date::now())) return true;
    res.status = 401;
    res.set_content("unauthorized: a valid bearer token is needed\n", RouteReply::kText);
    return false;
}

void answerToken(const httplib::Request& req, httplib::Response& res, WidgetTokenIssuer& issuer) {
    const auto token = issuer.issue(parameter(req, "identifier"), pf::Date::now());
    if (!token) {
        res.status = 401;
        res.set_content("unauthorized: unknown client\n", RouteReply::kText);
        return;
    }
    res.set_content(*token, "text/plain");
}

void answerSearch(const httplib::Request& req, httplib::Response& res, const WidgetTokenIssuer& issuer) {
    if (!authorized(req, issuer, res)) return;
    WidgetForecastGenerator::Search search;
    if (!readPosition(parameter(req, "locatedAt"), search.longitude, search.latitude))
        return RouteReply::refuse(res, "locatedAt must be longitude,latitude in degrees");
    const auto zone = pf::TimeZone::named(parameter(req, "timezone"));
    if (!zone) return RouteReply::refuse(res, "timezone must name a time zone");
    search.zone = *zone;
    const auto from = readInstant(parameter(req, "validFrom"));
    if (!from) return RouteReply::refuse(res, "validFrom must be an internet date-time");
    const auto until = readInstant(parameter(req, "validUntil"));
    // Equal instants pass, and so does a span of exactly 20 days. Comparing with *from relies on
    // it having been checked just above.
    if (!until || *until < *from || until->timeIntervalSinceDate(*from) > kLongestSearchSeconds)
        return RouteReply::refuse(res, "validUntil must be an internet date-time within 20 days after validFrom");
    search.from = *from;
    search.until = *until;
    if (!readList(parameter(req, "validPeriod"), WidgetForecastGenerator::periods(), search.periods))
        return RouteReply::refuse(res, "validPeriod must list periods of PT0S,PT1H,PT3H,PT6H,PT12H,PT24H");
    if (!readList(parameter(req, "fields"), WidgetForecastGenerator::fields(), search.fields))
        return RouteReply::refuse(res, "fields must list known field names");
    // An exception while the answer is built is logged with its cause, while the client gets only
    // a general failure text.
    try {
        res.set_content(WidgetForecastGenerator::forecasts(search), "application/json");
    } catch (const std::exception& e) {
        pf::Log::write(std::string("feed server: widget search failed: ") + e.what());
        RouteReply::fail(res, "search failed");
    }
}

void answerSun(const httplib::Request& req, httplib::Response& res, const WidgetTokenIssuer& issuer) {
    if (!authorized(req, issuer, res)) return;
    WidgetForecastGenerator::SunQuery query;
    if (!readPosition(parameter(req, "locatedAt"), query.longitude, query.latitude))
        return RouteReply::refuse(res, "locatedAt must be longitude,latitude in degrees");
    // The days are passed on as text because they count in the place's own zone, which the
    // generator finds from the position.
    query.firstDay = parameter(req, "validFrom");
    query.lastDay = parameter(req, "validUntil");
    const auto answer = WidgetForecastGenerator::sunTimes(query);
    if (!answer) return RouteReply::refuse(res, "validFrom and validUntil must be days yyyy-MM-dd, in order");
    res.set_content(*answer, "application/json");
}

}  // namespace

// Each handler keeps its own shared_ptr, so the issuer lives as long as the server holds the
// routes. The pointer is dereferenced on every request and must not be null.
void WidgetForecastRoutes::install(httplib::Server& server, std::shared_ptr<WidgetTokenIssuer> issuer) {
    server.Get("/token-provider/token", AnswerEncoding::encoded([issuer](const httplib::Request& req, httplib::Response& res) {
        answerToken(req, res, *issuer);
    }));
    server.Get("/search", AnswerEncoding::encoded([issuer](const httplib::Request& req, httplib::Response& res) {
        answerSearch(req, res, *issuer);
    }));
    server.Get("/sunrise-sunset", AnswerEncoding::encoded([issuer](const httplib::Request& req, httplib::Response& res) {
        answerSun(req, res, *issuer);
    }));
}

}  // namespace tools
