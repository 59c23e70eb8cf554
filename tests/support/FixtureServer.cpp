/*
 * Runs an httplib server on a loopback port and answers GET and POST requests from a scripted
 * handler or, when the path has none, from a file below the root. Each request passes through
 * handle, which logs it and copies its handler out under the mutex, then answers without the lock,
 * so answers may wait or overlap. Scripts, log, counters and the stopping flag share that one
 * mutex. The constructor returns once the server runs or its listening has ended; the destructor
 * wakes delayed answers before it stops the server and joins the thread.
 */
#include "tests/support/FixtureServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

// Only the last extension counts, and its case matters: "a.tar.gz" gives application/gzip, "A.PNG"
// falls back to application/octet-stream.
std::string contentTypeFor(const std::filesystem::path& file) {
    static const std::map<std::string, std::string> types = {
        {".xml", "application/xml"}, {".json", "application/json"}, {".plist", "application/xml"},
        {".txt", "text/plain"},      {".html", "text/html"},        {".png", "image/png"},
        {".jpg", "image/jpeg"},      {".gz", "application/gzip"},
    };
    auto it = types.find(file.extension().string());
    return it == types.end() ? "application/octet-stream" : it->second;
}

// A path below `root`, or none when the request tries to leave it or names no file.
std::optional<std::filesystem::path> fileBelow(const std::filesystem::path& root, const std::string& path) {
    if (root.empty()) return std::nullopt;
    // Joining root with an absolute path would drop root, so "/a.txt" first becomes "a.txt".
    const std::filesystem::path relative = std::filesystem::path(path).relative_path();
    // Whole components are compared: "a/../b" is refused, a name like "a..b" is not.
    for (const auto& part : relative)
        if (part == "..") return std::nullopt;
    const std::filesystem::path file = root / relative;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    return file;
}

// A file that cannot be opened gives none and ends as a 404; an empty file gives an empty string
// and is still answered with 200.
std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

FixtureServer::Request recorded(const httplib::Request& req) {
    FixtureServer::Request r{req.method, req.path, {}, {}, req.body};
    // The query is cut from the raw target, undecoded: "/a?x=1&y=2" gives "x=1&y=2".
    const std::size_t mark = req.target.find('?');
    if (mark != std::string::npos) r.query = req.target.substr(mark + 1);
    for (const auto& [name, value] : req.headers) r.headers.insert_or_assign(name, value);
    return r;
}

std::filesystem::path tlsFixture(const char* name) { return std::filesystem::path(VELTRANO_FIXTURES) / "net/tls" / name; }

std::unique_ptr<httplib::Server> makeServer(FixtureServer::Scheme scheme) {
    if (scheme == FixtureServer::Scheme::Http) return std::make_unique<httplib::Server>();
    auto secure = std::make_unique<httplib::SSLServer>(FixtureServer::certificateFile().c_str(),
                                                       tlsFixture("server-key.pem").c_str());
    // SSLServer reports a bad certificate or key only through is_valid, so it is turned into an
    // exception here, before anything listens.
    if (!secure->is_valid()) throw std::runtime_error("fixture server: the test certificate cannot be loaded");
    return secure;
}

}  // namespace

struct FixtureServer::Impl {
    std::filesystem::path root;
    std::string scheme;
    std::unique_ptr<httplib::Server> owned;
    // Refers into `owned`, which must stay declared before it because members are initialized in
    // declaration order.
    httplib::Server& server;
    int port = -1;
    std::thread thread;
    // Set by the server thread when listening returns, so the constructor's wait also ends if the
    // server never got to run.
    std::atomic<bool> listenEnded{false};

    // Guards everything below it; `stopped` is waited on with it.
    mutable std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    std::map<std::string, Handler> handlers;
    std::vector<Request> requests;
    std::size_t inFlight = 0;
    std::size_t peak = 0;

    void handle(const httplib::Request& req, httplib::Response& res) {
        const Request request = recorded(req);
        Handler handler;
        {
            std::lock_guard lock(mutex);
            requests.push_back(request);
            // Two overlapping requests bring inFlight and peak to 2; once both are done inFlight
            // is 0 and peak stays 2.
            peak = std::max(peak, ++inFlight);
            auto it = handlers.find(request.path);
            if (it != handlers.end()) handler = it->second;
        }
        // Called with the mutex released: respond locks it for a delay, and a handler may call
        // requests() or script another path.
        if (handler)
            respond(handler(request), res);
        else
            serveFile(request.path, res);
        // The count ends when the answer is prepared; bodies sent by a content provider go out
        // after this.
        std::lock_guard lock(mutex);
        --inFlight;
    }

    void serveFile(const std::string& path, httplib::Response& res) {
        const auto file = fileBelow(root, path);
        const auto content = file ? readFile(*file) : std::nullopt;
        if (!content) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        res.status = 200;
        res.set_content(*content, contentTypeFor(*file));
    }

    void respond(const Answer& answer, httplib::Response& res) {
        if (answer.delay > 0) {
            std::unique_lock lock(mutex);
            // Waiting releases the mutex, so other requests go on. The predicate also catches a
            // stop that came before the wait began.
            stopped.wait_for(lock, std::chrono::duration<double>(answer.delay), [this] { return stopping; });
        }
        for (const auto& [name, value] : answer.headers) res.set_header(name, value);
        if (!answer.redirectTo.empty()) {
            const bool absolute = answer.redirectTo.find("://") != std::string::npos;
            // A status of 301 is kept, while the default 200 becomes 302.
            const int status = answer.status >= 300 && answer.status < 400 ? answer.status : 302;
            res.set_redirect(absolute ? answer.redirectTo : base() + answer.redirectTo, status);
            return;
        }
        res.status = answer.status;
        if (answer.chunked) {
            // The provider runs after respond has returned, so it owns a copy of the body. Being
            // tested first, chunked wins over announcedLength.
            res.set_chunked_content_provider(answer.contentType, [body = answer.body](std::size_t, httplib::DataSink& sink) {
                sink.write(body.data(), body.size());
                sink.done();
                return true;
            });
            return;
        }
        if (!answer.announcedLength) {
            res.set_content(answer.body, answer.contentType);
            return;
        }
        // Sending less than announced and then failing the provider makes the server drop the
        // connection: a body cut off in transit.
        res.set_content_provider(*answer.announcedLength, answer.contentType,
                                 [body = answer.body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     if (offset == 0 && !body.empty()) sink.write(body.data(), body.size());
                                     return false;
                                 });
    }

    Impl(std::filesystem::path root, Scheme kind)
        : root(std::move(root)), scheme(kind == Scheme::Https ? "https" : "http"), owned(makeServer(kind)),
          server(*owned) {}

    std::string base() const { return scheme + "://127.0.0.1:" + std::to_string(port); }
};

FixtureServer::FixtureServer(std::filesystem::path root, Scheme scheme)
    : impl_(std::make_unique<Impl>(std::move(root), scheme)) {
    Impl* impl = impl_.get();
    // The raw pointer stays valid because the destructor joins the server thread before Impl goes.
    const auto handler = [impl](const httplib::Request& req, httplib::Response& res) { impl->handle(req, res); };
    impl->server.Get(".*", handler);
    impl->server.Post(".*", handler);
    // One request a connection: the answer closes it, so no idle connection keeps a server thread
    // waiting for a next request when the server stops.
    impl->server.set_keep_alive_max_count(1);
    // Binding before the thread starts makes the port known to base() early, and a failure throws
    // with no thread left to join.
    impl->port = impl->server.bind_to_any_port("127.0.0.1");
    if (impl->port < 0) throw std::runtime_error("fixture server: no free port on 127.0.0.1");
    impl->thread = std::thread([impl] {
        impl->server.listen_after_bind();
        impl->listenEnded = true;
    });
    // A stop before the accept loop runs would go unnoticed and leave the loop waiting forever.
    while (!impl->server.is_running() && !impl->listenEnded) std::this_thread::yield();
}

FixtureServer::~FixtureServer() {
    {
        // The flag changes under the mutex so that a delayed answer cannot check it and then miss
        // the notification.
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->stopped.notify_all();
    impl_->server.stop();
    impl_->thread.join();
}

int FixtureServer::port() const { return impl_->port; }

std::filesystem::path FixtureServer::certificateFile() { return tlsFixture("server.pem"); }

std::string FixtureServer::baseURL() const { return impl_->base(); }

std::string FixtureServer::url(std::string_view path) const { return baseURL() + std::string(path); }

void FixtureServer::answer(const std::string& path, Answer fixed) {
    answer(path, Handler([fixed = std::move(fixed)](const Request&) { return fixed; }));
}

void FixtureServer::answerOnceOpen(const std::string& path, Answer answer, const Gate& gate) {
    // Stopping the server does not end this wait; only the gate does, so the gate must open before
    // the server is destroyed.
    this->answer(path, Handler([fixed = std::move(answer), wait = gate.waiter()](const Request&) {
        wait();
        return fixed;
    }));
}

void FixtureServer::answer(const std::string& path, Handler handler) {
    // Replaces an earlier script for the path; a request that has already copied its handler
    // finishes with the old one.
    std::lock_guard lock(impl_->mutex);
    impl_->handlers.insert_or_assign(path, std::move(handler));
}

std::vector<FixtureServer::Request> FixtureServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

std::size_t FixtureServer::peakConcurrentRequests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->peak;
}

}  // namespace testsupport
