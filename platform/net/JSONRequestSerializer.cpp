/*
 * Replaces only the base serializer's body step. The JSON is written before the request is
 * touched, so a failed write changes nothing and its description is passed on as
 * kInvalidParameterError.
 */
#include "platform/net/JSONRequestSerializer.h"

namespace pf {

bool JSONRequestSerializer::encodeBody(URLRequest& request, const Dictionary& parameters, Error* error) const {
    Error written;
    const auto body = JSON::write(Value(parameters), layout_, &written);
    if (!body) {
        if (error) *error = Error::withDescription(kErrorDomain, kInvalidParameterError, written.localizedDescription());
        return false;
    }
    request.setValue("application/json", "Content-Type");
    request.setHTTPBody(*body);
    return true;
}

}  // namespace pf
