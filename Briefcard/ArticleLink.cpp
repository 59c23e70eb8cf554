/*
 * Narrows a loosely typed link value to a parsed web address, or none, and builds the load request
 * from that address's absolute text.
 */
#include "Briefcard/ArticleLink.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace briefcard {

namespace {

bool isWebScheme(std::string scheme) {
    // The unsigned char keeps bytes above 127 from reaching tolower as negative values, which is
    // undefined.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme == "http" || scheme == "https";
}

}  // namespace

std::optional<pf::URL> ArticleLink::pageURL(const pf::Value& link) {
    const auto text = link.stringValue();
    if (!text) return std::nullopt;
    auto url = pf::URL::parse(*text);
    if (!url || !isWebScheme(url->scheme()) || url->host().empty()) return std::nullopt;
    return url;
}

pf::URLRequest ArticleLink::request(const pf::URL& url) {
    return pf::URLRequest(url.absoluteString(), pf::URLRequestCachePolicy::UseProtocolCachePolicy, kTimeoutInterval);
}

}  // namespace briefcard
