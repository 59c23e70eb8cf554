/*
 * Runs an HTTP server on the loopback address for as long as a FeedServer object lives, and
 * gathers the feed routes in it. The constructor registers routes, sets limits, binds the port,
 * starts the listening thread and waits until it accepts; the destructor stops the server and
 * joins the thread. Request handlers share the recorded targets, the clock skew and the scripted
 * warnings with the owner's calls, under one mutex each. Skew and warnings reach the routes
 * through callbacks, so a change takes effect from the next request.
 */
#include "tools/feed-server/FeedServer.h"

#include <httplib.h>

#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/foundation/Log.h"
#include "tools/feed-server/AddOnFeedRoutes.h"
#include "tools/feed-server/AlertFeedRoutes.h"
#include "tools/feed-server/AnswerEncoding.h"
#include "tools/feed-server/GridFeedRoutes.h"
#include "tools/feed-server/LocationFeedRoutes.h"
#include "tools/feed-server/MapFeedRoutes.h"
#include "tools/feed-server/RouteReply.h"
#include "tools/feed-server/StationService.h"
#include "tools/feed-server/StationServiceRoutes.h"
#include "tools/feed-server/WebcamFeedRoutes.h"
#include "tools/feed-server/WeatherFeedGenerator.h"
#include "tools/feed-server/WidgetForecastRoutes.h"
#include "tools/feed-server/WidgetTokenIssuer.h"

namespace tools {

namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kPlaceholder =
    "Veltrano feed server\n"
    "Feeds for the demo are served below this address.\n";

void answerWeatherFeed(const httplib::Request& req, httplib::Response& res) {
    // A missing format reads as empty and is refused as well. The checks run in order, and the
    // first that fails is the one the client is told about.
    if (req.get_param_value("format") != "xml") return RouteReply::refuse(res, "format must be xml");
    WeatherFeedGenerator::Request request;
    request.locationID = req.get_param_value("lid");
    if (!WeatherFeedGenerator::isValidLocationID(request.locationID))
        return RouteReply::refuse(res, "lid is not a location id");
    const auto module = WeatherFeedGenerator::moduleNamed(req.get_param_value("mode"));
    if (!module) return RouteReply::refuse(res, "mode must be observation or premium");
    request.module = *module;
    // An absent coordinate leaves the request's empty.
    if (!RouteReply::readParameter(req, "lat", -90.0, 90.0, request.latitude) ||
        !RouteReply::readParameter(req, "lon", -180.0, 180.0, request.longitude))
        return RouteReply::refuse(res, "lat and lon must be degrees");
    // The id has passed its check, so what is caught here is a failure while making the feed. The
    // log gets the details, the client only a general reason.
    try {
        res.set_content(WeatherFeedGenerator::document(request), RouteReply::kXML);
    } catch (const std::exception& e) {
        pf::Log::write(std::string("feed server: weather feed failed: ") + e.what());
        RouteReply::fail(res, "feed failed");
    }
}

}  // namespace

// The handlers and the listening thread keep plain pointers to this object, so it must stay at one
// address and outlive the thread. It is therefore held on the heap and released only after the
// join.
struct FeedServer::Impl {
    httplib::Server server;
    // Stays -1 until a bind succeeds.
    int port = -1;
    std::thread thread;
    // Set by the listening thread and read by the constructor, hence atomic. It ends the
    // constructor's wait when listening fails and the server never counts as running.
    std::atomic<bool> listenEnded{false};
    mutable std::mutex targetsLock;
    std::deque<std::string> targets;
    mutable std::mutex skewLock;
    std::optional<double> clockSkew;
    std::shared_ptr<StationService> stations = std::make_shared<StationService>();
    mutable std::mutex warningsLock;
    // The transparent comparison lets scriptedFor look up a string_view without building a string.
    std::map<std::string, std::vector<AlertFeedGenerator::Warning>, std::less<>> scriptedWarnings;

    // Returns a copy made under the lock, so the feed is written without holding it and a
    // scriptWarning meanwhile cannot disturb the list in use.
    std::vector<AlertFeedGenerator::Warning> scriptedFor(std::string_view locationID) const {
        std::lock_guard<std::mutex> lock(warningsLock);
        const auto found = scriptedWarnings.find(locationID);
        return found == scriptedWarnings.end() ? std::vector<AlertFeedGenerator::Warning>{} : found->second;
    }

    std::optional<double> currentSkew() const {
        std::lock_guard<std::mutex> lock(skewLock);
        return clockSkew;
    }

    // Must run before the server listens, as handlers are added without a lock.
    void routes() {
        // Runs before a route is chosen, so requests for unknown paths are recorded too.
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            std::lock_guard<std::mutex> lock(targetsLock);
            // A long-running server keeps only the latest ones.
            if (targets.size() == kRecordedTargets) targets.pop_front();
            targets.push_back(req.target);
            // Unhandled lets the normal routing go on; Handled would end the request here.
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server.Get("/", AnswerEncoding::encoded([](const httplib::Request&, httplib::Response& res) {
            res.set_content(kPlaceholder, RouteReply::kText);
        }));
        server.Get("/health", AnswerEncoding::encoded([](const httplib::Request&, httplib::Response& res) {
            res.set_content("ok\n", RouteReply::kText);
        }));
        server.Get(std::string(kServicePath) + "/WeatherServiceFeed.php", AnswerEncoding::encoded(answerWeatherFeed));
        MapFeedRoutes::install(server, kServicePath);
        AlertFeedRoutes::install(server, kServicePath, [this](std::string_view lid) { return scriptedFor(lid); });
        LocationFeedRoutes::install(server, kServicePath);
        GridFeedRoutes::install(server, kServicePath);
        AddOnFeedRoutes::install(server, kServicePath, [this] { return currentSkew(); });
        // The widget's provider has hosts of its own, so its services sit at the root.
        WidgetForecastRoutes::install(server, std::make_shared<WidgetTokenIssuer>());
        // The routes share this object with stationService, so what the owner changes there is
        // what they answer from.
        StationServiceRoutes::install(server, stations);
        WebcamFeedRoutes::install(server);
        // Errors the routes did not explain (an unknown path, a request the server could not
        // read, a body or address too long) say which they are.
        // A route's own answer is already encoded and held by a provider.
        server.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
            if (!res.body.empty() || res.content_provider_) return;
            res.set_content(RouteReply::reasonFor(res.status) + "\n", RouteReply::kText);
            // This handler is not wrapped by encoded, so it encodes its answer itself.
            AnswerEncoding::encode(req, res);
        });
    }

    // Fixed and free ports fail alike: bind_to_any_port returns -1, and a refused fixed port
    // leaves the -1 the field began with, so one test covers both.
    void bind(int wanted) {
        if (wanted == kAnyPort) {
            port = server.bind_to_any_port(kHost);
        } else if (server.bind_to_port(kHost, wanted)) {
            port = wanted;
        }
        if (port <= 0) throw std::runtime_error("feed server: cannot listen on " + std::string(kHost) + ":" +
                                                (wanted == kAnyPort ? "any port" : std::to_string(wanted)));
    }
};

FeedServer::FeedServer(int port) : impl_(std::make_unique<Impl>()) {
    impl_->routes();
    // One request a connection: the answer closes it, so no idle client holds a server thread
    // waiting for a next request when the server stops.
    impl_->server.set_keep_alive_max_count(1);
    // Only small forms are posted here (the push registration).
    impl_->server.set_payload_max_length(kMaximumBodyBytes);
    // Address reuse only: a port another server listens on is refused, not shared.
    impl_->server.set_socket_options([](socket_t sock) {
        // Lets a restarted server take its port again while connections of the last one still
        // linger in the system.
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    // Bound before the thread starts, so the port is known when the constructor returns. A failure
    // also throws while there is no thread yet; destroying a joinable one would end the program.
    impl_->bind(port);
    Impl* impl = impl_.get();
    impl->thread = std::thread([impl] {
        impl->server.listen_after_bind();
        // Reached when listening ends for whatever reason, a failed start included.
        impl->listenEnded = true;
    });
    // A stop before the accept loop runs would go unnoticed and leave the loop waiting forever.
    while (!impl->server.is_running() && !impl->listenEnded) std::this_thread::yield();
}

FeedServer::~FeedServer() {
    // Stopping makes listen_after_bind return, which lets the thread finish; joining first would
    // wait forever.
    impl_->server.stop();
    impl_->thread.join();
}

void FeedServer::scriptWarning(const std::string& locationID, const AlertFeedGenerator::Warning& warning) {
    std::lock_guard<std::mutex> lock(impl_->warningsLock);
    // The first warning of a location creates its entry. Later ones are added and replace nothing,
    // so scripting the same warning twice lists it twice.
    impl_->scriptedWarnings[locationID].push_back(warning);
}

void FeedServer::setClockSkew(std::optional<double> seconds) {
    std::lock_guard<std::mutex> lock(impl_->skewLock);
    // An empty value lifts the skew.
    impl_->clockSkew = seconds;
}

std::vector<std::string> FeedServer::requestTargets() const {
    std::lock_guard<std::mutex> lock(impl_->targetsLock);
    // A copy, oldest first, of at most kRecordedTargets entries.
    return {impl_->targets.begin(), impl_->targets.end()};
}

// Needs no lock, as the port is written only in the constructor, before the thread starts.
int FeedServer::port() const { return impl_->port; }

StationService& FeedServer::stationService() const { return *impl_->stations; }

// Uses the port actually bound, so it also holds when kAnyPort was asked for.
std::string FeedServer::baseURL() const { return "http://" + std::string(kHost) + ":" + std::to_string(impl_->port); }

}  // namespace tools
