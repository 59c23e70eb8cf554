#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/HTTPHeaderFields.h"
#include "tests/support/Gate.h"

namespace testsupport {

// A real HTTP server on 127.0.0.1 and a free port, on a thread of its own from construction to
// destruction. It answers scripted paths first, then files below its folder, else 404, and
// records every request it received. Each answer closes its connection, so the server stops at
// once, whatever its clients still hold.
class FixtureServer {
public:
    enum class Scheme { Http, Https };
    // Every field has a default: answers are written with designated initializers.
    struct Answer {
        int status = 200;
        std::string body{};
        std::string contentType = "text/plain";
        std::vector<std::pair<std::string, std::string>> headers{};
        // Real seconds to wait before answering (ended early when the server stops).
        double delay = 0;
        // A path of this server or an absolute address: answers a redirect there (`status` when
        // it is a 3xx, else 302).
        std::string redirectTo{};
        // Announces this Content-Length, sends only `body` and closes the connection.
        std::optional<std::size_t> announcedLength{};
        // Sends `body` in chunks, announcing no length.
        bool chunked = false;
    };

    struct Request {
        std::string method;
        std::string path;
        std::string query;  // the raw text after "?"
        pf::HTTPHeaderFields headers;
        std::string body;
    };

    using Handler = std::function<Answer(const Request&)>;

    // Serves the files below `root` when one is given. Over https it shows the self-signed
    // certificate for 127.0.0.1 of the test fixtures, which a client must be told to trust.
    explicit FixtureServer(std::filesystem::path root = {}, Scheme scheme = Scheme::Http);
    ~FixtureServer();
    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    int port() const;
    // "http://127.0.0.1:<port>", or "https://…"
    std::string baseURL() const;
    // The address of `path` (which starts with "/") on this server.
    std::string url(std::string_view path) const;

    // Answers requests for `path` (without query) with `answer`, or with what `handler` makes.
    void answer(const std::string& path, Answer answer);
    void answer(const std::string& path, Handler handler);
    // The same, once `gate` opens: what a request started is still in flight while the test
    // looks at it, however busy the machine.
    void answerOnceOpen(const std::string& path, Answer answer, const Gate& gate);

    // The certificate an https server shows (PEM), to be trusted by the client under test.
    static std::filesystem::path certificateFile();

    std::vector<Request> requests() const;
    // The most requests that were being answered at the same moment.
    std::size_t peakConcurrentRequests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace testsupport
