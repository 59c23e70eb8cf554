#include "tools/feed-server/FeedServer.h"

#include <httplib.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace tools {

namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kPlaceholder =
    "Veltrano feed server\n"
    "Feeds for the demo are served below this address.\n";

}  // namespace

struct FeedServer::Impl {
    httplib::Server server;
    int port = -1;
    std::thread thread;
    std::atomic<bool> listenEnded{false};

    void routes() {
        server.Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kPlaceholder, "text/plain; charset=utf-8");
        });
        server.Get("/health", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("ok\n", "text/plain; charset=utf-8");
        });
        server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
            if (res.body.empty()) res.set_content("not found\n", "text/plain; charset=utf-8");
        });
    }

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
    // Idle clients should not hold a server thread for long when the server stops.
    impl_->server.set_keep_alive_timeout(1);
    // Address reuse only: a port another server listens on is refused, not shared.
    impl_->server.set_socket_options([](socket_t sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    impl_->bind(port);
    Impl* impl = impl_.get();
    impl->thread = std::thread([impl] {
        impl->server.listen_after_bind();
        impl->listenEnded = true;
    });
    // A stop before the accept loop runs would go unnoticed and leave the loop waiting forever.
    while (!impl->server.is_running() && !impl->listenEnded) std::this_thread::yield();
}

FeedServer::~FeedServer() {
    impl_->server.stop();
    impl_->thread.join();
}

int FeedServer::port() const { return impl_->port; }

std::string FeedServer::baseURL() const { return "http://" + std::string(kHost) + ":" + std::to_string(impl_->port); }

}  // namespace tools
