#pragma once

namespace httplib {
class Server;
}

namespace tools {

// The webcam service's routes, at the root (the service has hosts of its own):
//
//   GET /webcams/list/nearby=<lat>,<lon>,<radius km>/orderby=distance/limit=<n>[?show=…]
//       the webcams within the radius, nearest first, as JSON; 401 without the header
//       "X-Mashape-Key" of FeedServer::kWebcamAPIKey, 400 for numbers it cannot use
//   GET /<icon|thumbnail|toenail|preview>/<id>.<png|jpg>   a webcam's picture; 404 for an
//       unknown webcam
//   GET /webcam/<id>                                        the webcam's page (a small HTML page)
class WebcamFeedRoutes {
public:
    static constexpr const char* kKeyHeader = "X-Mashape-Key";
    static constexpr int kMaxLimit = 100;
    static constexpr double kMaxRadius = 1000;

    WebcamFeedRoutes() = delete;
    static void install(httplib::Server& server);
};

}  // namespace tools
