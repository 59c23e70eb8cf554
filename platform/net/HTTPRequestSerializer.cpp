/*
 * Turns a method, an address and parameters into a URLRequest. The address is parsed first, then
 * the method decides where the parameters go: formEncoded's text is appended to the query, or the
 * virtual encodeBody fills the body, which is the step a subclass replaces. A parameter that
 * cannot be written ends the whole build with no request and the reason in the caller's error, if
 * one was passed.
 */
#include "platform/net/HTTPRequestSerializer.h"

#include <charconv>

#include "platform/foundation/URL.h"

namespace pf {

namespace {

bool isFormSafe(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '*';
}

std::optional<std::string> textOf(const Value& value) {
    if (const auto* text = value.string()) return *text;
    if (const auto integer = value.integerValue()) return std::to_string(*integer);
    if (const auto real = value.realValue()) {
        // std::to_chars ignores the locale, so the decimal separator is always a point, and it
        // writes the shortest text that reads back as the same number.
        char buffer[64];
        const auto [end, failure] = std::to_chars(buffer, buffer + sizeof buffer, *real);
        if (failure == std::errc()) return std::string(buffer, end);
    }
    return std::nullopt;
}

void fail(Error* error, HTTPRequestSerializer::ErrorCode code, const std::string& why) {
    if (error) *error = Error::withDescription(HTTPRequestSerializer::kErrorDomain, code, why);
}

}  // namespace

bool HTTPRequestSerializer::encodesParametersInURI(const std::string& method) {
    // The comparison is exact, so a lower-case "get" counts as a method with a body.
    return method == "GET" || method == "HEAD" || method == "DELETE";
}

std::string HTTPRequestSerializer::formEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Unsigned, so that the shift below gives an index from 0 to 15 for bytes above 0x7F too.
        const auto c = static_cast<unsigned char>(ch);
        if (isFormSafe(c)) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // High half first, then low: "/" is 0x2F and becomes "%2F".
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::optional<std::string> HTTPRequestSerializer::formEncoded(const Dictionary& parameters, Error* error) {
    std::string out;
    for (const auto& [name, value] : parameters) {
        const auto text = textOf(value);
        if (!text) {
            fail(error, kInvalidParameterError, "parameter \"" + name + "\" is neither text nor number");
            return std::nullopt;
        }
        if (!out.empty()) out += '&';
        out += formEncode(name);
        out += '=';
        out += formEncode(*text);
    }
    return out;
}

std::optional<URLRequest> HTTPRequestSerializer::requestWithMethod(const std::string& method,
                                                                   const std::string& URLString,
                                                                   const std::optional<Dictionary>& parameters,
                                                                   Error* error) const {
    auto url = URL::parse(URLString);
    if (!url || url->scheme().empty()) {
        fail(error, kInvalidURLError, "the address does not parse");
        return std::nullopt;
    }
    URLRequest request(url->absoluteString());
    request.setHTTPMethod(method);
    request.setTimeoutInterval(timeoutInterval_);
    // Absent parameters leave the request without body or content type; an empty dictionary still
    // goes through encodeBody for a method that carries one.
    if (!parameters) return request;
    if (!encodesParametersInURI(method)) {
        if (!encodeBody(request, *parameters, error)) return std::nullopt;
        return request;
    }
    const auto query = formEncoded(*parameters, error);
    if (!query) return std::nullopt;
    // Empty parameters must not leave a bare "?" or "&" at the end of the address.
    if (query->empty()) return request;
    std::string address = url->absoluteString();
    const auto fragment = address.find('#');
    const std::string tail = fragment == std::string::npos ? std::string() : address.substr(fragment);
    if (fragment != std::string::npos) address.erase(fragment);
    address += (url->query() ? "&" : "?") + *query + tail;
    request.setURL(std::move(address));
    return request;
}

bool HTTPRequestSerializer::encodeBody(URLRequest& request, const Dictionary& parameters, Error* error) const {
    const auto body = formEncoded(parameters, error);
    if (!body) return false;
    request.setValue(URLRequest::kFormContentType, "Content-Type");
    request.setHTTPBody(*body);
    return true;
}

}  // namespace pf
