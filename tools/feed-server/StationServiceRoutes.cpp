/*
 * Connects the HTTP server to the station service: a request is copied into the service's own form
 * and answered there, and the answer is written back as content or as a broken-off transfer.
 * Judging the method, the token and the fields is left to the service.
 */
#include "tools/feed-server/StationServiceRoutes.h"

#include <httplib.h>

#include "tools/feed-server/AnswerEncoding.h"
#include "tools/feed-server/StationService.h"

namespace tools {

namespace {

void reply(StationService& service, const httplib::Request& req, httplib::Response& res) {
    StationService::Request request;
    request.method = req.method;
    request.path = req.path;
    const auto question = req.target.find('?');
    // The query is cut from the raw target, so it reaches the service still encoded; formFields()
    // decodes it there.
    if (question != std::string::npos) request.query = req.target.substr(question + 1);
    request.contentType = req.get_header_value("Content-Type");
    request.body = req.body;
    const StationService::Answer answer = service.answer(std::move(request));
    res.status = answer.status;
    if (!answer.dropConnection) {
        res.set_content(answer.body, answer.contentType);
        AnswerEncoding::encode(req, res);
        return;
    }
    // A length announced and never sent, then the connection closed: a dropped connection.
    res.set_content_provider(answer.body.size() + 64, answer.contentType,
                             [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
}

}  // namespace

void StationServiceRoutes::install(httplib::Server& server, std::shared_ptr<StationService> service) {
    for (const char* path : {StationService::kTokenPath, StationService::kStationsPath, StationService::kMeasurePath}) {
        // Each handler holds a share of the service, which keeps it alive while the server can
        // call it. GET is installed too, so that the service itself records and answers such
        // requests.
        const auto handler = [service](const httplib::Request& req, httplib::Response& res) { reply(*service, req, res); };
        server.Post(path, handler);
        server.Get(path, handler);
    }
}

}  // namespace tools
