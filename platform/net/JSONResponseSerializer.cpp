/*
 * Turns an HTTP answer into a Value by passing it through checks in a fixed order: size, status,
 * content type, then JSON parsing. The first check that fails decides the error. Each error
 * carries the status, address and body under the keys answerInfo sets, so a failure handler can
 * still read what the server said; for an oversized answer that body is empty.
 */
#include "platform/net/JSONResponseSerializer.h"

#include <algorithm>
#include <cctype>

namespace pf {

namespace {

// "application/json; charset=utf-8" → "application/json"
std::string mimeType(const HTTPURLResponse& response) {
    std::string type = response.valueForHTTPHeaderField("Content-Type").value_or("");
    // Without a ";" the find gives npos, and substr then keeps the whole text.
    type = type.substr(0, type.find(';'));
    const auto first = type.find_first_not_of(" \t");
    const auto last = type.find_last_not_of(" \t");
    type = first == std::string::npos ? std::string() : type.substr(first, last - first + 1);
    // Lower case, because validate compares it exactly with the lower-case list of accepted types.
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    return type;
}

Dictionary answerInfo(const HTTPURLResponse& response, const Data& data) {
    return {{JSONResponseSerializer::kStatusCodeKey, Value(response.statusCode())},
            {JSONResponseSerializer::kURLKey, Value(response.url())},
            {JSONResponseSerializer::kDataKey, Value(data)}};
}

}  // namespace

const std::vector<std::string>& JSONResponseSerializer::acceptableContentTypes() {
    static const std::vector<std::string> types{"application/json", "text/json", "text/javascript"};
    return types;
}

Error JSONResponseSerializer::refusal(std::int64_t code, const std::string& why, const HTTPURLResponse& response,
                                      const Data& data) {
    Dictionary info = answerInfo(response, data);
    info[Error::kLocalizedDescriptionKey] = Value(why);
    return Error(kErrorDomain, code, std::move(info));
}

bool JSONResponseSerializer::validate(const HTTPURLResponse& response, const Data& data, Error* error) {
    const int status = response.statusCode();
    if (status < 200 || status > 299) {
        if (error) *error = refusal(kUnacceptableStatusCode, "unacceptable status " + std::to_string(status), response, data);
        return false;
    }
    const std::string type = mimeType(response);
    const auto& types = acceptableContentTypes();
    const bool acceptable = std::find(types.begin(), types.end(), type) != types.end();
    // An answer with neither type nor body passes, such as a bare 204; a body without a type is
    // refused.
    if (!acceptable && !(type.empty() && data.empty())) {
        if (error) *error = refusal(kUnacceptableContentType, "unacceptable content type \"" + type + "\"", response, data);
        return false;
    }
    return true;
}

std::optional<Value> JSONResponseSerializer::responseObjectForResponse(const HTTPURLResponse& response,
                                                                       const Data& data, Error* error) const {
    // Checked before the status, so an oversized error page is reported as kResponseTooLarge and
    // not by its status.
    if (data.size() > kMaximumBodyBytes) {
        // The body is not kept: holding it is what the limit prevents.
        if (error) *error = refusal(kResponseTooLarge, "answer too large", response, Data());
        return std::nullopt;
    }
    if (!validate(response, data, error)) return std::nullopt;
    // A null Value, not an empty optional: callers take the latter as failure.
    if (data.empty()) return Value();
    Error parsed;
    auto value = JSON::parse(std::span<const std::uint8_t>(data), options_, &parsed);
    if (!value) {
        if (error) {
            Dictionary info = parsed.userInfo();
            // The parser's domain, code and details are kept, with the answer's entries added;
            // where keys coincide, the answer's win.
            for (auto& [key, item] : answerInfo(response, data)) info[key] = std::move(item);
            *error = Error(parsed.domain(), parsed.code(), std::move(info));
        }
        return std::nullopt;
    }
    return value;
}

}  // namespace pf
