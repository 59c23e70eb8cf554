/*
 * Holds one answer as values set at construction; header lookup ignores case through the map's
 * ordering, and a missing field gives none, which differs from a field with empty text.
 */
#include "platform/net/HTTPURLResponse.h"

namespace pf {

HTTPURLResponse::HTTPURLResponse(std::string url, int statusCode, HTTPHeaderFields headers,
                                 std::int64_t expectedContentLength)
    : url_(std::move(url)),
      statusCode_(statusCode),
      headers_(std::move(headers)),
      expectedContentLength_(expectedContentLength) {}

std::optional<std::string> HTTPURLResponse::valueForHTTPHeaderField(const std::string& field) const {
    auto it = headers_.find(field);
    if (it == headers_.end()) return std::nullopt;
    return it->second;
}

}  // namespace pf
