#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace httplib {
struct Response;
}

namespace tools {

// What the feed server's routes share in their answers: plain-text replies for a request they
// cannot serve, and numbers read from request parameters.
class RouteReply {
public:
    static constexpr const char* kText = "text/plain; charset=utf-8";

    RouteReply() = delete;

    // 400 with the reason as the body: the request is malformed.
    static void refuse(httplib::Response& res, const std::string& reason);
    // 404 with the reason as the body: nothing lies at the address asked.
    static void notFound(httplib::Response& res, const std::string& reason);
    // 500 with the reason as the body: the answer could not be made.
    static void fail(httplib::Response& res, const std::string& reason);

    // The whole text as a number; none when anything else is in it.
    template <class Number>
    static std::optional<Number> numberOf(std::string_view text) {
        Number value{};
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return value;
    }

private:
    static void reply(httplib::Response& res, int status, const std::string& reason);
};

}  // namespace tools
