/*
 * Keeps header fields under case-insensitive names and builds them up from raw lines, fed one at a
 * time in the order received.
 */
#include "platform/net/HTTPHeaderFields.h"

#include <algorithm>
#include <cctype>

namespace pf {

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The cast matters: std::tolower is undefined for negative values, which a plain char
        // above 0x7F can have.
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

namespace {

std::string_view trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

void addHeaderLine(HTTPHeaderFields& fields, std::string_view line) {
    if (line.starts_with("HTTP/")) {
        fields.clear();
        return;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string name(trimmed(line.substr(0, colon)));
    const std::string value(trimmed(line.substr(colon + 1)));
    if (name.empty()) return;
    // The first spelling of a name stays the key: "Vary: a" followed by "vary: b" leaves "Vary"
    // with "a, b".
    auto [it, inserted] = fields.try_emplace(name, value);
    if (!inserted) it->second += ", " + value;
}

}  // namespace pf
