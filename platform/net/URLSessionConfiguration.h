#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/net/HTTPHeaderFields.h"
#include "platform/net/URLRequest.h"

namespace pf {

// How a session's transfers behave. We keep no cookies, credentials or response cache, so a
// default and an ephemeral configuration behave alike; a background configuration carries an
// identifier and is meant for sessions whose download tasks report to a delegate.
class URLSessionConfiguration {
public:
    enum class Kind { Default, Ephemeral, Background };

    static constexpr int kDefaultMaximumConnectionsPerHost = 6;
    static constexpr double kDefaultTimeoutIntervalForRequest = 60.0;
    static constexpr std::size_t kDefaultMaximumBodySize = 64 * 1024 * 1024;

    static URLSessionConfiguration defaultSessionConfiguration();
    static URLSessionConfiguration ephemeralSessionConfiguration();
    static URLSessionConfiguration backgroundSessionConfigurationWithIdentifier(std::string identifier);

    Kind kind() const { return kind_; }
    // Empty except for a background configuration.
    const std::string& identifier() const { return identifier_; }

    int httpMaximumConnectionsPerHost() const { return maximumConnectionsPerHost_; }
    void setHTTPMaximumConnectionsPerHost(int count) { maximumConnectionsPerHost_ = count; }

    // Seconds a transfer may take when its request names no timeout of its own.
    double timeoutIntervalForRequest() const { return timeoutIntervalForRequest_; }
    void setTimeoutIntervalForRequest(double seconds) { timeoutIntervalForRequest_ = seconds; }

    URLRequestCachePolicy requestCachePolicy() const { return requestCachePolicy_; }
    void setRequestCachePolicy(URLRequestCachePolicy policy) { requestCachePolicy_ = policy; }

    // Sent with every request that does not set the same field itself.
    const HTTPHeaderFields& httpAdditionalHeaders() const { return additionalHeaders_; }
    void setHTTPAdditionalHeaders(HTTPHeaderFields headers) { additionalHeaders_ = std::move(headers); }

    // Largest body a transfer accepts; a larger answer fails with kDataLengthExceedsMaximum.
    std::size_t maximumBodySize() const { return maximumBodySize_; }
    void setMaximumBodySize(std::size_t bytes) { maximumBodySize_ = bytes; }

    // The root certificates (a PEM file) an https server must chain to in place of the system's;
    // empty, the default, trusts the system's. For a server of one's own, such as a test's.
    const std::filesystem::path& trustedCertificatesFile() const { return trustedCertificatesFile_; }
    void setTrustedCertificatesFile(std::filesystem::path file) { trustedCertificatesFile_ = std::move(file); }

private:
    URLSessionConfiguration(Kind kind, std::string identifier);

    Kind kind_;
    std::string identifier_;
    int maximumConnectionsPerHost_ = kDefaultMaximumConnectionsPerHost;
    double timeoutIntervalForRequest_ = kDefaultTimeoutIntervalForRequest;
    URLRequestCachePolicy requestCachePolicy_ = URLRequestCachePolicy::UseProtocolCachePolicy;
    HTTPHeaderFields additionalHeaders_;
    std::size_t maximumBodySize_ = kDefaultMaximumBodySize;
    std::filesystem::path trustedCertificatesFile_;
};

}  // namespace pf
