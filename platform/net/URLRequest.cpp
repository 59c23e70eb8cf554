/*
 * Stores a request's settings; header fields are looked up and changed here, one value to a field.
 */
#include "platform/net/URLRequest.h"

namespace pf {

URLRequest::URLRequest(std::string url) : url_(std::move(url)) {}

URLRequest::URLRequest(std::string url, URLRequestCachePolicy cachePolicy, double timeoutInterval)
    : url_(std::move(url)), timeoutInterval_(timeoutInterval), cachePolicy_(cachePolicy) {}

std::optional<std::string> URLRequest::valueForHTTPHeaderField(const std::string& field) const {
    auto it = headers_.find(field);
    // `setValue` never stores an empty value, so a string returned from here has at least one
    // character.
    if (it == headers_.end()) return std::nullopt;
    return it->second;
}

void URLRequest::setValue(const std::string& value, const std::string& field) {
    if (value.empty()) {
        headers_.erase(field);
        return;
    }
    headers_.insert_or_assign(field, value);
}

}  // namespace pf
