/*
 * Connects three requests to their generators: a location's warnings, the warn-type texts and the
 * posted push-token form. The handlers check what they need from the parameters, and install wraps
 * them in AnswerEncoding. Scripted warnings come from a callback asked at each warning request, so
 * later additions show up without a new install.
 */
#include "tools/feed-server/AlertFeedRoutes.h"

#include <httplib.h>

#include <exception>
#include <utility>
#include <vector>

#include "platform/foundation/Log.h"
#include "tools/feed-server/AlertFeedGenerator.h"
#include "tools/feed-server/AnswerEncoding.h"
#include "tools/feed-server/PushRegistrationAnswer.h"
#include "tools/feed-server/RouteReply.h"
#include "tools/feed-server/WarnTypeFeedGenerator.h"
#include "tools/feed-server/WeatherFeedGenerator.h"

namespace tools {

namespace {

void answerAlerts(const AlertFeedRoutes::Scripted& scripted, const httplib::Request& req, httplib::Response& res) {
    const std::string lid = req.get_param_value("lid");
    // Checked ahead of the generator, which throws for such an id, so that a client's mistake is
    // answered as a refusal and not as a server failure.
    if (!WeatherFeedGenerator::isValidLocationID(lid)) return RouteReply::refuse(res, "lid is not a location id");
    try {
        // An empty callback must not be called, and means no scripted warnings. One that throws is
        // caught below like a failure of the generator.
        res.set_content(AlertFeedGenerator::document(lid, pf::Date::now(), scripted ? scripted(lid) : std::vector<AlertFeedGenerator::Warning>{}),
                        RouteReply::kXML);
    } catch (const std::exception& e) {
        pf::Log::write(std::string("feed server: warning feed failed: ") + e.what());
        RouteReply::fail(res, "feed failed");
    }
}

void answerWarnTypes(const httplib::Request& req, httplib::Response& res) {
    // Only presence is tested; an empty value is passed on.
    if (!req.has_param("language") || !req.has_param("locale"))
        return RouteReply::refuse(res, "language and locale are needed");
    res.set_content(WarnTypeFeedGenerator::document(req.get_param_value("language"), req.get_param_value("locale")),
                    RouteReply::kXML);
}

void answerRegistration(const httplib::Request& req, httplib::Response& res) {
    // The values are matched by position, so their order must follow the fields of Form. A field
    // the client left out arrives as an empty string.
    const PushRegistrationAnswer::Form form{req.get_param_value("appIdent"), req.get_param_value("type"),
                                            req.get_param_value("lang"), req.get_param_value("deviceToken"),
                                            req.get_param_value("region")};
    res.set_content(PushRegistrationAnswer::document(form), RouteReply::kXML);
}

}  // namespace

void AlertFeedRoutes::install(httplib::Server& server, const std::string& /*servicePath*/, Scripted scripted) {
    server.Get(std::string(kServicePath) + "/AlertFeed.php",
               AnswerEncoding::encoded([scripted = std::move(scripted)](const httplib::Request& req, httplib::Response& res) {
                   answerAlerts(scripted, req, res);
               }));
    server.Get(std::string(kServicePath) + "/AlertInfoFeed.php", AnswerEncoding::encoded(answerWarnTypes));
    // kNotificationPath already ends in a slash, so the name is appended without one.
    server.Post(std::string(kNotificationPath) + "setNotificationToken.php", AnswerEncoding::encoded(answerRegistration));
}

}  // namespace tools
