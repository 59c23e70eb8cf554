#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/net/URLRequest.h"

namespace pf {

// Builds the request of an HTTP client call from a method, an address and parameters: in the
// query for GET, HEAD and DELETE, otherwise as a form body (application/x-www-form-urlencoded as
// RFC 6749 appendix B spells it: "+" for a blank, every byte but letters, digits and "-._*"
// percent-encoded). Parameter values are texts or numbers. Immutable once configured, so one
// serializer may build requests on any thread.
class HTTPRequestSerializer {
public:
    static constexpr const char* kErrorDomain = "pf.HTTPRequestSerialization";
    enum ErrorCode : std::int64_t {
        kInvalidURLError = 1,        // the address does not parse
        kInvalidParameterError = 2,  // a value that is neither text nor number, or no JSON form
    };
    static constexpr double kDefaultTimeoutInterval = 60;

    HTTPRequestSerializer() = default;
    virtual ~HTTPRequestSerializer() = default;

    double timeoutInterval() const { return timeoutInterval_; }
    void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }

    // Whether the method's parameters go into the address.
    static bool encodesParametersInURI(const std::string& method);

    // None, with `error` set, for an address that does not parse or a value it cannot carry.
    virtual std::optional<URLRequest> requestWithMethod(const std::string& method, const std::string& URLString,
                                                        const std::optional<Dictionary>& parameters,
                                                        Error* error = nullptr) const;

    // "name=value&…" in the order of the keys.
    static std::optional<std::string> formEncoded(const Dictionary& parameters, Error* error = nullptr);
    static std::string formEncode(std::string_view text);

protected:
    // Puts the parameters of a method that carries a body into `request`.
    virtual bool encodeBody(URLRequest& request, const Dictionary& parameters, Error* error) const;

private:
    double timeoutInterval_ = kDefaultTimeoutInterval;
};

}  // namespace pf
