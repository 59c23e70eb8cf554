#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/net/HTTPHeaderFields.h"

namespace pf {

// The answer of an HTTP server: status, header fields and the address that finally answered
// (after redirects). An error status is an answer like any other, not a failure.
class HTTPURLResponse {
public:
    static constexpr std::int64_t kUnknownLength = -1;

    HTTPURLResponse(std::string url, int statusCode, HTTPHeaderFields headers, std::int64_t expectedContentLength);

    const std::string& url() const { return url_; }
    int statusCode() const { return statusCode_; }
    const HTTPHeaderFields& allHeaderFields() const { return headers_; }
    std::optional<std::string> valueForHTTPHeaderField(const std::string& field) const;
    // The length the server announced, or kUnknownLength.
    std::int64_t expectedContentLength() const { return expectedContentLength_; }

private:
    std::string url_;
    int statusCode_;
    HTTPHeaderFields headers_;
    std::int64_t expectedContentLength_;
};

}  // namespace pf
