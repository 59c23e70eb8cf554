/*
 * Builds the errors that transfers report, pairing a code with a fixed English description and the
 * address that failed.
 */
#include "platform/net/URLError.h"

namespace pf {

// The address is stored as given, even when empty, so the key is present in each error built here.
Error URLError::error(Code code, const std::string& failingURL) {
    return Error(kDomain, code,
                 Dictionary{{Error::kLocalizedDescriptionKey, Value(describe(code))},
                            {kFailingURLStringKey, Value(failingURL)}});
}

// The switch has no default, which lets a compiler warn when a new code is added without a text.
// `kUnknown`, and a number cast to `Code` that matches no case, get the general sentence at the
// end.
std::string URLError::describe(Code code) {
    switch (code) {
    case kCancelled: return "The request was cancelled.";
    case kTimedOut: return "The request timed out.";
    case kUnsupportedURL: return "The address is not an http or https URL.";
    case kCannotFindHost: return "The server's host name could not be resolved.";
    case kCannotConnectToHost: return "The server refused or did not take the connection.";
    case kNetworkConnectionLost: return "The connection broke off before the answer was complete.";
    case kNotConnectedToInternet: return "There is no network route to the server.";
    case kBadServerResponse: return "The server's answer was not valid HTTP.";
    case kAppTransportSecurityRequiresSecureConnection:
        return "The resource could not be loaded because the transport security policy requires the use of a secure "
               "connection.";
    case kDataLengthExceedsMaximum: return "The answer is larger than this session accepts.";
    case kSecureConnectionFailed: return "The secure connection to the server failed.";
    case kCannotCreateFile: return "The downloaded file could not be written.";
    case kUnknown: break;
    }
    return "The transfer failed.";
}

}  // namespace pf
