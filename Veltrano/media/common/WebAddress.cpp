/*
 * Passes a parsed URL on only when it has a host and an http or https scheme; missing text gives
 * no address.
 */
#include "Veltrano/media/common/WebAddress.h"

namespace app {

std::optional<pf::URL> WebAddress::parse(const std::string& text) {
    auto url = pf::URL::parse(text);
    if (!url || url->host().empty()) return std::nullopt;
    if (url->scheme() != "http" && url->scheme() != "https") return std::nullopt;
    return url;
}

std::optional<pf::URL> WebAddress::parse(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return parse(*text);
}

}  // namespace app
