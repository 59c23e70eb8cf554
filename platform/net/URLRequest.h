#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/net/HTTPHeaderFields.h"

namespace pf {

// Whether a request may be answered from a local cache. We keep no response cache, so the
// choice only shows on the wire: ignoring local data asks every cache on the way to revalidate.
enum class URLRequestCachePolicy { UseProtocolCachePolicy, ReloadIgnoringLocalCacheData };

// One HTTP request: address, method, header fields, body, timeout and cache policy.
class URLRequest {
public:
    static constexpr const char* kFormContentType = "application/x-www-form-urlencoded";

    URLRequest() = default;
    explicit URLRequest(std::string url);
    // A request with its own cache policy and timeout; other requests take the session's.
    URLRequest(std::string url, URLRequestCachePolicy cachePolicy, double timeoutInterval);

    const std::string& url() const { return url_; }
    void setURL(std::string url) { url_ = std::move(url); }

    // "GET" unless set; only "GET" and "POST" are sent as such, anything else as a custom method.
    const std::string& httpMethod() const { return httpMethod_; }
    void setHTTPMethod(std::string method) { httpMethod_ = std::move(method); }

    const HTTPHeaderFields& allHTTPHeaderFields() const { return headers_; }
    std::optional<std::string> valueForHTTPHeaderField(const std::string& field) const;
    // Replaces the field's value; an empty value removes the field.
    void setValue(const std::string& value, const std::string& field);

    const Data& httpBody() const { return body_; }
    void setHTTPBody(Data body) { body_ = std::move(body); }
    void setHTTPBody(const std::string& text) { body_.assign(text.begin(), text.end()); }

    // Seconds the whole transfer may take; none: the session configuration's.
    std::optional<double> timeoutInterval() const { return timeoutInterval_; }
    void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }

    // None: the session configuration's policy.
    std::optional<URLRequestCachePolicy> cachePolicy() const { return cachePolicy_; }
    void setCachePolicy(URLRequestCachePolicy policy) { cachePolicy_ = policy; }

private:
    std::string url_;
    std::string httpMethod_ = "GET";
    HTTPHeaderFields headers_;
    Data body_;
    std::optional<double> timeoutInterval_;
    std::optional<URLRequestCachePolicy> cachePolicy_;
};

}  // namespace pf
