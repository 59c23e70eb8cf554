#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/net/CurlHandles.h"
#include "platform/net/URLError.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLSessionConfiguration.h"
#include "platform/net/URLTransferResult.h"

namespace pf {

// One request as a libcurl easy handle: the options that make it, the body and header fields
// it collects, and its outcome as a URLTransferResult. As the platform's transport security does
// by default, plain http goes only to this machine's loopback addresses (the fixture servers):
// to any other host, at the start or after a redirect, the transfer fails before anything is sent.
// A transfer begun on https is never led to plain http at all; both fail with
// kAppTransportSecurityRequiresSecureConnection.
class CurlTransfer {
public:
    CurlTransfer(std::uint64_t taskIdentifier, const URLRequest& request, const URLSessionConfiguration& configuration);
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    std::uint64_t taskIdentifier() const { return taskIdentifier_; }
    CURL* handle() const { return easy_.get(); }
    // Set when the handle could not be prepared; the transfer then must not be started.
    const Error& setupError() const { return setupError_; }

    // The outcome once libcurl reports the transfer done with `code`.
    URLTransferResult finish(CURLcode code);

    // The one translation of libcurl's codes into ours.
    static URLError::Code errorCodeFor(CURLcode code, long osErrno, bool bodyTooLarge);

private:
    static std::size_t onBody(char* bytes, std::size_t size, std::size_t count, void* self);
    static std::size_t onHeader(char* bytes, std::size_t size, std::size_t count, void* self);
    // Opens the socket of each connection, the ones of redirects too, unless it would carry
    // plain http to an address other than loopback.
    static curl_socket_t onOpenSocket(void* self, curlsocktype purpose, curl_sockaddr* address);

    bool configure(const URLRequest& request, const URLSessionConfiguration& configuration);
    bool configureAddress();
    bool configureMethod(const URLRequest& request);
    bool configureHeaders(const URLRequest& request, const URLSessionConfiguration& configuration);

    std::uint64_t taskIdentifier_;
    std::string url_;
    std::size_t maximumBodySize_;
    Data requestBody_;
    Data body_;
    HTTPHeaderFields responseHeaders_;
    bool bodyTooLarge_ = false;
    bool secure_ = false;  // begun on https
    bool insecureRefused_ = false;  // a connection for plain http to another host was refused
    Error setupError_;
    char errorText_[CURL_ERROR_SIZE] = {};
    // The address and the header list must outlive the handle that points at them.
    CurlUrl address_;
    CurlSlist headerList_;
    CurlEasy easy_;
};

}  // namespace pf
