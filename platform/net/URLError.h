#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/Error.h"

namespace pf {

// Failures of a transfer: domain "NSURLErrorDomain" with its codes. An HTTP error status is no
// failure; it arrives as a response.
class URLError {
public:
    static constexpr const char* kDomain = "NSURLErrorDomain";
    // User-info key of the address that failed.
    static constexpr const char* kFailingURLStringKey = "NSErrorFailingURLStringKey";

    enum Code : std::int64_t {
        kUnknown = -1,
        kCancelled = -999,
        kTimedOut = -1001,
        kUnsupportedURL = -1002,
        kCannotFindHost = -1003,
        kCannotConnectToHost = -1004,
        kNetworkConnectionLost = -1005,
        kNotConnectedToInternet = -1009,
        kBadServerResponse = -1011,
        // Plain http to a host other than this machine's loopback address, or any redirect of a
        // transfer begun on https to plain http.
        kAppTransportSecurityRequiresSecureConnection = -1022,
        kDataLengthExceedsMaximum = -1103,
        kSecureConnectionFailed = -1200,
        kCannotCreateFile = -3000,
    };

    URLError() = delete;

    static Error error(Code code, const std::string& failingURL);
    static std::string describe(Code code);
};

}  // namespace pf
